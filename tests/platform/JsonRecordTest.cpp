// JSON text mapped onto registered records: defaults kept, unknown keys ignored, refusals that
// leave the record untouched, and the way back.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/scene/JsonRecord.h"

namespace kd {
namespace {

// Two layers are tested here: fromJson and toJson, which map text onto structs that list their
// fields in reflect, and the JsonDoc parser beneath JsonValue, which is held to nlohmann-json.
// Part and Doc are sample records with a defaulted operator==, so one comparison covers a whole
// record after a read. For the parser, agree runs both readers on one text and hands accepted
// documents to same, which walks the two trees together. Hand-written rows and randomly damaged
// scene files both go through agree, while the very deep nest is checked by a loop instead.
struct Part {
    std::string name = "none";
    int price = 5;
    bool operator==(const Part&) const = default;
    static void reflect(RecordBuilder<Part>& b) {
        b.field("name", &Part::name).field("price", &Part::price);
    }
};

/// A promotion-like document with one of every carried kind.
struct Doc {
    bool show = false;
    std::string id;
    int amount = 0;
    float scale = 1.5f;
    // The default is deliberately not empty: a missing key must leave 1 and 2 here, while an
    // explicit [] must clear them, and an empty default could not tell the two apart.
    std::vector<int> levels{1, 2};
    std::vector<std::string> tags;
    std::vector<Part> parts;
    Part main;
    Vec3 offset{1, 2, 3};
    Color tint{};
    bool operator==(const Doc&) const = default;

