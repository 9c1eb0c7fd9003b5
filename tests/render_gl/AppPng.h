#pragma once
// Reads the game's PNG screenshots back for the window tests (stb_image, compiled once in
// AppWindowTests.cpp). Marked as a system header so the library is not held to our warnings.
#pragma GCC system_header

#include <stb/stb_image.h>
