/*
 * Turns JSON text into a flat array of values and writes such values back as compact text. The
 * parser walks a private copy of the text once, keeping finished values on a stack until their
 * list or object closes; then they move side by side into the document's array and one value
 * standing for the container takes their place. Kids are known by index while that array grows and
 * by pointer once it is complete. Strings point into the document's own buffers, so values are
 * usable only while their document lives. The dump half reads values through their public
 * accessors alone.
 */
#include "engine/data/JsonReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <unordered_set>

#include "engine/core/CharConv.h"
#include "engine/core/JsonText.h"
#include "engine/data/DataError.h"

namespace engine {

// The base class is initialised first and copies reason_ into the message, so moving reason_ into
// the member afterwards loses nothing.
JsonError::JsonError(const std::string& source, size_t line_, size_t column_, std::string reason_)
    : DataError(source + ":" + std::to_string(line_) + ":" + std::to_string(column_) + ": " + reason_),
      line(line_), column(column_), reason(std::move(reason_)) {}

std::string JsonError::InText() const {
    constexpr std::string_view kSyntax = "invalid JSON: ";
    const std::string_view r = std::string_view(reason).substr(reason.rfind(kSyntax, 0) == 0 ? kSyntax.size() : 0);
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + std::string(r);
}

// Whole numbers are converted on request, so those beyond 2^53 may round to a neighbouring double.
// A value that is no number gives 0 rather than an error.
double JsonValue::Double() const {
    switch (kind_) {
        case Kind::Unsigned: return static_cast<double>(u_);
        case Kind::Integer: return static_cast<double>(i_);
        case Kind::Float: return d_;
        default: return 0;
    }
}

// A linear scan over the keys, which stand at even places with their values right after them. For
// anything but an object both ends are null, so the loop doesn't run and the result is nullptr.
const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const JsonValue* k = members().first, *last = members().last; k != last; k += 2)
        if (k->String() == key) return k + 1;
    return nullptr;
}

// Sorts pointers and leaves the document in file order. The pointers lead into the document's own
// array, which is why k[1] is still the value of key k after sorting.
std::vector<const JsonValue*> JsonValue::SortedKeys() const {
    std::vector<const JsonValue*> keys;
    keys.reserve(size());
    for (const JsonValue* k = members().first; k != members().last; k += 2) keys.push_back(k);
    std::sort(keys.begin(), keys.end(), [](const JsonValue* a, const JsonValue* b) { return a->String() < b->String(); });
    return keys;
}

// --- Parsing ----------------------------------------------------------------------------------------

namespace {

// What a byte may be, looked up once per byte in the loops that cover most of a document.
constexpr uint8_t kSpace = 1, kPlain = 2;  // plain: stands for itself in a string
// Built at compile time. The quote, the backslash, control characters other than white space, and
// bytes from 0x80 up get no class, so the fast loop over a string stops at them and String()
// decides what they mean. A blank has both classes, as it separates tokens and also stands for
// itself in strings.
constexpr std::array<uint8_t, 256> kByteClass = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0x20; c < 0x80; ++c) t[c] = c == '"' || c == '\\' ? 0 : kPlain;
    t[' '] = kSpace | kPlain;
    t['\n'] = t['\r'] = t['\t'] = kSpace;
    return t;
}();

