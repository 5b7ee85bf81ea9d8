#pragma once
// A read-only JSON document for the data the game loads: parsed in one pass without recursion, every
// value in one array, object keys in file order, strings viewing the text (decoded copies only where a
// string holds escapes). The same pass refuses what the data must not hold: a key written twice in one
// object and lists or objects nested deeper than kMaxJsonDepth. Errors are DataErrors that start with
// "file:line:column".
//
//     const JsonDocument doc = JsonDocument::Parse(text, "data/scenes/Level1.json");
//     for (const auto& [key, value] : doc.root().members())
//         if (key == "objects" && value.IsArray()) ...

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/DataError.h"

namespace engine {

/// How deep lists and objects may nest in a data file (the shipped files stay under 25).
inline constexpr size_t kMaxJsonDepth = 128;

class JsonValue {
public:
    /// Whole numbers keep whether they were written with a minus: Unsigned from 0 up, Integer below 0.
    enum class Kind : uint8_t { Null, Bool, Unsigned, Integer, Float, String, Array, Object };

    struct Member {
        std::string_view key;
        const JsonValue& value;
    };
    class MemberIterator {
    public:
        explicit MemberIterator(const JsonValue* at) : at_(at) {}
        Member operator*() const { return {at_->String(), at_[1]}; }
        MemberIterator& operator++() { at_ += 2; return *this; }
        bool operator!=(const MemberIterator& o) const { return at_ != o.at_; }

    private:
        const JsonValue* at_;  // a key; its value follows it
    };
    struct Members {
        const JsonValue* first;
        const JsonValue* last;
        MemberIterator begin() const { return MemberIterator(first); }
        MemberIterator end() const { return MemberIterator(last); }
    };

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsBool() const { return kind_ == Kind::Bool; }
    bool IsNumber() const { return kind_ == Kind::Unsigned || kind_ == Kind::Integer || kind_ == Kind::Float; }
    bool IsUnsigned() const { return kind_ == Kind::Unsigned; }
    bool IsWhole() const { return kind_ == Kind::Unsigned || kind_ == Kind::Integer; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsArray() const { return kind_ == Kind::Array; }
    bool IsObject() const { return kind_ == Kind::Object; }

    /// The value as written; each is only meaningful for its own kind (Double for any number).
    bool Bool() const { return b_; }
    uint64_t Unsigned() const { return u_; }
    int64_t Integer() const { return i_; }
    double Double() const;
    std::string_view String() const { return {s_, size_}; }

    /// Items of a list, members of an object; 0 for anything else.
    size_t size() const { return kind_ == Kind::Array || kind_ == Kind::Object ? size_ : 0; }
    bool empty() const { return size() == 0; }
    /// Item `i` of a list (i < size()).
    const JsonValue& operator[](size_t i) const { return kids_[i]; }
    const JsonValue* begin() const { return kind_ == Kind::Array ? kids_ : nullptr; }
    const JsonValue* end() const { return kind_ == Kind::Array ? kids_ + size_ : nullptr; }
    /// An object's members in file order (none for anything else).
    Members members() const {
        const JsonValue* first = kind_ == Kind::Object ? kids_ : nullptr;
        return {first, first ? first + 2 * size_ : nullptr};
    }
    /// An object's keys in key order, each followed by its value (k[1]): for readers whose messages
    /// name the first of several faults as a key-sorted document meets them.
    std::vector<const JsonValue*> SortedKeys() const;
    /// The member's value, or nullptr (also when this is not an object).
    const JsonValue* Find(std::string_view key) const;

    /// Byte offset of the value's first character in its document's text.
    size_t offset() const { return at_; }
    /// Compact JSON text of the value, as nlohmann's dump() writes it (floats shortest, "1e+20");
    /// `sortKeys` writes objects' members in key order, as a std::map-based document holds them.
    std::string Dump(bool sortKeys = false) const;

private:
    friend class JsonDocument;
    friend class JsonParser;

    Kind kind_ = Kind::Null;
    uint32_t at_ = 0;
    uint32_t size_ = 0;  // string bytes, list items, object members
    union {
        bool b_;
        uint64_t u_ = 0;
        int64_t i_;
        double d_;
        const char* s_;
        const JsonValue* kids_;  // an object's are key, value, key, value...
        uint64_t first_;         // while parsing: index of the first kid
    };
};

/// What the reader refuses; what() is "source:line:column: reason".
class JsonError : public DataError {
public:
    JsonError(const std::string& source, size_t line, size_t column, std::string reason);
    /// "line 3, column 15: expected a value, got '}'": the place and the reason without the source.
    std::string InText() const;
    size_t line, column;
    std::string reason;  // "invalid JSON: expected ...", "the key "a" appears twice ..."
};

class JsonDocument {
public:
    /// Parses `text`, a whole document; `source` names it in messages. Throws JsonError
    /// ("source:line:column: invalid JSON: expected ..." and the like).
    static JsonDocument Parse(std::string_view text, const std::string& source);

    const JsonValue& root() const { return values_.back(); }
    /// Takes `key` out of the root object, if it is one and holds it.
    void EraseFromRoot(std::string_view key);

private:
    friend class JsonParser;
    std::unique_ptr<char[]> text_;     // a copy of the document; strings view it
    std::unique_ptr<char[]> decoded_;  // strings with escapes, decoded (never longer than the text)
    std::vector<JsonValue> values_;    // each list's or object's kids side by side; the root last
};


/// An asset file's text (sounds, textures, animations) whose readers word their own messages about
/// values: malformed JSON is a DataError "source: not valid JSON: line L, column C: ...", a key given
/// twice "source: line L, column C: the key ...".
JsonDocument ParseAssetJson(std::string_view text, const std::string& source);

/// The whole file as it is on disk; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace engine
