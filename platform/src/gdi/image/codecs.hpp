// Decoders of the image object: each returns the image or nullptr when the bytes are not a
// valid file of its format.
#pragma once

#include <memory>

#include "plat/image.hpp"

namespace plat::gdi {

std::unique_ptr<Image> DecodeBmp(const BYTE* data, size_t size);
std::unique_ptr<Image> DecodePng(const BYTE* data, size_t size);
std::unique_ptr<Image> DecodeJpeg(const BYTE* data, size_t size);

// Largest side of a decoded image, in pixels.
constexpr UINT kMaxImageSide = 1 << 15;

} // namespace plat::gdi