// Most numbers in data have few digits and a small exponent: then the digits as a whole number and
// one exact power of ten give the correctly rounded double in one operation. False for the others.
bool FastDouble(const char* p, const char* end, double& out) {
    // 1e22 is the largest power of ten that a double holds exactly, so the table ends there.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    int significant = 0, exponent = 0;
    bool point = false;
    for (; p < end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        // Leading zeros add no digit but still move the point. "0.0025" skips three zeros, two of
        // them after the point, then takes 2 and 5: digits = 25, exponent = -4, and the result is
        // 25 / 1e4.
        if (digits == 0 && *p == '0') {
            if (point) --exponent;
            continue;
        }
        // Nineteen digits always fit in 64 bits; a twentieth might not.
        if (++significant > 19) return false;
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
        if (point) --exponent;
    }
    if (p < end) {
        ++p;
        const bool minus = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        int e = 0;
        for (; p < end; ++p) {
            // Stops long exponents before e can overflow; anything this large is far outside the
            // table anyway.
            if (e > 1000) return false;
            e = e * 10 + (*p - '0');
        }
        exponent += minus ? -e : e;
    }
    // Up to 2^53 whole numbers convert to double exactly, which the single rounding below relies
    // on. Zero needs no power of ten, so it is answered here whatever its exponent, with its sign
    // kept.
    if (digits > (uint64_t{1} << 53) || exponent < -22 || exponent > 22) return digits == 0 ? (out = negative ? -0.0 : 0.0, true) : false;
    double d = static_cast<double>(digits);
    // Divides for negative exponents instead of multiplying by 1e-4 and the like, since those are
    // not exact in binary and would bring in a second rounding.
    d = exponent < 0 ? d / kPowers[-exponent] : d * kPowers[exponent];
    out = negative ? -d : d;
    return true;
}

}  // namespace

class JsonParser {
public:
    // The document's text_ must already be filled, as the pointers are taken from it here. The
    // source name is held by reference and has to outlive the parser.
    JsonParser(JsonDocument& doc, size_t size, const std::string& source)
        : doc_(doc), base_(doc.text_.get()), p_(base_), end_(base_ + size), source_(source) {}

    void Run();

private:
    // A list or object that has been opened but not closed. Its kids are the values on stack_ from
    // `first` to the top, as inner containers have shrunk to one value by the time they close.
    struct Level {
        size_t first;  // its first kid on stack_
        bool object;
        // Offset of the opening bracket, kept so that Close() can give it to the finished value.
        uint32_t at;
        std::unique_ptr<std::unordered_set<std::string_view>> keys;  // only for objects with many keys
    };

    // Lines are counted only when something is wrong, by going over the text again from its start,
    // so parsing itself keeps no line count. Columns count bytes from 1, not characters.
    [[noreturn]] void Fail(const char* at, const std::string& what) const {
        size_t line = 1;
        const char* lineStart = base_;
        for (const char* c = base_; c < at && c < end_; ++c)
            if (*c == '\n') ++line, lineStart = c + 1;
        throw JsonError(source_, line, static_cast<size_t>(at - lineStart) + 1, what);
    }
    [[noreturn]] void Invalid(const char* at, const std::string& expected) const {
        Fail(at, "invalid JSON: " + expected + ", got " + Found(at));
    }
    // Printable ASCII is shown in quotes and other bytes in hexadecimal, so a tab reads "the byte
    // 0x09" and messages stay legible.
    std::string Found(const char* at) const {
        if (at >= end_) return "the end of the text";
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c >= 0x20 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
        static const char* const hex = "0123456789ABCDEF";
        return std::string("the byte 0x") + hex[c >> 4] + hex[c & 15];
    }
    // The cast loses nothing because Parse() refuses texts whose offsets would not fit in 32 bits.
    uint32_t Offset(const char* at) const { return static_cast<uint32_t>(at - base_); }

    void SkipSpace() {
        while (p_ < end_ && (kByteClass[static_cast<unsigned char>(*p_)] & kSpace)) ++p_;
    }
    void Open(bool object);
    void Close();
    void Key();
    void String(JsonValue& out);
    void Number(JsonValue& out);
    const char* Utf8(const char* at) const;
    const char* Escape(const char* at, char*& out) const;
    unsigned Hex4(const char* at) const;

    JsonDocument& doc_;
    const char* base_;
    const char* p_;
    const char* end_;
    const std::string& source_;
    char* decoded_ = nullptr;  // where the next decoded string goes
    // Finished values whose container is still open. In an object keys and values alternate from
    // its Level's `first`.
    std::vector<JsonValue> stack_;
    std::vector<Level> levels_;
};

