// Decoders of the image object: each returns the image, or nullptr with *why set when the bytes
// are not a whole, valid file of its format (ERROR_BAD_FORMAT) or state a size the loader does not
// take (ERROR_FILE_TOO_LARGE).
#pragma once

#include <memory>

#include "plat/image.hpp"

namespace plat::gdi {

std::unique_ptr<Image> DecodeBmp(const BYTE* data, size_t size, DWORD* why);
std::unique_ptr<Image> DecodePng(const BYTE* data, size_t size, DWORD* why);
std::unique_ptr<Image> DecodeJpeg(const BYTE* data, size_t size, DWORD* why);

// Whether a decoder goes on with the size that a file's header states, before it decodes
// anything: each side from 1 to Image::kMaxSide, the area at most Image::kMaxPixels (a small
// file can state a size whose pixels the process cannot hold). *why says what is wrong.
bool DecodableSize(ULONGLONG width, ULONGLONG height, DWORD* why);

} // namespace plat::gdi
