#pragma once
// Writes 8-bit RGBA PNG files with no compression library: the image data goes into "stored" deflate
// blocks, which every PNG reader accepts. Screenshots are larger than compressed ones, and that is all.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class PngWriter {
public:
    /// Writes `argb` (0xAARRGGBB, top row first, width * height texels) to `path`, creating missing
    /// folders. Returns false with a message naming the path when it cannot.
    static bool Write(const std::string& path, int width, int height, std::span<const uint32_t> argb, std::string* error = nullptr);
    /// The PNG file bytes for the same image.
    static std::vector<uint8_t> Encode(int width, int height, std::span<const uint32_t> argb);
    /// CRC-32 as PNG chunks use it.
    static uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
};

}  // namespace engine
