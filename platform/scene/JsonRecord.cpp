/*
 * Parses JSON text into a flat document and moves values between JSON and registered records by
 * walking their type descriptions. The parser stores values as nodes and container members as
 * slots that point at nodes by index, and strings as offsets. Reading a record parses the text,
 * then recurses through fields, lists and nested records; the first wrong value is thrown with its
 * path and turned into a failed result at the entry point. Writing recurses the same way but
 * builds an nlohmann value and dumps it.
 */
#include "platform/scene/JsonRecord.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

// Sections: the document (values, parsing), records (reading, writing).

namespace kd {

// ---- the document: values ----------------------------------------------------------------------

const char* JsonValue::typeName() const {
    // Integers and floats share one name here; kindOf() below is the finer version used in
    // messages about wrong fields.
    switch (type()) {
        case Type::Null: return "null";
        case Type::Object: return "object";
        case Type::Array: return "array";
        case Type::String: return "string";
        case Type::Boolean: return "boolean";
        case Type::Integer:
        case Type::Unsigned:
        case Type::Float: return "number";
    }
    return "number";
}

// The view points into the document's own buffers, so copy it if it has to outlive the document. A
// value that is not a string gives an empty view.
std::string_view JsonValue::str() const {
    const JsonDoc::Node& n = doc_->nodes_[node_];
    if (n.type != Type::String) return {};
    return doc_->text(n.offset, n.count);
}

bool JsonValue::boolean() const {
    const JsonDoc::Node& n = doc_->nodes_[node_];
    return n.type == Type::Boolean && n.b;
}

// Converts without checking: 2.9 gives 2, a non-number gives 0, and an unsigned value above
// INT64_MAX comes out negative. Callers that care about range test before calling, as readValue()
// does.
int64_t JsonValue::int64() const {
    const JsonDoc::Node& n = doc_->nodes_[node_];
    switch (n.type) {
        case Type::Integer: return n.i;
        case Type::Unsigned: return static_cast<int64_t>(n.u);
        case Type::Float: return static_cast<int64_t>(n.d);
        default: return 0;
    }
}

uint64_t JsonValue::uint64() const {
    const JsonDoc::Node& n = doc_->nodes_[node_];
    switch (n.type) {
        case Type::Integer: return static_cast<uint64_t>(n.i);
        case Type::Unsigned: return n.u;
        case Type::Float: return static_cast<uint64_t>(n.d);
        default: return 0;
    }
}

double JsonValue::number() const {
    const JsonDoc::Node& n = doc_->nodes_[node_];
    switch (n.type) {
        case Type::Integer: return static_cast<double>(n.i);
        case Type::Unsigned: return static_cast<double>(n.u);
        case Type::Float: return n.d;
        default: return 0;
    }
}

float JsonValue::float32() const {
    const JsonDoc::Node& n = doc_->nodes_[node_];
    switch (n.type) {
        case Type::Integer: return static_cast<float>(n.i);
        case Type::Unsigned: return static_cast<float>(n.u);
        case Type::Float: return static_cast<float>(n.d);
        default: return 0;
    }
}

// For an object this counts distinct keys, because close() drops repeated ones: {"a":1,"a":2} has
// size 1.
std::size_t JsonValue::size() const {
    const JsonDoc::Node& n = doc_->nodes_[node_];
    return n.type == Type::Object || n.type == Type::Array ? n.count : 0;
}

// Needs a container and i < size(); neither is checked. An object's members come in sorted key
// order, not in the order of the text.
JsonValue JsonValue::operator[](std::size_t i) const {
    const JsonDoc::Node& n = doc_->nodes_[node_];
    return JsonValue(doc_, doc_->slots_[n.first + i].node);
}

// Meaningful for objects only. An array's slots carry whatever key the parser had pending when it
// stored them.
std::string_view JsonValue::keyAt(std::size_t i) const {
    const JsonDoc::Slot& s = doc_->slots_[doc_->nodes_[node_].first + i];
    return doc_->text(s.key, s.keyLength);
}

// An absent key and a value that is not an object both give an invalid JsonValue, so test valid()
// before using the result.
JsonValue JsonValue::find(std::string_view key) const {
    const JsonDoc::Node& n = doc_->nodes_[node_];
    if (n.type != Type::Object) return {};
    // Keys are sorted: a binary search.
    const JsonDoc::Slot* lo = doc_->slots_.data() + n.first;
    const JsonDoc::Slot* hi = lo + n.count;
    // The key, if present, lies in [lo, hi). Its comparison must order keys exactly as the sort in
    // close() does, or present keys would be missed.
    while (lo < hi) {
        const JsonDoc::Slot* mid = lo + (hi - lo) / 2;
        int c = doc_->text(mid->key, mid->keyLength).compare(key);
        if (c == 0) return JsonValue(doc_, mid->node);
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return {};
}

// Counts reserved capacity, not used size, so the parser's generous reserve shows up here until
// shrink() gives it back.
std::size_t JsonDoc::memoryUse() const {
    return text_.capacity() + decoded_.capacity() + nodes_.capacity() * sizeof(Node) +
           slots_.capacity() * sizeof(Slot);
}

// Nodes refer to strings by offset and to each other by index, so moving the buffers does not
// disturb them. Views already taken from str() or keyAt() may point into the old decoded_ buffer,
// so take them afterwards.
void JsonDoc::shrink() {
    nodes_.shrink_to_fit();
    slots_.shrink_to_fit();
    decoded_.shrink_to_fit();
}

// ---- the document: parsing ---------------------------------------------------------------------

/// One pass over the text with a stack of open containers (no recursion, so any depth is fine).
/// Anything it does not accept goes to nlohmann-json for the message.
class JsonParser {
public:
    // The cursor points straight into the document's text, which must be in place before
    // construction and stay unchanged while parsing.
    explicit JsonParser(JsonDoc& d) : d_(d), begin_(d.text_.data()), p_(begin_), end_(begin_ + d.text_.size()) {}

    // A false result leaves the nodes and slots half built; parse() then uses nothing but the text
    // of that document.
    bool run() {
        // String offsets share their 32 bits with the kDecoded flag. An offset into the text must
        // stay below the flag, or it would be taken for one into decoded_.
        if (d_.text_.size() >= JsonDoc::kDecoded) return false;
        // The library skips a UTF-8 byte order mark at the start.
        if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF &&
            static_cast<unsigned char>(p_[1]) == 0xBB && static_cast<unsigned char>(p_[2]) == 0xBF)
            p_ += 3;
        // A starting guess of one node and one slot per ten bytes: 1000 bytes reserve 104 of each.
        // The vectors still grow when the text is denser.
        d_.nodes_.reserve(d_.text_.size() / 10 + 4);
        d_.slots_.reserve(d_.text_.size() / 10 + 4);
        // Holds a member's key from the moment key() reads it until the next turn of the loop
        // knows the node of its value.
        JsonDoc::Slot pending;
        for (;;) {
            // A value is expected here.
            ws();
            if (p_ == end_) return false;
            // The node is added before its content is read, so a container precedes its members
            // and the outermost value is node 0. An index is kept because a reference would break
            // when nodes_ grows.
            auto index = static_cast<uint32_t>(d_.nodes_.size());
            d_.nodes_.emplace_back();
            if (!stack_.empty()) {
                pending.node = index;
                scratch_.push_back(pending);
            }
            char c = *p_;
            // Turns false for a container that has members: its first value must be read before
            // any separator can follow.
            bool finished = true;
            if (c == '{' || c == '[') {
                ++p_;
                bool object = c == '{';
                d_.nodes_[index].type = object ? JsonValue::Type::Object : JsonValue::Type::Array;
                stack_.push_back({index, static_cast<uint32_t>(scratch_.size()), object});
                ws();
                // An empty container has to be closed here, since the top of the loop insists on a
                // value. For the same reason "[1,]" is refused: after the comma, ']' starts no
                // value.
                if (p_ != end_ && *p_ == (object ? '}' : ']')) {
                    ++p_;
                    close();
                } else {
                    if (object && !key(pending)) return false;
                    finished = false;
                }
            } else if (!scalar(index)) {
                return false;
            }
            if (!finished) continue;
            // After a value: separators and closing brackets until the next value or the end.
            for (;;) {
                ws();
                // The library takes a NUL byte for the end of the text, and ignores what follows.
                if (stack_.empty()) return p_ == end_ || *p_ == '\0';
                if (p_ == end_) return false;
                const Frame& f = stack_.back();
                if (*p_ == ',') {
                    ++p_;
                    if (f.object) {
                        ws();
                        if (!key(pending)) return false;
                    }
                    // Leaves the inner loop only; the outer one goes on to read the value after
                    // the comma.
                    break;
                }
                if (*p_ != (f.object ? '}' : ']')) return false;
                ++p_;
                // The closed container is itself a finished value of the one around it, so the
                // inner loop continues. In "[[1]]" the 1 is followed by two closes before the
                // stack is empty.
                close();
            }
        }
    }

private:
    // An open container: its node, and where its members begin in scratch_. Members of containers
    // nested in it lie above its own and are gone again once those close.
    struct Frame {
        uint32_t node;
        uint32_t scratchStart;
        bool object;
    };

    void ws() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    std::string_view keyOf(const JsonDoc::Slot& s) const { return d_.text(s.key, s.keyLength); }

    // Moves the members of the innermost container from the scratch list to the document;
    // an object's keys are sorted (stable, so of a repeated key the last one is kept).
    void close() {
        // For {"b":[1,2],"a":3} the array closes first and puts its two members in slots 0 and 1;
        // the object then gets slots 2 and 3, sorted as a, b. Each container's slots are thus
        // contiguous, which first and count rely on.
        Frame f = stack_.back();
        stack_.pop_back();
        auto from = scratch_.begin() + f.scratchStart;
        auto to = scratch_.end();
        if (f.object && to - from > 1) {
            auto less = [this](const JsonDoc::Slot& a, const JsonDoc::Slot& b) { return keyOf(a) < keyOf(b); };
            // Small objects use an insertion sort. It swaps neighbours only when strictly out of
            // order, so equal keys keep their text order, just as with stable_sort; the step below
            // depends on that.
            if (to - from <= 16) {
                for (auto i = from + 1; i != to; ++i)
                    for (auto j = i; j != from && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
            } else {
                std::stable_sort(from, to, less);
            }
            // Of equal keys, the last stays.
            auto w = from;
            for (auto r = from; r != to; ++r) {
                // Skips an entry whose right neighbour has the same key: a=1, a=2, b=3 becomes
                // a=2, b=3. The skipped value's node stays in nodes_ with no slot pointing at it.
                if (r + 1 != to && keyOf(*r) == keyOf(*(r + 1))) continue;
                *w++ = *r;
            }
            to = w;
        }
        JsonDoc::Node& n = d_.nodes_[f.node];
        n.first = static_cast<uint32_t>(d_.slots_.size());
        n.count = static_cast<uint32_t>(to - from);
        d_.slots_.insert(d_.slots_.end(), from, to);
        // Cuts off this container's members, including leftovers of the duplicate removal, so the
        // enclosing container's members are last again.
        scratch_.resize(f.scratchStart);
    }

    // Expects the cursor on the opening quote, so callers skip white space first. On success it
    // stands just past the colon.
    bool key(JsonDoc::Slot& s) {
        if (p_ == end_ || *p_ != '"') return false;
        if (!string(s.key, s.keyLength)) return false;
        ws();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        return true;
    }

    bool scalar(uint32_t index) {
        // The reference stays good because reading a scalar adds no nodes.
        JsonDoc::Node& n = d_.nodes_[index];
        switch (*p_) {
            case '"':
                n.type = JsonValue::Type::String;
                return string(n.offset, n.count);
            // Type and value are set only once the whole word has matched; the last operand makes
            // the comma expression true.
            case 't': return literal("true", 4) && (n.type = JsonValue::Type::Boolean, n.b = true, true);
            case 'f': return literal("false", 5) && (n.type = JsonValue::Type::Boolean, n.b = false, true);
            // Just steps over the word; the node keeps the type it was created with.
            case 'n': return literal("null", 4);
            default: return number(n);
        }
    }

    // Does not look at what follows the word. "truex" passes here and is refused in run(), where x
    // is neither a separator, a bracket nor the end.
    bool literal(const char* word, std::ptrdiff_t length) {
        if (end_ - p_ < length || std::memcmp(p_, word, static_cast<std::size_t>(length)) != 0) return false;
        p_ += length;
        return true;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // Walks the JSON grammar by hand before converting, because from_chars alone is more lenient:
    // it would take "1." for instance.
    bool number(JsonDoc::Node& n) {
        const char* s = p_;
        bool negative = false, whole = true;
        if (*p_ == '-') {
            negative = true;
            ++p_;
        }
        if (p_ == end_) return false;
        // A zero ends the integer part. In "01" the 1 is left unread, and run() refuses it as no
        // valid separator.
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ != end_ && digit(*p_)) ++p_;
        } else {
            return false;
        }
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !digit(*p_)) return false;
            while (p_ != end_ && digit(*p_)) ++p_;
        }
        // Whole numbers that do not fit 64 bits become floating point, as in the library.
        if (whole && !negative) {
            // Non-negative whole numbers become Unsigned, so 5 and -5 get different types.
            // 18446744073709551615 is still exact; one more fails here and falls through to the
            // double below.
            uint64_t u = 0;
            if (std::from_chars(s, p_, u).ec == std::errc()) {
                n.type = JsonValue::Type::Unsigned;
                n.u = u;
                return true;
            }
        } else if (whole) {
            int64_t i = 0;
            if (std::from_chars(s, p_, i).ec == std::errc()) {
                n.type = JsonValue::Type::Integer;
                n.i = i;
                return true;
            }
        }
        double d = 0;
        auto r = std::from_chars(s, p_, d);
        if (r.ec == std::errc::result_out_of_range) {
            // Very large or very small: read as the library does, with strtod (which takes the
            // locale's decimal point).
            std::string token(s, p_);
            if (const char* point = std::localeconv()->decimal_point; point && *point && *point != '.')
                std::replace(token.begin(), token.end(), '.', *point);
            // 1e400 becomes infinity here and is refused below, while 1e-400 comes out as 0 and is
            // kept.
            d = std::strtod(token.c_str(), nullptr);
        } else if (r.ec != std::errc() || r.ptr != p_) {
            return false;
        }
        // Infinite values are the library's "number overflow" refusal.
        if (!std::isfinite(d)) return false;
        n.type = JsonValue::Type::Float;
        n.d = d;
        return true;
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Reads exactly four hex digits and moves the cursor only on success. "00e9" gives 14 * 16 + 9
    // = 233.
    bool hex4(int& out) {
        if (end_ - p_ < 4) return false;
        out = 0;
        for (int k = 0; k < 4; ++k) {
            int h = hex(p_[k]);
            if (h < 0) return false;
            out = out * 16 + h;
        }
        p_ += 4;
        return true;
    }

