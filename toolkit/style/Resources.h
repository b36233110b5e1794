#pragma once

namespace tw
{

/** The data of an embedded resource found by its generated name ("backdrop_jpg",
    "knobbody_png", ...); null, with size 0, for a null, empty or unknown name. */
const char* findResource (const char* name, int& size);

} // namespace tw
