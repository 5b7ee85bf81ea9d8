// The float stand-ins of CharConv.h (used where the standard library has no float from_chars/to_chars)
// held against the standard functions: the same text is accepted or refused, read to the same value,
// and written so that it reads back exactly.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/CharConv.h"

namespace {

// Digits of the mantissa without leading or trailing zeros: "0.00120e5" has 2.
size_t SignificantDigits(const std::string& text) {
    std::string d;
    for (char c : text.substr(0, text.find('e')))
        if (c >= '0' && c <= '9') d += c;
    const size_t first = d.find_first_not_of('0');
    return first == std::string::npos ? 0 : d.find_last_not_of('0') - first + 1;
}

TEST(CharConv, FloatReadingAcceptsAndRefusesWhatFromCharsDoes) {
    const std::string_view cases[] = {"0",    "2.546", "-11.5", "1e-3", "3.4028235e38", "1e39", ".5",  "5.",
                                      "nan",  "inf",   "-inf",  "",     " 1",           "+1",   "1x",  "abc",
                                      "0x10", "1e",    "-",     "12 ",  "1.5.2",        "-0",   "1e-46"};
    for (std::string_view text : cases) {
        float want = -7, got = -7;
        const auto a = std::from_chars(text.data(), text.data() + text.size(), want);
        const auto b = engine::charconv::FloatFromChars(text.data(), text.data() + text.size(), got);
        const bool wantOk = a.ec == std::errc() && a.ptr == text.data() + text.size();
        const bool gotOk = b.ec == std::errc() && b.ptr == text.data() + text.size();
        EXPECT_EQ(gotOk, wantOk) << '"' << text << '"';
        if (wantOk && gotOk && !std::isnan(want)) {
            EXPECT_EQ(got, want) << '"' << text << '"';
            EXPECT_EQ(std::signbit(got), std::signbit(want)) << '"' << text << '"';
        }
    }
}

TEST(CharConv, FloatWritingIsShortAndReadsBackExactly) {
    const float cases[] = {0.1f, 25.949776f, -11.5f, 1.0f / 3.0f, 1e-7f, 3e38f, std::numeric_limits<float>::denorm_min(), 100.0f};
    for (float f : cases) {
        char buf[32], ref[32];
        const auto r = engine::charconv::FloatToChars(buf, buf + sizeof buf, f);
        ASSERT_EQ(r.ec, std::errc());
        const std::string text(buf, r.ptr);
        float back = 0;
        engine::FromChars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, f) << text;
        const auto s = std::to_chars(ref, ref + sizeof ref, f);
        // As short as the shortest form (the exponent may be spelled differently).
        EXPECT_EQ(SignificantDigits(text), SignificantDigits(std::string(ref, s.ptr))) << text << " against " << std::string(ref, s.ptr);
    }
    char small[3];
    EXPECT_EQ(engine::charconv::FloatToChars(small, small + sizeof small, 25.949776f).ec, std::errc::value_too_large);
}

}  // namespace