    // Checks one UTF-8 sequence starting at p_ (its lead byte >= 0x80) with the ranges of
    // RFC 3629, as the library does, and steps over it.
    bool utf8() {
        auto at = [&](std::ptrdiff_t k) { return static_cast<unsigned char>(p_[k]); };
        auto in = [](unsigned char c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
        unsigned char c = at(0);
        std::ptrdiff_t left = end_ - p_;
        // Leads 0xC0 and 0xC1 are left out because they could only start overlong forms; 0x80 to
        // 0xBF are continuation bytes and cannot lead.
        if (in(c, 0xC2, 0xDF)) {
            if (left < 2 || !in(at(1), 0x80, 0xBF)) return false;
            p_ += 2;
        } else if (c == 0xE0 || in(c, 0xE1, 0xEC) || c == 0xED || in(c, 0xEE, 0xEF)) {
            // The second byte is narrowed for two leads: after 0xE0 it starts at 0xA0, which
            // excludes overlong forms, and after 0xED it ends at 0x9F, which excludes surrogates.
            unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
            if (left < 3 || !in(at(1), lo, hi) || !in(at(2), 0x80, 0xBF)) return false;
            p_ += 3;
        } else if (in(c, 0xF0, 0xF4)) {
            // Likewise 0xF0 needs at least 0x90 to rule out overlong forms, and 0xF4 at most 0x8F
            // to stay within U+10FFFF.
            unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
            if (left < 4 || !in(at(1), lo, hi) || !in(at(2), 0x80, 0xBF) || !in(at(3), 0x80, 0xBF)) return false;
            p_ += 4;
        } else {
            return false;
        }
        return true;
    }

    // A string at p_ (on its opening quote): left in the text when it holds no escape, else
    // decoded into the document's own buffer.
    bool string(uint32_t& offset, uint32_t& length) {
        ++p_;
        const char* s = p_;
        for (;;) {
            if (p_ == end_) return false;
            auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                // The quotes are not part of the range: for "abc" at the very start of the text,
                // offset is 1 and length 3.
                offset = static_cast<uint32_t>(s - begin_);
                length = static_cast<uint32_t>(p_ - s);
                ++p_;
                return true;
            }
            if (c == '\\') break;
            // Control characters must be escaped inside a string, so a raw line break or NUL ends
            // the parse.
            if (c < 0x20) return false;
            if (c < 0x80) {
                ++p_;
            } else if (!utf8()) {
                return false;
            }
        }
        // Escapes: decode the whole string.
        std::string& out = d_.decoded_;
        // All strings with escapes share decoded_, one after another; this one occupies the part
        // from start to the end.
        std::size_t start = out.size();
        // The part before the first backslash has already been checked and is copied whole; the
        // loop goes on from the backslash itself.
        out.append(s, p_);
        for (;;) {
            if (p_ == end_) return false;
            auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                break;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const char* from = p_;
                if (!utf8()) return false;
                out.append(from, p_);
                continue;
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                ++p_;
                continue;
            }
            ++p_;
            if (p_ == end_) return false;
            char e = *p_++;
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    int cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        // A high surrogate must be followed by \u and a low one.
                        int low = 0;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = ((cp - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        // A low surrogate with no high one before it stands for no character.
                        return false;
                    }
                    if (cp < 0x80) {
                        out += static_cast<char>(cp);
                    } else if (cp < 0x800) {
                        out += static_cast<char>(0xC0 | (cp >> 6));
                        out += static_cast<char>(0x80 | (cp & 0x3F));
                    } else if (cp < 0x10000) {
                        out += static_cast<char>(0xE0 | (cp >> 12));
                        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (cp & 0x3F));
                    } else {
                        out += static_cast<char>(0xF0 | (cp >> 18));
                        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (cp & 0x3F));
                    }
                    break;
                }
                default: return false;
            }
        }
        // The flag must be free in these offsets too, so the limit applies to the total of decoded
        // strings.
        if (out.size() >= JsonDoc::kDecoded) return false;
        offset = static_cast<uint32_t>(start) | JsonDoc::kDecoded;
        length = static_cast<uint32_t>(out.size() - start);
        return true;
    }

    JsonDoc& d_;
    const char* begin_;
    const char* p_;
    const char* end_;
    std::vector<Frame> stack_;
    // Members of the containers still open, innermost last; close() moves them to the document's
    // slots.
    std::vector<JsonDoc::Slot> scratch_;
};

