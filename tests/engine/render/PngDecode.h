/*
 * Decoding walks the chunks, joins their image data, unwraps the deflate blocks into rows and
 * packs those into texels. Mismatches are recorded as non-fatal test failures, so decoding
 * continues past them.
 */
#pragma once
// Reads back the PNG files PngWriter makes (stored deflate blocks only), checking every checksum.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/PngWriter.h"

namespace pngtest {

using engine::PngWriter;

// PNG stores its numbers with the highest byte first.
inline uint32_t Read32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

// Reads back a PNG made of stored deflate blocks; returns 0xAARRGGBB texels.
inline std::vector<uint32_t> Decode(const std::vector<uint8_t>& png, int& w, int& h) {
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    std::vector<uint8_t> idat;
    size_t pos = 8;
    // Length, type and checksum take 12 bytes, which is the whole size of a chunk without data.
    while (pos + 12 <= png.size()) {
        uint32_t len = Read32(&png[pos]);
        std::string type(reinterpret_cast<const char*>(&png[pos + 4]), 4);
        uint32_t crc = Read32(&png[pos + 8 + len]);
        // The checksum covers the type and the data but not the length field.
        EXPECT_EQ(crc, PngWriter::Crc32(std::span<const uint8_t>(&png[pos + 4], len + 4))) << type;
        if (type == "IHDR") {
            w = static_cast<int>(Read32(&png[pos + 8]));
            h = static_cast<int>(Read32(&png[pos + 12]));
            // Eight bits per channel and colour type 6, RGBA, give the four bytes per texel that
            // the row arithmetic below relies on.
            EXPECT_EQ(png[pos + 16], 8);
            EXPECT_EQ(png[pos + 17], 6);
        } else if (type == "IDAT") {
            idat.insert(idat.end(), &png[pos + 8], &png[pos + 8 + len]);
        }
        pos += 12 + len;
    }
    std::vector<uint8_t> raw;
    // Skips the two-byte zlib header.
    size_t p = 2;
    for (bool last = false; !last;) {
        last = idat[p] & 1;
        // Block lengths have the low byte first, unlike chunk lengths, and are followed by their
        // complement.
        uint16_t n = static_cast<uint16_t>(idat[p + 1] | (idat[p + 2] << 8));
        uint16_t nn = static_cast<uint16_t>(idat[p + 3] | (idat[p + 4] << 8));
        EXPECT_EQ(static_cast<uint16_t>(~n), nn);
        raw.insert(raw.end(), &idat[p + 5], &idat[p + 5 + n]);
        p += 5 + n;
    }
    // Adler-32 runs over the unpacked bytes, filter bytes included, and is stored right after the
    // last block.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(Read32(&idat[p]), (b << 16) | a) << "adler-32";
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y) {
        // A row is one filter byte plus 4 * w; at width 150 that is 601 bytes, so row 2 starts at
        // 1202.
        EXPECT_EQ(raw[static_cast<size_t>(y) * (1 + 4 * w)], 0) << "filter byte";
        for (int x = 0; x < w; ++x) {
            const uint8_t* px = &raw[static_cast<size_t>(y) * (1 + 4 * w) + 1 + 4 * x];
            out.push_back((uint32_t(px[3]) << 24) | (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2]);
        }
    }
    return out;
}

}  // namespace pngtest
