// Kept apart from every JUCE translation unit: Xlib's macros (None, Bool, Status...) clash
// with JUCE's names.
#include "tools/xdisplay/QuietXErrors.h"

#if defined (_WIN32)
void xdisplay::ignoreXErrors() {}
#else
 #include <X11/Xlib.h>

namespace
{
int ignoreError (Display*, XErrorEvent*) { return 0; }
}

void xdisplay::ignoreXErrors()
{
    XSetErrorHandler (ignoreError);
}
#endif
