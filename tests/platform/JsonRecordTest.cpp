// JSON text mapped onto registered records: defaults kept, unknown keys ignored, refusals that
// leave the record untouched, and the way back.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/scene/JsonRecord.h"

namespace kd {
namespace {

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
    std::vector<int> levels{1, 2};
    std::vector<std::string> tags;
    std::vector<Part> parts;
    Part main;
    Vec3 offset{1, 2, 3};
    Color tint{};
    bool operator==(const Doc&) const = default;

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
    full.parts = {{"rim", 100}, {"none", 7}};
    full.main = {"spoiler", 5};
    full.offset = {0.5f, 2, -1};
    full.tint = {0, 0.5f, 1, 1};

    Doc onlyShow;
    onlyShow.show = true;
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
        d.id = "before";
        d.levels = {9, 9, 9};
        d.parts = {{"kept", 1}};
        const Doc before = d;
        Result<void> r = fromJson(c.json, d);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.errorPart), std::string::npos) << r.error();
        EXPECT_EQ(d, before);
    }
}

TEST(JsonRecordTest, ToJsonWritesEveryFieldAndReadsBackTheSame) {
    Doc d;
    d.show = true;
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
    odd.id = "\xff";
    EXPECT_NE(toJson(odd).find("\"id\":\"\xEF\xBF\xBD\""), std::string::npos);
    EXPECT_NE(toJson(odd, 2).find("\n  \"id\""), std::string::npos);
}

}  // namespace
}  // namespace kd