    // The key text given here is what the JSON must spell exactly. A member left out of this list
    // would be neither read nor written, though operator== would still compare it.
    static void reflect(RecordBuilder<Doc>& b) {
        b.field("show", &Doc::show)
            .field("id", &Doc::id)
            .field("amount", &Doc::amount)
            .field("scale", &Doc::scale)
            .field("levels", &Doc::levels)
            .field("tags", &Doc::tags)
            .field("parts", &Doc::parts)
            .field("main", &Doc::main)
            .field("offset", &Doc::offset)
            .field("tint", &Doc::tint);
    }
};

TEST(JsonRecordTest, KeysFillFieldsMissingOnesKeepDefaultsUnknownOnesAreIgnored) {
    struct Case {
        const char* what;
        const char* json;
        Doc want;
    };
    Doc full;
    full.show = true;
    full.id = "promo \"7\" é";
    full.amount = -250;
    full.scale = 0.25f;
    full.levels = {3};
    full.tags = {"a", "b"};
    // The second item gives a price and no name, so its name comes from Part's own default,
    // "none". List items start from a fresh Part, not from the item before.
    full.parts = {{"rim", 100}, {"none", 7}};
    full.main = {"spoiler", 5};
    // The JSON gives x and z but no y, so y stays at Doc's default of 2: a nested value is merged
    // part by part, not replaced whole.
    full.offset = {0.5f, 2, -1};
    full.tint = {0, 0.5f, 1, 1};

    // Expected by several rows, among them the one with unknown keys. There "Show" holds 5, which
    // a bool field would refuse, so the row passes only if key names are matched by exact case.
    Doc onlyShow;
    onlyShow.show = true;
    // Kinds are judged by value where nothing is lost: 100.0 is whole and fits an int, and 2 fits
    // a float. A fraction such as 2.5 for an int is refused in the next test.
    Doc integralFloat;
    integralFloat.amount = 100;
    integralFloat.scale = 2;
    Doc emptyLists;
    emptyLists.levels = {};

    const Case cases[] = {
        {"every key", R"({"show": true, "id": "promo \"7\" \u00e9", "amount": -250, "scale": 0.25,
           "levels": [3], "tags": ["a", "b"], "parts": [{"name": "rim", "price": 100}, {"price": 7}],
           "main": {"name": "spoiler"}, "offset": {"x": 0.5, "z": -1}, "tint": {"r": 0, "g": 0.5}})",
         full},
        {"empty object keeps every default", "{}", Doc{}},
        {"one key", R"({"show": true})", onlyShow},
        {"unknown keys of any kind",
         R"({"show": true, "extra": [1, {"x": null}], "Show": 5, "": 1})", onlyShow},
        {"null keeps the default", R"({"show": true, "id": null, "levels": null, "main": null})",
         onlyShow},
        {"whole numbers as ints and floats", R"({"amount": 100.0, "scale": 2})", integralFloat},
        {"an empty list replaces the default list", R"({"levels": []})", emptyLists},
        {"white space and a byte-order mark", "\xEF\xBB\xBF \n {\"show\" : true} \n", onlyShow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc d;
        Result<void> r = fromJson(c.json, d);
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(d, c.want) << toJson(d);
    }
}

// Refusal is all or nothing. In the first wrong-kind row "show" is bad but "id" is a valid "x",
// and in the list row the first item is fine; neither may reach the record.
TEST(JsonRecordTest, ARefusedDocumentLeavesTheRecordExactlyAsItWas) {
    struct Case {
        const char* what;
        std::string json;
        const char* errorPart;
    };
    const Case cases[] = {
        // Not an object.
        {"array", R"([{"show": true}])", "is an array, not an object"},
        {"number", "42", "is an integer, not an object"},
        {"string", R"("show")", "is a string, not an object"},
        {"null", "null", "is null, not an object"},
        {"bool", "true", "is a bool, not an object"},
        {"broken text", R"({"show": true)", "not JSON"},
        {"empty text", "", "not JSON"},
        {"two documents", R"({"show": true} {})", "not JSON"},
        {"not UTF-8", "{\"id\": \"\xff\"}", "not JSON"},
        // Wrong kinds, named by where they are.
        {"bool as a string", R"({"show": "true", "id": "x"})",
         "\"show\": expected a bool, got a string"},
        {"bool as a number", R"({"show": 1})", "\"show\": expected a bool, got an integer"},
        {"text as a number", R"({"id": 7})", "\"id\": expected a string, got an integer"},
        {"int as a fraction", R"({"amount": 2.5})",
         "\"amount\": expected an integer, got a number"},
        {"int as a string", R"({"amount": "100"})", "\"amount\": expected an integer"},
        {"int too large", R"({"amount": 2147483648})", "out of range for an int"},
        {"int too small", R"({"amount": -2147483649})", "out of range for an int"},
        {"int far too large", R"({"amount": 1e300})", "out of range for an int"},
        {"float too large", R"({"scale": 1e300})", "out of range for a float"},
        {"list as a single value", R"({"levels": 3})", "\"levels\": expected an array"},
        {"wrong item in a list", R"({"levels": [1, "two"]})", "\"levels[1]\": expected an integer"},
        {"wrong kind inside a nested record", R"({"parts": [{"price": true}]})",
         "\"parts[0].price\""},
        {"record as a list", R"({"main": []})", "\"main\": expected an object"},
        {"vector part", R"({"offset": {"y": "up"}})", "\"offset.y\": expected a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc d;
        // These values differ from Doc's defaults, so the comparison at the end catches a reset to
        // defaults as well as a half-finished write.
        d.id = "before";
        d.levels = {9, 9, 9};
        d.parts = {{"kept", 1}};
        const Doc before = d;
        Result<void> r = fromJson(c.json, d);
        ASSERT_FALSE(r);
        // Just a part of the message is matched, but for nested values that part includes the
        // path, as in parts[0].price, so a wrong location fails too.
        EXPECT_NE(r.error().find(c.errorPart), std::string::npos) << r.error();
        EXPECT_EQ(d, before);
    }
}

TEST(JsonRecordTest, ToJsonWritesEveryFieldAndReadsBackTheSame) {
    Doc d;
    d.show = true;
    // The line break and the quotes have to be escaped on the way out, or the text could not be
    // read back.
    d.id = "x\n\"y\"";
    d.amount = INT_MIN;
    d.scale = 0.1f;
    d.tags = {"one"};
    d.parts = {{"rim", 3}};
    const std::string text = toJson(d);
    // Floats in their shortest form, not as the double nearest the float.
    EXPECT_NE(text.find("\"scale\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"amount\":-2147483648"), std::string::npos) << text;
    Doc back;
    ASSERT_TRUE(fromJson(text, back));
    EXPECT_EQ(back, d);

    // Texts that are not UTF-8 do not stop the writing.
    Doc odd;
    // A lone 0xFF byte can't occur in UTF-8. It is written as U+FFFD, the bytes EF BF BD, so such
    // a text does not come back as it was.
    odd.id = "\xff";
    EXPECT_NE(toJson(odd).find("\"id\":\"\xEF\xBF\xBD\""), std::string::npos);
    EXPECT_NE(toJson(odd, 2).find("\n  \"id\""), std::string::npos);
}

// ---- the document ------------------------------------------------------------------------------
// The scene reader's JSON document must read exactly what nlohmann-json reads, with the same
// values, and refuse exactly what it refuses, with its message word for word: scene files were
// read with that library before, and their messages name its findings.


using json = nlohmann::json;

// Same shape, same kinds of number, same values, keys in the same order.
::testing::AssertionResult same(const JsonValue& v, const json& j, const std::string& at = "$") {
    auto differ = [&](const std::string& what) { return ::testing::AssertionFailure() << at << ": " << what; };
    if (std::string(v.typeName()) != j.type_name()) return differ(std::string(v.typeName()) + " vs " + j.type_name());
    // The library calls all its numbers "number", so the type name can't tell the kinds apart. Its
    // is_number_integer is also true for unsigned values, so isInteger has to be true for 7 as
    // well as for -7.
    if (v.isUnsigned() != j.is_number_unsigned() || v.isInteger() != j.is_number_integer() ||
        v.isFloat() != j.is_number_float())
        return differ("another kind of number");
    switch (v.type()) {
        case JsonValue::Type::Null: break;
        case JsonValue::Type::Boolean:
            if (v.boolean() != j.get<bool>()) return differ("boolean");
            break;
        case JsonValue::Type::String:
            if (v.str() != j.get<std::string>()) return differ("text");
            break;
        case JsonValue::Type::Integer:
            if (v.int64() != j.get<int64_t>()) return differ("integer");
            break;
        case JsonValue::Type::Unsigned:
            if (v.uint64() != j.get<uint64_t>()) return differ("unsigned");
            break;
        case JsonValue::Type::Float: {
            double a = v.number(), b = j.get<double>();
            // Compared byte by byte because == treats -0.0 and 0.0 as equal, and a lost sign would
            // go unnoticed.
            if (std::memcmp(&a, &b, sizeof a) != 0) return differ("float " + std::to_string(a) + " vs " + std::to_string(b));
            // The library narrows its stored double to a float. Rounding the text straight to a
            // float can differ in the last bit, so float32 has to match the narrowed value.
            if (v.float32() != j.get<float>()) return differ("float as float");
            break;
        }
        case JsonValue::Type::Array:
            if (v.size() != j.size()) return differ("array size");
            for (std::size_t i = 0; i < v.size(); ++i)
                if (auto r = same(v[i], j[i], at + "[" + std::to_string(i) + "]"); !r) return r;
            break;
        case JsonValue::Type::Object: {
            if (v.size() != j.size()) return differ("object size");
            // The library keeps object members in a map sorted by key, so walking by position
            // demands the same order: "b", "a", "c" must come out as a, b, c. A repeated key
            // counts once with its last value, so {"a": 1, "a": 2} has size 1 and holds 2.
            std::size_t i = 0;
            for (auto& [k, x] : j.items()) {
                if (v.keyAt(i) != k) return differ("key " + std::string(v.keyAt(i)) + " vs " + k);
                // Members are reached in two ways, by name here and by position below, and both
                // must work.
                JsonValue found = v.find(k);
                if (!found.valid()) return differ("find " + k);
                if (auto r = same(v[i], x, at + "." + k); !r) return r;
                ++i;
            }
            if (v.find("\x01no such key").valid()) return differ("found a missing key");
            break;
        }
    }
    return ::testing::AssertionSuccess();
}

// Both readers on one text: both accept with the same document, or both refuse with the same
// message.
::testing::AssertionResult agree(const std::string& text) {
    json expected;
    std::string message;
    bool accepted = true;
    // json::exception is the common base of the library's syntax errors and of the range error it
    // throws for 1e400, so both count as refusals.
    try {
        expected = json::parse(text);
    } catch (const json::exception& e) {
        accepted = false;
        message = e.what();
    }
    Result<JsonDoc> doc = JsonDoc::parse(text);
    if (doc.ok() != accepted)
        return ::testing::AssertionFailure() << (accepted ? "refused what the library reads" : "read what the library refuses: " + message);
    if (!accepted) {
        // The whole message is compared, including the position it reports, so a reader that stops
        // one byte later fails here.
        if (doc.error() != message) return ::testing::AssertionFailure() << doc.error() << " vs " << message;
        return ::testing::AssertionSuccess();
    }
    return same(doc.value().root(), expected);
}

TEST(JsonDoc, ReadsAndRefusesWhatTheLibraryDoes) {
    // The rows are std::string, not char pointers, so that two of them can carry a NUL byte with
    // an explicit length. Number rows sit on both sides of a limit: 18446744073709551615 is the
    // largest unsigned 64-bit value, and one more has to become a float.
    const std::vector<std::string> rows = {
        // numbers: kinds, limits, what a number may not look like
        "0", "-0", "7", "-7", "1.5", "-0.0", "1E2", "1e+2", "2.5e-3", "18446744073709551615",
        "18446744073709551616", "-9223372036854775808", "-9223372036854775809", "123456789012345678901234567890",
        "1e-400", "4.9e-324", "2.2250738585072011e-308", "1.7976931348623157e308", "0.1", "16777217",
        "9007199254740993", "1e400", "-1e400", "01", "1.", ".5", "-", "+1", "1e", "1e+", "0x10", "1.5.2", "--1",
        // literals
        "true", "false", "null", "nul", "tru", "True", "truex", "[true false]",
        // strings: escapes, code points, surrogates, bad bytes
        R"("plain")", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u00e9\u4e2d\u0000x")", R"("\ud83d\ude00")",
        R"("\ud83d")", R"("\ude00")", R"("\ud83dx")", R"("\ud83d\u0041")", R"("\u12")", R"("\uzzzz")", R"("\x")",
        "\"caf\xc3\xa9\"", "\"\xe2\x82\xac\"", "\"\xf0\x9f\x98\x80\"", "\"\xc0\x80\"", "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"", "\"\xe2\x82\"", "\"\xff\"", "\"\x80\"", "\"tab\there\"", "\"\x7f\"", "\"open",
        "\"a\\\"", "\"\xc3\xa9\\n\"",
        // objects and arrays: order, repeats, commas, nesting
        R"({"b": 1, "a": 2, "c": {"z": [], "y": {}}})", R"({"a": 1, "a": 2})", R"({"a": 1, "b": 0, "a": [3]})",
        R"({"B": 1, "a": 2, "_": 3, "\u00e9": 4, "": 5})", R"([1, [2, [3, [4]]], {}])", "[]", "{}", "[1,]",
        "[,1]", R"({"a":1,})", R"({"a" 1})", R"({1: 2})", "[1 2]", "{\"a\": }", "[", "]", "{", "}", "[1]]",
        R"({"k": "v"} {"k": "v"})",
        // the text around the value
        "", "   ", " \t\r\n[1] \n", "\xef\xbb\xbf[1]", "\xef\xbb[1]", "[1] x", std::string("[1]\0x", 4),
        std::string("[1,\0 2]", 7), "/* c */ 1", "[1] // c",
    };
    for (const std::string& text : rows) EXPECT_TRUE(agree(text)) << "text: " << text;

    // Many members (sorted by more than the short-list path) and a deep nest.
    std::string wide = "{";
    // 257 is prime and does not divide 7919, so the first 257 members get distinct keys in
    // scrambled order and the last 43 repeat earlier ones. Member 257 is "k0" again, so k0 must
    // end up as 257, not 0.
    for (int i = 0; i < 300; ++i) wide += (i ? ", \"k" : "\"k") + std::to_string((i * 7919) % 257) + "\": " + std::to_string(i);
    EXPECT_TRUE(agree(wide + "}"));
    // One closing bracket short: both readers must refuse with the same message. The balanced text
    // after it is accepted and sends same a thousand levels down.
    EXPECT_TRUE(agree(std::string(1000, '[') + std::string(999, ']')));
    EXPECT_TRUE(agree(std::string(1000, '[') + std::string(1000, ']')));

    // Nested far deeper than any walk could recurse: read without recursion, every level there.
    const int depth = 100000;
    // (A NUL byte ends the text for the library; what follows it is ignored.)
    Result<JsonDoc> deep = JsonDoc::parse(std::string(depth, '[') + "7" + std::string(depth, ']') + std::string("\0]x", 3));
    ASSERT_TRUE(deep) << deep.error();
    JsonValue v = deep.value().root();
    // Steps down by replacing v with its only child, so the check itself needs no recursion
    // either.
    for (int i = 0; i < depth; ++i) {
        ASSERT_TRUE(v.isArray() && v.size() == 1) << "level " << i;
        v = v[0];
    }
    EXPECT_TRUE(v.isUnsigned() && v.uint64() == 7);
    // Running out of input at this depth must give an ordinary error. Here it is matched by a
    // fixed phrase, not against the library.
    Result<JsonDoc> cut = JsonDoc::parse(std::string(depth, '[') + std::string(depth - 1, ']'));
    ASSERT_FALSE(cut);
    EXPECT_NE(cut.error().find("unexpected end of input"), std::string::npos) << cut.error();
}

std::string readAsset(const std::string& rel) {
    // Opened as binary so the bytes arrive unchanged. A file that can't be opened gives an empty
    // string, which the caller has to check for.
    std::ifstream in(std::filesystem::path(KESTRALA_SOURCE_DIR) / "assets" / rel, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(JsonDoc, AgreesWithTheLibraryOnDamagedSceneFiles) {
    // Mostly characters with a meaning in JSON, so that edits often land near valid syntax, plus a
    // control character, the two halves of é and a byte that is never UTF-8.
    static const std::string alphabet = "{}[]\":,.-+0123456789eEtrufalsn #/\\ab\x01\xc3\xa9\xff";
    const std::vector<std::string> files = {readAsset("scenes/sandbox_script.json"), readAsset("scenes/sandbox_ui.json")};
    // A fixed seed repeats the same damage on each run, so a reported round can be found again.
    Random::seed(20261223);
    int refused = 0, read = 0;
    for (const std::string& original : files) {
        ASSERT_FALSE(original.empty());
        EXPECT_TRUE(agree(original));
        for (int round = 0; round < 1500; ++round) {
            std::string s = original;
            for (int edits = Random::range(1, 3); edits > 0; --edits) {
                auto at = static_cast<std::size_t>(Random::range(0, static_cast<int>(s.size()) - 1));
                char c = alphabet[static_cast<std::size_t>(Random::range(0, static_cast<int>(alphabet.size()) - 1))];
                switch (Random::range(0, 3)) {
                    // erase stops at the end of the string by itself, so a count reaching past the
                    // end is fine.
                    case 0: s.erase(at, static_cast<std::size_t>(Random::range(1, 4))); break;
                    case 1: s.insert(at, 1, c); break;
                    case 2: s[at] = c; break;
                    // Cuts the text off at a random place. With at equal to 0 nothing is left, and
                    // the check below then ends the edits, since the next one needs a position
                    // inside the string.
                    default: s.resize(at);
                }
                if (s.empty()) break;
            }
            ::testing::AssertionResult r = agree(s);
            EXPECT_TRUE(r) << "round " << round << ": " << s.substr(0, 200);
            // The first disagreement ends the test, which keeps one fault from printing thousands
            // of texts.
            if (!r) return;
            (JsonDoc::parse(s).ok() ? read : refused)++;
        }
    }
    // Guards the test itself: of the 3000 damaged texts, enough must fall on each side, or the
    // agreement would say little about either accepting or refusing.
    EXPECT_GT(refused, 500);
    EXPECT_GT(read, 100);
}

TEST(JsonDoc, ADocumentMovedKeepsItsTexts) {
    // Short texts live inside the string object itself; the values must follow a move.
    Result<JsonDoc> doc = JsonDoc::parse(R"({"a":"b\n"})");
    ASSERT_TRUE(doc) << doc.error();
    JsonDoc moved = std::move(doc.value());
    // Moving into a document that already exists uses move assignment, where the line before used
    // move construction. Both have to keep the values readable.
    JsonDoc again;
    again = std::move(moved);
    ASSERT_EQ(again.root().size(), 1u);
    EXPECT_EQ(again.root().keyAt(0), "a");
    EXPECT_EQ(again.root().find("a").str(), "b\n");
}

}  // namespace
}  // namespace kd
