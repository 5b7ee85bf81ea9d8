// Log lines: a huge value quoted in a message is cut to a readable line, on a character boundary.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

TEST(Log, LongLinesAreCutOnACharacterBoundaryAndSayHowMuchWasLeftOut) {
    testing::LogCapture log;
    Log::SetConsoleLevel(Log::Level::Error);  // keep the 20 MB out of the test's own output
    const std::string huge(20u << 20, 'x');
    // "é" is two bytes; after a one-byte prefix one of them straddles the cut.
    std::string pairs = "k";
    for (int i = 0; i < 3000; ++i) pairs += "é";
    Log::Warning("no pogo template named \"{}\"", huge);
    Log::Warning("{}", pairs);
    Log::Warning("short line");
    Log::SetConsoleLevel(Log::Level::Info);

    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    const std::string& first = lines[0].text;
    EXPECT_LE(first.size(), Log::kMaxLineBytes + 40);
    EXPECT_EQ(first.rfind("no pogo template named \"xxx", 0), 0u);
    const size_t kept = first.find(" ... (");
    ASSERT_NE(kept, std::string::npos);
    EXPECT_EQ(first.substr(kept), " ... (" + std::to_string(huge.size() + 25 - kept) + " more bytes)");

    const std::string& second = lines[1].text;
    const size_t cutAt = second.find(" ... (");
    ASSERT_NE(cutAt, std::string::npos);
    EXPECT_EQ(cutAt % 2, 1u) << "cut inside a two-byte character";
    EXPECT_EQ(lines[2].text, "short line");
}

}  // namespace
}  // namespace engine
