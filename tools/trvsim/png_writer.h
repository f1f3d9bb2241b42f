// Writes grey and colour pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trvsim {

struct Picture {
    int width = 0;
    int height = 0;
    int channels = 1;  // 1 grey, 3 red-green-blue
    std::vector<uint8_t> pixels;  // rows top first, channels interleaved

    Picture() = default;
    Picture(int w, int h, int ch, uint8_t fill = 255)
        : width(w), height(h), channels(ch), pixels(size_t(w) * size_t(h) * size_t(ch), fill) {}
    uint8_t* At(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels)]; }
    const uint8_t* At(int x, int y) const {
        return &pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels)];
    }
};

// False when the file cannot be written.
bool WritePng(const std::string& path, const Picture& picture);

}  // namespace trvsim