// The outer loop reads one value, the inner one handles what follows it. For [1,{"a":2}] the inner
// object closes first and puts "a" and 2 at places 0 and 1; the list then puts 1 and the object at
// 2 and 3, and the root goes last at 4. Containers thus always come after their kids.
void JsonParser::Run() {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;  // a byte order mark
    doc_.values_.reserve(static_cast<size_t>(end_ - base_) / 8 + 1);
    stack_.reserve(64);
    for (;;) {
        // A value
        SkipSpace();
        if (p_ >= end_) Invalid(p_, "expected a value");
        JsonValue v;
        v.at_ = Offset(p_);
        switch (*p_) {
            case '{':
            case '[': {
                const bool object = *p_ == '{';
                Open(object);
                SkipSpace();
                // An empty container is accepted only here, straight after its opening. After a
                // comma the parser insists on another value or key, so [1,] and {"a":1,} are
                // refused.
                if (p_ < end_ && *p_ == (object ? '}' : ']')) {
                    ++p_;
                    Close();
                    break;
                }
                if (object) Key();
                // Back to the outer loop for the first item, or for the value of the key just
                // read. Nesting lives in levels_ instead of the call stack.
                continue;
            }
            case '"':
                v.kind_ = JsonValue::Kind::String;
                String(v);
                stack_.push_back(v);
                break;
            case 't':
            case 'f':
            case 'n': {
                static constexpr std::string_view words[] = {"true", "false", "null"};
                const std::string_view word = words[*p_ == 't' ? 0 : *p_ == 'f' ? 1 : 2];
                // The length is checked first so that memcmp stays within the text. Letters after
                // a complete word, as in "truex", are refused by the inner loop, which finds
                // neither a separator nor an end.
                if (static_cast<size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
                    Invalid(p_, "expected a value (an object, a list, a string, a number, true, false or null)");
                p_ += word.size();
                v.kind_ = word == "null" ? JsonValue::Kind::Null : JsonValue::Kind::Bool;
                v.b_ = word == "true";
                stack_.push_back(v);
                break;
            }
            default:
                if (*p_ != '-' && (*p_ < '0' || *p_ > '9'))
                    Invalid(p_, "expected a value (an object, a list, a string, a number, true, false or null)");
                Number(v);
                stack_.push_back(v);
                break;
        }
        // What follows a value: a comma and the next, or the end of its list or object, or of the text.
        for (;;) {
            SkipSpace();
            // With no container open, the value just finished is the root and the only one left on
            // stack_.
            if (levels_.empty()) {
                if (p_ < end_) Invalid(p_, "expected the end of the document");
                doc_.values_.push_back(stack_.back());
                // This has to wait until the last push_back, as growing the array would move the
                // kids and leave pointers to the old place. first_ and kids_ share storage, so the
                // index is read before the pointer overwrites it.
                for (JsonValue& value : doc_.values_)
                    if (value.kind_ == JsonValue::Kind::Array || value.kind_ == JsonValue::Kind::Object)
                        value.kids_ = doc_.values_.data() + value.first_;
                return;
            }
            const bool object = levels_.back().object;
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                if (object) Key();
                break;
            }
            if (p_ < end_ && *p_ == (object ? '}' : ']')) {
                ++p_;
                Close();
                // The container just closed is itself a finished value, so its parent may go on or
                // close next, as in "]]".
                continue;
            }
            Invalid(p_, object ? "expected ',' or '}' after a member of an object" : "expected ',' or ']' after an item of a list");
        }
    }
}

// Expects p_ on the opening bracket, records where it stands and steps past it. The check comes
// before the push, so the 128th level still opens and the 129th is refused.
void JsonParser::Open(bool object) {
    if (levels_.size() >= kMaxJsonDepth) Fail(p_, "lists and objects nest more than " + std::to_string(kMaxJsonDepth) + " deep");
    levels_.push_back({stack_.size(), object, Offset(p_), nullptr});
    ++p_;
}

