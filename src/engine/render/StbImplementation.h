#pragma once
// The stb libraries' implementations, compiled once (StbImplementation.cpp). Marked as a system
// header so the libraries' own code is not held to our warning flags.
#pragma GCC system_header

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
