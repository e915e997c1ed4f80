// The Windows API as the subcommand uses it: without the rarely used parts
// and without the `min` and `max` macros that clash with the standard
// library's. Included on Windows only.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