// Moves the kids from stack_ to the document's array and leaves one value in their place. `level`
// refers into levels_, so the pop comes last.
void JsonParser::Close() {
    Level& level = levels_.back();
    JsonValue v;
    v.kind_ = level.object ? JsonValue::Kind::Object : JsonValue::Kind::Array;
    v.at_ = level.at;
    const size_t n = stack_.size() - level.first;
    // An object's entries are key and value pairs, so six entries on the stack make a size of 3. n
    // is even because an object closes only when empty or after a member's value.
    v.size_ = static_cast<uint32_t>(level.object ? n / 2 : n);
    // An index, since later inserts may move the array; Run() turns it into a pointer at the end.
    v.first_ = doc_.values_.size();
    doc_.values_.insert(doc_.values_.end(), stack_.begin() + static_cast<std::ptrdiff_t>(level.first), stack_.end());
    stack_.resize(level.first);
    stack_.push_back(v);
    levels_.pop_back();
}

// A member's key and its ':', refused when the object already has it (also when spelled otherwise).
void JsonParser::Key() {
    SkipSpace();
    if (p_ >= end_ || *p_ != '"') Invalid(p_, "expected a key in double quotes");
    JsonValue key;
    key.kind_ = JsonValue::Kind::String;
    key.at_ = Offset(p_);
    const char* start = p_;
    String(key);
    // Comparison is by the decoded name, so the string is read before the check, while the key
    // itself is not yet on the stack.
    Level& level = levels_.back();
    const std::string_view name = key.String();
    // Objects are small: a scan beats hashing, until one is not.
    constexpr size_t kScanKeys = 16;
    // Complete members so far. With 16 of them the 17th key is the first to build the set, which
    // takes in the earlier keys and the new one; from then on insert() both tests and records.
    const size_t keys = (stack_.size() - level.first) / 2;
    bool twice = false;
    if (level.keys) {
        twice = !level.keys->insert(name).second;
    } else {
        for (size_t i = level.first; i < stack_.size() && !twice; i += 2) twice = stack_[i].String() == name;
        if (!twice && keys + 1 > kScanKeys) {
            // The set holds views, which stay valid as stack_ grows: they point to characters in
            // the document's buffers, not to the values.
            level.keys = std::make_unique<std::unordered_set<std::string_view>>();
            for (size_t i = level.first; i < stack_.size(); i += 2) level.keys->insert(stack_[i].String());
            level.keys->insert(name);
        }
    }
    if (twice)
        Fail(start, "the key \"" + std::string(name) + "\" appears twice in one object (each key may be given once)");
    // Pushed before its value is read, which keeps the key, value order that Close() and the
    // member iterator count on.
    stack_.push_back(key);
    SkipSpace();
    if (p_ >= end_ || *p_ != ':') Invalid(p_, "expected ':' after the key");
    ++p_;
}

// One character of UTF-8 at `at` (a byte from 0x80); returns what follows it.
const char* JsonParser::Utf8(const char* at) const {
    // Bytes past the end read as 0, which is outside the ranges below, so a sequence cut off by
    // the end of the text is refused like a broken one.
    const auto byte = [&](ptrdiff_t i) { return at + i < end_ ? static_cast<unsigned char>(at[i]) : 0u; };
    const unsigned c = byte(0);
    unsigned lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    int tail = 0;
    // The first byte sets how many bytes follow. C0 and C1 are left out, and E0 and F0 raise the
    // lower bound of the second byte, because those forms would spell a character in more bytes
    // than it needs. E2 82 AC has a tail of 2 and returns at + 3.
    if (c >= 0xC2 && c <= 0xDF) tail = 1;
    else if (c == 0xE0) tail = 2, lo = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC) tail = 2;
    else if (c == 0xED) tail = 2, hi = 0x9F;  // no surrogates
    else if (c >= 0xEE && c <= 0xEF) tail = 2;
    else if (c == 0xF0) tail = 3, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) tail = 3;
    else if (c == 0xF4) tail = 3, hi = 0x8F;  // nothing above U+10FFFF
    else Fail(at, "invalid JSON: expected UTF-8 text in a string, got " + Found(at));
    for (int i = 1; i <= tail; ++i) {
        const unsigned b = byte(i);
        if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF))
            Fail(at, "invalid JSON: expected UTF-8 text in a string, got a broken sequence from " + Found(at));
    }
    return at + 1 + tail;
}

