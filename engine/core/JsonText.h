#pragma once
// Writing JSON text: a string as a quoted, escaped literal (the data reader's Dump and the SDK event
// log both write one).

#include <string>
#include <string_view>

namespace engine {

/// Appends `s` to `out` as a JSON string literal: quotes, backslashes and control characters escaped
/// (the short forms where JSON has them, \u00XX for the rest); other bytes, UTF-8 included, as they are.
void AppendJsonString(std::string& out, std::string_view s);

}  // namespace engine
