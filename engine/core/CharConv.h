#pragma once
// Number text in the "C" locale without allocation: std::from_chars / std::to_chars, with a
// stand-in for floats where the standard library lacks them (libc++ 13, the browser build's).
// The stand-in accepts and refuses the same text: no leading space or '+', and the whole-number
// forms of std::from_chars.
//
//     float f;
//     auto [end, ec] = engine::FromChars(text.data(), text.data() + text.size(), f);

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace engine {

#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
inline constexpr bool kFloatCharConv = true;
#else
inline constexpr bool kFloatCharConv = false;
#endif

/// The stand-ins, on strtod and snprintf; public so that they can be held against the standard ones.
namespace charconv {

template <class T> std::from_chars_result FloatFromChars(const char* first, const char* last, T& out) {
    // strtod wants a terminated string and skips spaces and '+', which from_chars refuses.
    char buf[64];
    const size_t n = static_cast<size_t>(last - first);
    if (n == 0 || n >= sizeof buf || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r') ||
        std::memchr(first, 'x', n) || std::memchr(first, 'X', n))
        return {first, std::errc::invalid_argument};
    std::memcpy(buf, first, n);
    buf[n] = '\0';
    char* end = nullptr;
    const double v = std::strtod(buf, &end);
    if (end == buf) return {first, std::errc::invalid_argument};
    const T value = static_cast<T>(v);
    if ((std::isinf(value) && !std::isinf(v)) || (value == 0 && v != 0))
        return {first + (end - buf), std::errc::result_out_of_range};
    out = value;
    return {first + (end - buf), std::errc()};
}

template <class T> std::to_chars_result FloatToChars(char* first, char* last, T value) {
    char buf[64];
    int n = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (static_cast<T>(std::strtod(buf, nullptr)) == value || std::isnan(value)) break;
    }
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, std::errc()};
}

}  // namespace charconv

/// std::from_chars, floats included.
template <class T> std::from_chars_result FromChars(const char* first, const char* last, T& out) {
    if constexpr (!std::is_floating_point_v<T> || kFloatCharConv) return std::from_chars(first, last, out);
    else return charconv::FloatFromChars(first, last, out);
}

/// std::to_chars(first, last, value): for floats the shortest text that reads back as the same value.
template <class T> std::to_chars_result ToChars(char* first, char* last, T value) {
    if constexpr (!std::is_floating_point_v<T> || kFloatCharConv) return std::to_chars(first, last, value);
    else return charconv::FloatToChars(first, last, value);
}

/// The shortest text that reads back as `value`, in scientific notation where the standard library
/// has it (std::chars_format::scientific); the stand-in's may come in either notation.
template <class T> std::to_chars_result ScientificChars(char* first, char* last, T value) {
    static_assert(std::is_floating_point_v<T>);
    if constexpr (kFloatCharConv) return std::to_chars(first, last, value, std::chars_format::scientific);
    else return charconv::FloatToChars(first, last, value);
}

}  // namespace engine
