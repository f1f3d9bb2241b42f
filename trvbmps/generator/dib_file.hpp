// Turns a drawn cairo surface into a device-independent bitmap of the wanted depth and writes it
// as a .bmp file for the resource compiler (which keeps the header, colour table and bits).
#pragma once

#include <cairo.h>

#include <string>

namespace trvbmps {

// How the pixels that the drawing left transparent end up in the bitmap.
enum class Backdrop {
    KeyColour, // the pages' transparent key colour, pure green 0x008000
    Opaque,    // the drawing covers every pixel itself
    Alpha,     // 32-bit picture with real (premultiplied) alpha
};

// The pages' key colour: pixels of this colour show the page behind the picture.
constexpr unsigned char kKeyRed = 0, kKeyGreen = 128, kKeyBlue = 0;

bool WriteBmp(cairo_surface_t* surface, int bitCount, Backdrop backdrop, const std::string& path);

// Writes square 32-bit surfaces (premultiplied alpha, as cairo draws them) as the images of one
// icon file, smallest first.
bool WriteIco(cairo_surface_t* const* surfaces, int count, const std::string& path);

} // namespace trvbmps