Result<JsonDoc> JsonDoc::parse(std::string text) {
    JsonDoc doc;
    doc.text_ = std::move(text);
    // The finished document can be moved out since its nodes hold offsets and indexes, not
    // pointers. A JsonValue does hold a pointer to its document, so take values from the one that
    // stays.
    if (JsonParser(doc).run()) return doc;
    // Refused: the library's verdict, and its message. Should it take the text after all, its
    // own rendering of the value is read instead.
    std::string again;
    try {
        again = nlohmann::json::parse(doc.text_).dump();
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    }
    JsonDoc second;
    second.text_ = std::move(again);
    if (JsonParser(second).run()) return second;
    return fail("[json] the text could not be read");
}

// ---- records: reading -----------------------------------------------------------------------

namespace {

using nlohmann::json;

/// Thrown inside this file only, to leave a deep read at the first wrong value.
struct WrongValue {
    // The complete message, path included; jsonIntoRecord() returns it as it is.
    std::string message;
};

// Tells integers from other numbers, so that 2.5 in an int field reads "expected an integer, got a
// number".
const char* kindOf(const JsonValue& j) {
    switch (j.type()) {
        case JsonValue::Type::Null:
            return "null";
        case JsonValue::Type::Object:
            return "an object";
        case JsonValue::Type::Array:
            return "an array";
        case JsonValue::Type::String:
            return "a string";
        case JsonValue::Type::Boolean:
            return "a bool";
        case JsonValue::Type::Integer:
        case JsonValue::Type::Unsigned:
            return "an integer";
        case JsonValue::Type::Float:
            return "a number";
    }
    return "an unusual value";
}

// A number as JSON writes it, for messages.
std::string numberText(const JsonValue& j) {
    // Unsigned goes first because isInteger() also holds for unsigned values, and int64() would
    // print large ones as negative.
    if (j.isUnsigned()) return json(j.uint64()).dump();
    if (j.isInteger()) return json(j.int64()).dump();
    return json(j.number()).dump();
}

[[noreturn]] void wrong(const std::string& where, const char* expected, const JsonValue& got) {
    throw WrongValue{"\"" + where + "\": expected " + expected + ", got " + kindOf(got)};
}

[[noreturn]] void outOfRange(const std::string& where, const JsonValue& j, const char* kind) {
    throw WrongValue{"\"" + where + "\": " + numberText(j) + " is out of range for " + kind};
}

float toFloat(const std::string& where, const JsonValue& j, const char* expected = "a number") {
    if (!j.isNumber()) wrong(where, expected, j);
    double d = j.number();
    // Checked before the cast, which is undefined for values a float cannot hold. 1e39 is refused,
    // as the largest float is about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) outOfRange(where, j, "a float");
    return static_cast<float>(d);
}

// The member `key` of `obj` when it is there and not null.
bool member(const JsonValue& obj, const char* key, JsonValue& out) {
    // `out` is overwritten whatever the result, so it is worth reading only after true.
    out = obj.find(key);
    return out.valid() && !out.isNull();
}

void readRecord(const RecordType& type, void* record, const JsonValue& obj, const std::string& where);

// The casts below trust the description: `v` must point at the C++ type that t.kind stands for.
// `where` is the path so far, such as items[2].name, and serves the messages only.
void readValue(const TypeDesc& t, void* v, const JsonValue& j, const std::string& where) {
    if (j.isNull()) return;  // keeps what the field holds
    JsonValue m;
    switch (t.kind) {
        case FieldKind::Int: {
            long long n = 0;
            if (j.isInteger()) {
                // Must come before int64(): 18446744073709551615 would turn into -1 there and pass
                // the range test further down.
                if (j.isUnsigned() && j.uint64() > INT_MAX) outOfRange(where, j, "an int");
                n = j.int64();
            } else if (j.isFloat()) {
                double d = j.number();
                // Floats without a fraction are accepted, so 3.0 and 1e3 are good ints while 2.5
                // is refused.
                if (std::trunc(d) != d) wrong(where, "an integer", j);
                if (d < INT_MIN || d > INT_MAX) outOfRange(where, j, "an int");
                n = static_cast<long long>(d);
            } else {
                wrong(where, "an integer", j);
            }
            // Catches signed values such as -3000000000, which the tests above let through.
            if (n < INT_MIN || n > INT_MAX) outOfRange(where, j, "an int");
            *static_cast<int*>(v) = static_cast<int>(n);
            return;
        }
        case FieldKind::Float:
            *static_cast<float*>(v) = toFloat(where, j);
            return;
        case FieldKind::Bool:
            if (!j.isBoolean()) wrong(where, "a bool", j);
            *static_cast<bool*>(v) = j.boolean();
            return;
        case FieldKind::Text:
            if (!j.isString()) wrong(where, "a string", j);
            *static_cast<std::string*>(v) = std::string(j.str());
            return;
        case FieldKind::Vec3: {
            // Components that are absent or null keep their value: {"y":2} changes y alone.
            if (!j.isObject()) wrong(where, "an object with x, y and z", j);
            Vec3& out = *static_cast<Vec3*>(v);
            if (member(j, "x", m)) out.x = toFloat(where + ".x", m);
            if (member(j, "y", m)) out.y = toFloat(where + ".y", m);
            if (member(j, "z", m)) out.z = toFloat(where + ".z", m);
            return;
        }
        case FieldKind::Color: {
            if (!j.isObject()) wrong(where, "an object with r, g, b and a", j);
            Color& out = *static_cast<Color*>(v);
            if (member(j, "r", m)) out.r = toFloat(where + ".r", m);
            if (member(j, "g", m)) out.g = toFloat(where + ".g", m);
            if (member(j, "b", m)) out.b = toFloat(where + ".b", m);
            if (member(j, "a", m)) out.a = toFloat(where + ".a", m);
            return;
        }
        case FieldKind::List: {
            if (!j.isArray()) wrong(where, "an array", j);
            // Every item starts from its type's default, not from what the list held before.
            t.listResize(v, 0);
            t.listResize(v, j.size());
            for (std::size_t i = 0; i < j.size(); ++i)
                readValue(*t.element, t.listAt(v, i), j[i], where + "[" + std::to_string(i) + "]");
            return;
        }
        case FieldKind::Record:
            if (!j.isObject()) wrong(where, "an object", j);
            // Read in place, so fields the object leaves out keep what the record held, unlike a
            // list, which is rebuilt from defaults. The dot makes nested paths like player.name.
            readRecord(*t.record, v, j, where + ".");
            return;
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
        case FieldKind::Binding:
        case FieldKind::Asset:
            return;  // not carried by JSON
    }
}

void readRecord(const RecordType& type, void* record, const JsonValue& obj, const std::string& prefix) {
    // Driven by the registered fields, not by the JSON: unknown keys are ignored and missing ones
    // leave their field untouched.
    for (const FieldInfo& f : type.fields) {
        JsonValue it = obj.find(f.name);
        if (!it.valid()) continue;
        readValue(*f.type, f.address(record), it, prefix + f.name);
    }
}

// ---- records: writing -----------------------------------------------------------------------

/// The float as the shortest decimal that reads back as the same float (0.1f is 0.1, not
/// 0.10000000149011612).
json floatJson(float f) {
    // JSON has no spelling for infinity or NaN. Reading the null back leaves the field as it was.
    if (!std::isfinite(f)) return nullptr;
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    // The library stores doubles and prints their shortest form, so it needs the double nearest to
    // the decimal text rather than a widened float.
    std::from_chars(buf, end, d);
    return d;
}

// Declared ahead because writeValue() and writeRecord() call each other for nested records.
json writeRecord(const RecordType& type, const void* record);

json writeValue(const TypeDesc& t, const void* v) {
    switch (t.kind) {
        case FieldKind::Int:
            return *static_cast<const int*>(v);
        case FieldKind::Float:
            return floatJson(*static_cast<const float*>(v));
        case FieldKind::Bool:
            return *static_cast<const bool*>(v);
        case FieldKind::Text:
            return *static_cast<const std::string*>(v);
        case FieldKind::Vec3: {
            const Vec3& p = *static_cast<const Vec3*>(v);
            return json{{"x", floatJson(p.x)}, {"y", floatJson(p.y)}, {"z", floatJson(p.z)}};
        }
        case FieldKind::Color: {
            const Color& c = *static_cast<const Color*>(v);
            return json{{"r", floatJson(c.r)},
                        {"g", floatJson(c.g)},
                        {"b", floatJson(c.b)},
                        {"a", floatJson(c.a)}};
        }
        case FieldKind::List: {
            // Made an array explicitly so that an empty list is written as [] and not as null.
            json a = json::array();
            // listAt takes a mutable pointer; it only locates the item here.
            void* list = const_cast<void*>(v);
            for (std::size_t i = 0, n = t.listSize(v); i < n; ++i)
                a.push_back(writeValue(*t.element, t.listAt(list, i)));
            return a;
        }
        case FieldKind::Record:
            return writeRecord(*t.record, v);
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
        case FieldKind::Binding:
        case FieldKind::Asset:
            // Record fields of these kinds are filtered out earlier by carried(), but list items
            // are not: a list of two asset values is written as [null,null].
            break;
    }
    return nullptr;
}

// Must name the same kinds that readValue() skips and writeValue() turns into null; a new kind has
// to be placed in all three.
bool carried(FieldKind k) {
    return k != FieldKind::ObjectRef && k != FieldKind::ComponentRef && k != FieldKind::Binding &&
           k != FieldKind::Asset;
}

json writeRecord(const RecordType& type, const void* record) {
    // An explicit object, so a record with no carried fields gives {} instead of null.
    json o = json::object();
    for (const FieldInfo& f : type.fields) {
        if (!carried(f.type->kind)) continue;
        // address() takes a mutable owner; the value is only read.
        o[f.name] = writeValue(*f.type, f.address(const_cast<void*>(record)));
    }
    return o;
}

}  // namespace

