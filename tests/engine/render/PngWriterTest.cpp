/*
 * Checks the writer against a known checksum, then by decoding what it encodes in memory and what
 * it writes to disk, and last by a path where writing must fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "PngDecode.h"
#include "engine/render/PngWriter.h"

using engine::PngWriter;

namespace {

// An end chunk has no data, so its checksum covers just the four type letters.
TEST(PngWriter, ChecksumMatchesTheKnownValueOfAnEmptyEndChunk) {
    const uint8_t iend[] = {'I', 'E', 'N', 'D'};
    EXPECT_EQ(PngWriter::Crc32(iend), 0xae426082u);
}

TEST(PngWriter, ImageReadsBackTexelForTexel) {
    // Large enough to need several stored blocks.
    const int w = 150, h = 130;
    // 130 rows of 601 bytes make 78130, more than the 65535 a stored block can hold.
    std::vector<uint32_t> img(static_cast<size_t>(w) * h);
    // The odd multiplier, cut to 32 bits, gives every texel a different value, so a swapped or
    // shifted one shows.
    for (size_t i = 0; i < img.size(); ++i) img[i] = static_cast<uint32_t>(i * 2654435761u);
    auto png = PngWriter::Encode(w, h, img);
    int dw = 0, dh = 0;
    EXPECT_EQ(pngtest::Decode(png, dw, dh), img);
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
}

TEST(PngWriter, WriteCreatesFoldersAndReportsUnwritablePaths) {
    auto dir = std::filesystem::temp_directory_path() / "springline-png-test";
    // A folder left by an earlier run would hide a failure to create it.
    std::filesystem::remove_all(dir);
    std::vector<uint32_t> img(4, 0xff336699u);
    std::string path = (dir / "deep" / "shot.png").string();
    std::string error;
    ASSERT_TRUE(PngWriter::Write(path, 2, 2, img, &error)) << error;
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    int w, h;
    EXPECT_EQ(pngtest::Decode(bytes, w, h), img);
    // On Linux, /proc refuses new folders even to root.
    EXPECT_FALSE(PngWriter::Write("/proc/no-such-place/shot.png", 2, 2, img, &error));
    EXPECT_NE(error.find("/proc/no-such-place/shot.png"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