// Takes exactly four digits of either case: "00e9" gives 0xE9. Past the end it sees '\0', which is
// no digit, so the failure is reported at the place where the digit is missing.
unsigned JsonParser::Hex4(const char* at) const {
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = at + i < end_ ? at[i] : '\0';
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) Invalid(at + i, "expected four hexadecimal digits after \\u");
        v = v * 16 + static_cast<unsigned>(d);
    }
    return v;
}

// The escape at `at` (its backslash), decoded to `out`; returns what follows it.
const char* JsonParser::Escape(const char* at, char*& out) const {
    const char c = at + 1 < end_ ? at[1] : '\0';
    switch (c) {
        case '"': *out++ = '"'; return at + 2;
        case '\\': *out++ = '\\'; return at + 2;
        case '/': *out++ = '/'; return at + 2;
        case 'b': *out++ = '\b'; return at + 2;
        case 'f': *out++ = '\f'; return at + 2;
        case 'n': *out++ = '\n'; return at + 2;
        case 'r': *out++ = '\r'; return at + 2;
        case 't': *out++ = '\t'; return at + 2;
        case 'u': break;
        default: Invalid(at + 1, "expected an escape (\\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\u and four hexadecimal digits) after '\\'");
    }
    unsigned code = Hex4(at + 2);
    const char* next = at + 6;
    // The second half of a pair is refused when it comes first; the valid case is consumed
    // together with its first half below.
    if (code >= 0xDC00 && code <= 0xDFFF) Fail(at, "invalid JSON: \\u escapes from DC00 to DFFF only follow one from D800 to DBFF");
    if (code >= 0xD800 && code <= 0xDBFF) {
        if (end_ - next < 2 || next[0] != '\\' || next[1] != 'u')
            Invalid(next, "expected a second \\u escape (DC00 to DFFF) after one from D800 to DBFF");
        const unsigned low = Hex4(next + 2);
        if (low < 0xDC00 || low > 0xDFFF) Invalid(next, "expected a second \\u escape (DC00 to DFFF) after one from D800 to DBFF");
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        next += 6;
    }
    // At most four bytes for the at least six of the escape: the decoded copy never outgrows the text.
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return next;
}

// Called with p_ on the opening quote and out.at_ already set, since an unclosed string is
// reported at its opening and not at the end of the text. The first loop only checks; the first
// backslash switches to the second, which checks and copies. Leaves p_ after the closing quote.
void JsonParser::String(JsonValue& out) {
    const char* start = ++p_;  // past the quote
    const char* p = start;
    // Most strings hold no escape: they stay where they are in the text.
    for (;;) {
        while (p < end_ && (kByteClass[static_cast<unsigned char>(*p)] & kPlain)) ++p;
        if (p >= end_) Fail(out.at_ + base_, "invalid JSON: expected '\"' to close the string, got the end of the text");
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') {
            out.s_ = start;
            out.size_ = static_cast<uint32_t>(p - start);
            p_ = p + 1;
            return;
        }
        if (c == '\\') break;
        if (c < 0x20) Invalid(p, "expected a character of a string (control characters are written as escapes: \\n, \\t, \\u0001)");
        p = c < 0x80 ? p + 1 : Utf8(p);
    }
    if (!decoded_) {
        // Allocated at the first escape and once for the whole document, so strings decoded
        // earlier never move. The text's size is enough for all of them together, as none grows by
        // decoding.
        doc_.decoded_ = std::make_unique<char[]>(static_cast<size_t>(end_ - base_));
        decoded_ = doc_.decoded_.get();
    }
    char* const first = decoded_;
    char* w = first;
    // What was scanned before the first backslash has been checked already and is copied as it
    // stands.
    std::memcpy(w, start, static_cast<size_t>(p - start));
    w += p - start;
    for (;;) {
        if (p >= end_) Fail(out.at_ + base_, "invalid JSON: expected '\"' to close the string, got the end of the text");
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"') break;
        if (c == '\\') {
            p = Escape(p, w);
            continue;
        }
        if (c < 0x20) Invalid(p, "expected a character of a string (control characters are written as escapes: \\n, \\t, \\u0001)");
        const char* next = c < 0x80 ? p + 1 : Utf8(p);
        while (p < next) *w++ = *p++;
    }
    out.s_ = first;
    out.size_ = static_cast<uint32_t>(w - first);
    // The next decoded string starts right behind this one; no terminator is needed because the
    // length is kept.
    decoded_ = w;
    p_ = p + 1;
}

