#include "toolkit/style/Resources.h"

#include "SelvintAssets.h"

#include <cstring>

namespace tw
{

const char* findResource (const char* name, int& size)
{
    size = 0;

    if (name == nullptr)
        return nullptr;

    // The generated lookup switches on a hash of the name alone, so any name that
    // collides with a real one would get its data: take only names that are there.
    for (int i = 0; i < SelvintAssets::namedResourceListSize; ++i)
        if (std::strcmp (SelvintAssets::namedResourceList[i], name) == 0)
            return SelvintAssets::getNamedResource (name, size);

    return nullptr;
}

} // namespace tw