namespace detail {

// On failure the record is not rolled back: fields read before the wrong value keep their new
// contents.
Result<void> jsonIntoRecord(std::string_view text, const RecordType& type, void* record) {
    Result<JsonDoc> parsed = JsonDoc::parse(std::string(text));
    if (!parsed) {
        std::string what = parsed.error();
        // "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at ..."
        if (auto close = what.find("] ");
            what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what.erase(0, close + 2);
        // The parser's own fallback text starts with "[json]", so the trimming above leaves it
        // whole.
        return fail("not JSON: " + what);
    }
    const JsonDoc& doc = parsed.value();
    if (!doc.root().isObject())
        return fail(std::string("the document is ") + kindOf(doc.root()) + ", not an object");
    // WrongValue is caught here and nowhere else, so the read helpers must run inside this block.
    try {
        readRecord(type, record, doc.root(), "");
    } catch (const WrongValue& w) {
        return fail(w.message);
    }
    return {};
}

// Keys come out sorted by name, not in registration order, because nlohmann::json keeps objects in
// a sorted map. A negative indent gives a single line.
std::string recordToJson(const RecordType& type, const void* record, int indent) {
    // Texts that are not valid UTF-8 are written with replacement characters instead of
    // throwing.
    return writeRecord(type, record).dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace detail
}  // namespace kd
