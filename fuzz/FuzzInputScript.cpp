// Input-script text to a script, and the script's touches at a few moments.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/data/DataError.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::InputScript script;
    try {
        // Refused text is a normal outcome. Other exceptions are not caught, so the fuzzer reports
        // them as crashes.
        script = engine::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const engine::DataError&) {
        return 0;
    }
    std::vector<engine::Contact> contacts;
    const float end = script.duration();
    // Samples the start, middle, end and a moment past the end: a duration of 4 gives 0, 2, 4 and
    // 5.
    for (float t : {0.0f, end * 0.5f, end, end + 1}) script.ContactsAt(t, 1280, 720, contacts);
    for (const auto& e : script.entries()) (void)engine::InputScript::FormatLine(e.time, e);
    (void)script.Shifted(1.5f);
    return 0;
}