// Called with p_ on '-' or a digit. First finds the number's extent by JSON's grammar, then picks
// the narrowest handling: the value added up on the way, from_chars for longer whole numbers, then
// a double.
void JsonParser::Number(JsonValue& out) {
    const char* start = p_;
    const char* p = p_;
    const auto digit = [&](const char* at) { return at < end_ && *at >= '0' && *at <= '9'; };
    const bool negative = *p == '-';
    if (negative) ++p;
    if (!digit(p)) Invalid(p, "expected a digit");
    uint64_t value = 0;  // the whole part, exact up to 19 digits
    const char* digits = p;
    // A leading zero ends the whole part, so in "012" the 1 is left over and refused as something
    // that cannot follow a value.
    if (*p == '0') ++p;
    else while (digit(p)) value = value * 10 + static_cast<uint64_t>(*p++ - '0');
    // Beyond 19 digits `value` may have wrapped round, so it is used only when this holds.
    const bool exact = p - digits <= 19;
    bool whole = true;
    if (p < end_ && *p == '.') {
        whole = false;
        ++p;
        if (!digit(p)) Invalid(p, "expected a digit after '.'");
        while (digit(p)) ++p;
    }
    if (p < end_ && (*p == 'e' || *p == 'E')) {
        whole = false;
        ++p;
        if (p < end_ && (*p == '+' || *p == '-')) ++p;
        if (!digit(p)) Invalid(p, "expected a digit in the exponent");
        while (digit(p)) ++p;
    }
    p_ = p;
    // Whole numbers stay whole while they fit, as JSON readers keep them.
    if (whole && exact && !negative) {
        out.kind_ = JsonValue::Kind::Unsigned;
        out.u_ = value;
        return;
    }
    if (whole && exact && value <= uint64_t{1} << 63) {
        out.kind_ = JsonValue::Kind::Integer;
        // Negates in unsigned arithmetic, where wrapping is defined: for 5 it gives 2^64 - 5,
        // which converts to -5. Negating after the cast would overflow for 2^63.
        out.i_ = static_cast<int64_t>(0 - value);  // -2^63 included
        return;
    }
    if (whole && !negative) {
        // Twenty digits can still fit: 18446744073709551615 stays whole, while one more fails here
        // and goes on to become a double.
        if (auto r = std::from_chars(start, p, out.u_); r.ec == std::errc() && r.ptr == p) {
            out.kind_ = JsonValue::Kind::Unsigned;
            return;
        }
    } else if (whole) {
        if (auto r = std::from_chars(start, p, out.i_); r.ec == std::errc() && r.ptr == p) {
            out.kind_ = JsonValue::Kind::Integer;
            return;
        }
    }
    out.kind_ = JsonValue::Kind::Float;
    if (FastDouble(start, p, out.d_)) return;
    double d = 0;
    const auto r = FromChars(start, p, d);
    if (r.ec == std::errc() && r.ptr == p && std::isfinite(d)) {
        out.d_ = d;
        return;
    }
    if (r.ec == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large to hold is refused. Which one: where the first
        // significant digit stands, in powers of ten.
        long long magnitude = 0;
        bool seen = false, afterPoint = false;
        const char* q = start + (negative ? 1 : 0);
        for (; q < p && *q != 'e' && *q != 'E'; ++q) {
            if (*q == '.') afterPoint = true;
            else if (*q != '0') seen = true;
            if (*q != '.' && !afterPoint && seen) ++magnitude;        // a digit before the point
            if (*q == '0' && afterPoint && !seen) --magnitude;        // a zero after the point, before any other
        }
        if (q < p) {
            long long e = 0;
            bool minus = false;
            for (++q; q < p; ++q) {
                // The cap keeps e from overflowing on an endless exponent and is still large
                // enough to decide the sign of the sum in ordinary numbers.
                if (*q == '-') minus = true;
                else if (*q != '+') e = std::min<long long>(e * 10 + (*q - '0'), 1'000'000'000);
            }
            magnitude += minus ? -e : e;
        }
        // For 12.5e-400 the two digits before the point give 2 - 400 = -398, so it reads as zero
        // with its sign. For 1e400 the sum is 401 and the number is refused.
        if (magnitude < 0) {
            out.d_ = negative ? -0.0 : 0.0;
            return;
        }
    }
    Fail(start, "invalid JSON: the number " + std::string(start, p) + " is out of range");
}

// Copies the text, so the caller's buffer may go away afterwards. The buffers are on the heap and
// change hands when the document is moved, so the pointers inside the values remain good.
JsonDocument JsonDocument::Parse(std::string_view text, const std::string& source) {
    if (text.size() >= std::numeric_limits<uint32_t>::max())
        throw DataError(source + ": too large to read as JSON (4 GiB or more)");
    JsonDocument doc;
    doc.text_ = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(doc.text_.get(), text.data(), text.size());
    JsonParser(doc, text.size(), source).Run();
    return doc;
}

// Closes the gap by moving the later members down one pair, so their order is kept. References
// taken earlier to the erased member or those after it then show other members. The two slots left
// over at the end are no longer counted by size_.
void JsonDocument::EraseFromRoot(std::string_view key) {
    JsonValue& root = values_.back();
    const JsonValue* v = root.Find(key);
    if (!v) return;
    JsonValue* k = const_cast<JsonValue*>(v) - 1;
    JsonValue* last = const_cast<JsonValue*>(root.members().last);
    std::copy(k + 2, last, k);
    --root.size_;
}

// Catches only JsonError and throws a plain DataError, so the line and column survive in the
// message but not as fields. The refusal of an oversized text is a DataError already and passes
// unchanged.
JsonDocument ParseAssetJson(std::string_view text, const std::string& source) {
    try {
        return JsonDocument::Parse(text, source);
    } catch (const JsonError& e) {
        // A key given twice or nesting too deep is valid JSON the data must not hold: said as it is.
        const bool syntax = e.reason.rfind("invalid JSON: ", 0) == 0;
        throw DataError(source + (syntax ? ": not valid JSON: " : ": ") + e.InText());
    }
}

// Opens at the end so that tellg() gives the size, then reads from the start. An empty file
// succeeds with an empty string. `out` is left alone when the file can't be opened, but has been
// overwritten if the read falls short.
bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    out.assign(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    return static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(out.size())));
}

