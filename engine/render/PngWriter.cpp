/*
 * Turns an array of ARGB pixels into PNG bytes and puts them on disk. Write checks the size,
 * creates the parent folder and opens the file before it calls Encode, which lays out the
 * scanlines, wraps them in an uncompressed zlib stream and frames the result as chunks. Put32 and
 * Chunk append to the caller's vector, so bytes come out in the order of the calls. Apart from the
 * CRC table, nothing is kept between calls.
 */
#include "engine/render/PngWriter.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

// Most significant byte first, as PNG and the zlib trailer need: 0x01020304 is appended as 01 02
// 03 04.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because a chunk's CRC covers its type and data but not
    // its length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, PngWriter::Crc32(std::span<const uint8_t>(out.data() + start, out.size() - start)));
}

}  // namespace

// A result passed back in as crc continues the checksum over the next bytes: the inversion on
// entry undoes the one on return.
uint32_t PngWriter::Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// Reads width * height entries without checking the span, so a direct caller must guarantee what
// Write tests first.
std::vector<uint8_t> PngWriter::Encode(int width, int height, std::span<const uint32_t> argb) {
    // Raw scanlines: filter byte 0 then RGBA.
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 4 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            uint32_t p = argb[static_cast<size_t>(y) * width + x];
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
            raw.push_back(static_cast<uint8_t>(p >> 24));
        }
    }
    // zlib stream of stored blocks, at most 65535 bytes each.
    std::vector<uint8_t> z;
    z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
    z.push_back(0x78);
    z.push_back(0x01);
    size_t pos = 0;
    // Runs once even when raw is empty, since the stream needs a final block. With 70000 bytes the
    // blocks hold 65535 and 4465, and only the second carries the last flag.
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // A stored block repeats its length as a one's complement, low byte first like the length
        // itself.
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the raw bytes, leaving out the block headers; a single byte 5 gives a = 6 and b
    // = 6.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, no interlace
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

bool PngWriter::Write(const std::string& path, int width, int height, std::span<const uint32_t> argb, std::string* error) {
    if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * height) {
        if (error) *error = "screenshot " + path + ": no image to write";
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // An error here is not reported by itself; a folder that is still missing makes the open below
    // fail.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = "cannot write screenshot " + path;
        return false;
    }
    auto bytes = Encode(width, height, argb);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        if (error) *error = "cannot write screenshot " + path + " (disk full?)";
        return false;
    }
    return true;
}

}  // namespace engine