// --- Text ------------------------------------------------------------------------------------------

namespace {

// As nlohmann writes a double: the shortest digits that read back, "1.0" for whole values, plain
// notation from 1e-4 below 1e15, "1e+20" style otherwise.
void AppendDouble(std::string& out, double d) {
    // JSON has no spelling for infinity or NaN.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    if (d == 0) {
        out += std::signbit(d) ? "-0.0" : "0.0";
        return;
    }
    char buf[64];
    // Scientific: in plain notation the shortest form of 2^64 would spell all twenty digits.
    const std::to_chars_result r = ScientificChars(buf, buf + sizeof buf, d);
    // Whatever notation came out, take its digits and where the point goes.
    std::string digits;
    // Together with `digits` this describes the value whatever its notation: 2.5e-04 gives "25"
    // and 1 - 4 = -3, meaning 0.00025.
    int point = 0;  // digits before the decimal point
    bool seenPoint = false;
    const char* q = buf;
    if (*q == '-') out += '-', ++q;
    for (; q < r.ptr && *q != 'e' && *q != 'E'; ++q) {
        if (*q == '.') {
            seenPoint = true;
            continue;
        }
        if (digits.empty() && *q == '0') {
            if (seenPoint) --point;
            continue;
        }
        digits += *q;
        if (!seenPoint) ++point;
    }
    if (q < r.ptr) {
        int e = 0;
        ++q;
        // from_chars accepts a minus but no plus sign.
        if (q < r.ptr && *q == '+') ++q;
        std::from_chars(q, r.ptr, e);
        point += e;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int k = static_cast<int>(digits.size());
    const int n = point;
    constexpr int kMinExp = -4, kMaxExp = 15;
    // Three plain forms, then the scientific one. 1.5e+03 has digits "15" and n = 4, so it is
    // padded to "1500.0"; 12.5 has n = 2 and is split; 0.00025 has n = -3 and gets three zeros
    // after "0.". With n = -4 or n = 16 the last branch writes 6.25e-05 or 1e+15.
    if (k <= n && n <= kMaxExp) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= kMaxExp) {
        out.append(digits, 0, static_cast<size_t>(n));
        out += '.';
        out.append(digits, static_cast<size_t>(n));
    } else if (kMinExp < n && n <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) out += '.', out.append(digits, 1);
        // One digit stands before the point in this form, so the exponent is one less than n. It
        // is padded to at least two digits.
        const int e = n - 1;
        out += e < 0 ? "e-" : "e+";
        const int a = e < 0 ? -e : e;
        if (a < 10) out += '0';
        out += std::to_string(a);
    }
}

// Appends to one shared string all the way down, so nested values need no strings of their own.
void AppendValue(std::string& out, const JsonValue& v, bool sortKeys) {
    switch (v.kind()) {
        case JsonValue::Kind::Null: out += "null"; break;
        case JsonValue::Kind::Bool: out += v.Bool() ? "true" : "false"; break;
        case JsonValue::Kind::Unsigned: out += std::to_string(v.Unsigned()); break;
        case JsonValue::Kind::Integer: out += std::to_string(v.Integer()); break;
        case JsonValue::Kind::Float: AppendDouble(out, v.Double()); break;
        case JsonValue::Kind::String: AppendJsonString(out, v.String()); break;
        case JsonValue::Kind::Array: {
            out += '[';
            for (size_t i = 0; i < v.size(); ++i) {
                if (i) out += ',';
                AppendValue(out, v[i], sortKeys);  // the reader nests no deeper than kMaxJsonDepth
            }
            out += ']';
            break;
        }
        case JsonValue::Kind::Object: {
            std::vector<const JsonValue*> keys;  // each followed by its value
            if (sortKeys) {
                keys = v.SortedKeys();
            } else {
                keys.reserve(v.size());
                for (const JsonValue* k = v.members().first; k != v.members().last; k += 2) keys.push_back(k);
            }
            out += '{';
            for (size_t i = 0; i < keys.size(); ++i) {
                if (i) out += ',';
                AppendJsonString(out, keys[i]->String());
                out += ':';
                AppendValue(out, keys[i][1], sortKeys);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

std::string JsonValue::Dump(bool sortKeys) const {
    std::string out;
    AppendValue(out, *this, sortKeys);
    return out;
}

}  // namespace engine
