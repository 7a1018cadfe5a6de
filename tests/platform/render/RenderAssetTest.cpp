// Shared render assets: materials by name (one object per name, repainted everywhere at once,
// surviving scene loads), their property tables and data files, named textures, flare styles,
// and the asset field kind through scene data, copies and scripts.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/script/ScriptRunner.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/render/FlareStyle.h"
#include "platform/render/LensFlare.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextureLibrary.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/TempDir.h"

namespace kd::test {
namespace {

/// Holds textures the way the game's lists do ("textures": ["cover_1", ...]).
class TextureHolder : public Component {
public:
    // Named by the data key "main"; the script test starts from "checker" here and later sets
    // "grid".
    TextureRef main;
    std::vector<TextureRef> textures;
    std::vector<MaterialRef> mats;
    // kTwoBoxes gives this field no value, so it stays null after a load. The script test counts
    // on that for its first look at the field.
    MaterialRef material;
};
// The strings registered here are the names used by scene data, by script lines such as
// "TextureHolder.mats[0]" and by load errors. Renaming one means changing the scene text, the
// script lines and the expected messages in this file too. Together the four fields cover a single
// reference and a list for both textures and materials.
KD_COMPONENT(TextureHolder) {
    t.field("material", &TextureHolder::material);
    t.field("main", &TextureHolder::main);
    t.field("textures", &TextureHolder::textures);
    t.field("mats", &TextureHolder::mats);
}

/// True when a log line written at `from` or later contains `part`.
bool logHas(const std::string& part, std::size_t from = 0) {
    const auto& lines = Log::lines();
    // Callers pass a Log::lineCount() taken before the step under test, so the same text logged
    // earlier cannot satisfy the check. When nothing was logged since then, the loop does not run
    // and the answer is false.
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos) return true;
    return false;
}

// The driver a ScriptRunner needs for running frames: it forwards the time step to the engine and
// does nothing else. It keeps a reference, so the engine has to outlive it.
struct FrameOnly : FrameDriver {
    explicit FrameOnly(Engine& e) : engine(e) {}
    void runFrame(double dt) override { engine.frame(dt); }
    Engine& engine;
};

// Material and flare names live in static libraries shared by the whole test process, not in the
// engine. The fixture therefore empties both and defines its own three materials before a test
// body runs; scene data naming "mat", "mat3" or "neon" loads because of this.
class RenderAssetTest : public EngineFixture {
protected:
    RenderAssetTest() {
        MaterialLibrary::clear();
        FlareStyle::clear();
        MaterialLibrary::define("mat");
        MaterialLibrary::define("mat3", ShaderKind::Transparent);
        MaterialLibrary::define("neon", ShaderKind::Additive);
    }
    // Clearing again on the way out keeps repainted materials and test flare styles from reaching
    // tests that run later. Textures are not cleared here, so a test that depends on first use has
    // to clear that library itself.
    ~RenderAssetTest() override {
        MaterialLibrary::clear();
        FlareStyle::clear();
    }
};

// A names its material through the single "material" key and B through the "materials" list, so
// both ways of writing it must lead to the same object. None has an explicit null, and Holder puts
// a null inside a list. A comes first because the script test's MeshRenderer lines act on the
// first renderer found.
const char* kTwoBoxes = R"({"objects": [
  {"name": "A", "components": [{"type": "MeshRenderer", "material": "mat"}]},
  {"name": "B", "components": [{"type": "MeshRenderer", "materials": ["mat", "neon"]}]},
  {"name": "Glass", "components": [{"type": "MeshRenderer", "material": "mat3"}]},
  {"name": "None", "components": [{"type": "MeshRenderer", "material": null}]},
  {"name": "Holder", "components": [{"type": "TextureHolder", "main": "checker",
     "textures": ["checker", "asphalt", null], "mats": ["mat3"]}]}
]})";

TEST_F(RenderAssetTest, AMaterialNamedInDataIsOneSharedObjectRepaintedEverywhereAtOnce) {
    loadScene("show", kTwoBoxes);
    auto* a = comp<MeshRenderer>("A");
    auto* b = comp<MeshRenderer>("B");
    // Both pointers are dereferenced below, so a failed lookup has to end the test here.
    ASSERT_TRUE(a && b);
    ASSERT_EQ(b->drawnMaterials().size(), 2u);
    // This compares addresses, not values: two equal copies of the material would fail.
    EXPECT_EQ(a->sharedMaterial().get(), b->sharedMaterial().get());
    EXPECT_EQ(a->sharedMaterial(), MaterialLibrary::get("mat"));
    EXPECT_EQ(comp<MeshRenderer>("None")->sharedMaterial(), nullptr);

    // The game repaints the body through the library's material; both renderers show it.
    MaterialLibrary::get("mat")->setColor("_Color", Color::fromBytes(200, 10, 20));
    // The colour was set on the library's object and is read back through the renderers, which
    // shows that neither holds a private copy.
    EXPECT_EQ(a->sharedMaterial()->getColor("_Color"), Color::fromBytes(200, 10, 20));
    EXPECT_EQ(b->drawnMaterials()[0]->getColor("_Color"), Color::fromBytes(200, 10, 20));

    // A copy of an object shares its materials; a scene load keeps the paint.
    GameObject* copy = engine().instantiate(*at("A"));
    EXPECT_EQ(copy->getComponent<MeshRenderer>()->sharedMaterial(), a->sharedMaterial());
    // The same scene text is loaded under another name. The component is then looked up afresh,
    // because a and b came from the earlier load.
    loadScene("again", kTwoBoxes);
    EXPECT_EQ(comp<MeshRenderer>("A")->sharedMaterial()->getColor("_Color"), Color::fromBytes(200, 10, 20));

    auto* h = comp<TextureHolder>("Holder");
    // Three entries in the data give three slots, null included, so an index in the list matches
    // its position in the file. The assertion also guards the indexing below.
    ASSERT_EQ(h->textures.size(), 3u);
    EXPECT_EQ(h->main, TextureLibrary::get("checker"));
    EXPECT_EQ(h->textures[0], h->main);  // one texture per name
    EXPECT_EQ(h->textures[1]->name, "asphalt");
    EXPECT_EQ(h->textures[2], nullptr);
    EXPECT_EQ(h->mats[0]->shader(), ShaderKind::Transparent);
}

// A bad asset name fails the load as a whole, and the message leads to the exact spot: file,
// object, component, field and, for a list, the index. In ["mat", 3] the wrong entry is the
// second, so the message says materials[1].
TEST_F(RenderAssetTest, UnknownOrMistypedAssetNamesRefuseTheSceneNamingFileObjectAndField) {
    struct Case {
        const char* component;
        const char* message;
    } cases[] = {
        {R"({"type": "MeshRenderer", "material": "matt"})",
         "bad.json: Car: MeshRenderer.material: no material named \"matt\""},
        {R"({"type": "MeshRenderer", "materials": ["mat", 3]})",
         "bad.json: Car: MeshRenderer.materials[1]: expected an asset's name or null, got number"},
        {R"({"type": "TextureHolder", "textures": ["checker", "nope"]})",
         "bad.json: Car: TextureHolder.textures[1]: no texture named \"nope\""},
        {R"({"type": "LensFlare", "flare": "head_12"})",
         "bad.json: Car: LensFlare.flare: no flare style named \"head_12\""},
        {R"({"type": "MeshRenderer", "material": "../../etc/passwd"})",
         "bad.json: Car: MeshRenderer.material: no material named \"../../etc/passwd\""},
    };
    for (const Case& c : cases) {
        // The case's component is wrapped into a scene with one object, Car. The scene is named
        // "bad" on each pass, which is why the expected messages start with "bad.json: Car:".
        addScene("bad", std::string(R"({"objects": [{"name": "Car", "components": [)") + c.component + "]}]}");
        // A refused load comes back as a failed Result. The assertion stops the test if the load
        // succeeded, so error() is read only when there is an error.
        Result<void> r = engine().loadNow("bad");
        ASSERT_FALSE(r) << c.component;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << r.error();
    }
}

TEST_F(RenderAssetTest, ScriptsPrintSetAndCompareAssetFieldsByName) {
    loadScene("show", kTwoBoxes);
    FrameOnly driver(engine());
    std::ostringstream out, err;
    ScriptRunner runner(engine(), driver, out, err);
    // The status tells two kinds of failure apart: 1 is an expectation that did not hold, 2 is a
    // line that could not be carried out, such as one naming an unknown material.
    struct Case {
        const char* line;
        int status;
    } cases[] = {
        {"expect field MeshRenderer.material mat", 0},  // the first renderer: A
        {"expect field TextureHolder.mats \"[mat3]\"", 0},
        {"expect field TextureHolder.material null", 0},
        {"set field TextureHolder.material mat3", 0},
        {"expect field TextureHolder.material mat3", 0},
        {"set field TextureHolder.mats[0] null", 0},
        {"expect field TextureHolder.mats \"[null]\"", 0},
        {"expect field TextureHolder.textures \"[checker, asphalt, null]\"", 0},
        {"set field TextureHolder.main grid", 0},
        {"expect field TextureHolder.main grid", 0},
        {"expect field TextureHolder.main checker", 1},  // a wrong expectation fails
        {"set field MeshRenderer.material nosuch", 2},  // an unknown name is refused
    };
    // The lines run in order on one scene, so later rows depend on earlier ones. For example, main
    // is loaded as "checker" and then set to "grid"; expecting "grid" gives 0, and expecting
    // "checker" after that gives 1. Reordering the rows changes the results.
    for (const Case& c : cases) EXPECT_EQ(runner.runLine(c.line).status, c.status) << c.line;
    // The fields are read directly as well, so the test does not rest on the script's own printing
    // and comparing.
    EXPECT_EQ(comp<TextureHolder>("Holder")->material, MaterialLibrary::get("mat3"));
    EXPECT_EQ(comp<TextureHolder>("Holder")->mats[0], nullptr);
    // The refused "nosuch" line must leave the old material in place rather than a null.
    EXPECT_EQ(comp<MeshRenderer>("A")->sharedMaterial(), MaterialLibrary::get("mat"));  // unchanged
    EXPECT_EQ(comp<TextureHolder>("Holder")->main, TextureLibrary::get("grid"));
}

TEST_F(RenderAssetTest, EachShaderKindHasItsOwnPropertiesAndRefusesOthers) {
    struct Row {
        ShaderKind kind;
        const char* property;
        bool has;
    } rows[] = {
        {ShaderKind::Opaque, "_Color", true},          {ShaderKind::Opaque, "_MainTex", true},
        {ShaderKind::Opaque, "_TintColor", false},     {ShaderKind::Transparent, "_Color", true},
        {ShaderKind::Transparent, "_Glossiness", true}, {ShaderKind::Additive, "_TintColor", true},
        {ShaderKind::Additive, "_MainTex", true},      {ShaderKind::Additive, "_Color", false},
        {ShaderKind::Unlit, "_Color", true},           {ShaderKind::Unlit, "_Bogus", false},
    };
    // A fresh material per row, so the answer depends on the shader kind alone and not on values
    // set earlier.
    for (const Row& r : rows) {
        Material m("m", r.kind);
        EXPECT_EQ(m.hasProperty(r.property), r.has) << shaderKindName(r.kind) << " " << r.property;
    }

    // The neon glow takes "_TintColor"; "_Color" on it is a data mistake: warned, ignored.
    Material neon("neon", ShaderKind::Additive);
    neon.setColor("_TintColor", {0, 1, 0, 1});
    // Taken after the accepted "_TintColor" write, so that the refused writes below can be shown
    // to leave the version alone.
    std::uint64_t v = neon.version();
    std::size_t before = Log::lineCount();
    neon.setColor("_Color", {1, 0, 0, 1});
    neon.setColor("_Color", {1, 0, 0, 1});
    EXPECT_EQ(neon.version(), v);
    // Two refused calls, one log line: code that sets the wrong property each frame must not flood
    // the log.
    EXPECT_EQ(Log::lineCount(), before + 1);  // warned once, not every frame
    EXPECT_TRUE(logHas("material neon (additive): setColor \"_Color\": no such property", before));
    // On an additive material mainColor() gives "_TintColor", and the refused red has not replaced
    // the green.
    EXPECT_EQ(neon.mainColor(), (Color{0, 1, 0, 1}));

    // Textures: set, replaced by null (a cover removed); switching kind keeps shared values.
    Material body("mat");
    body.setTexture("_MainTex", TextureLibrary::get("checker"));
    EXPECT_EQ(body.mainTexture(), TextureLibrary::get("checker"));
    body.setColor("_Color", {0.2f, 0.3f, 0.4f, 1});
    // Opaque and transparent both have "_Color", so the value set before the switch has to be
    // readable after it.
    body.setShader(ShaderKind::Transparent);
    EXPECT_EQ(body.getColor("_Color"), (Color{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_TRUE(body.transparent());
    body.setTexture("_MainTex", nullptr);
    EXPECT_EQ(body.mainTexture(), nullptr);
}

// "_Reflect" turns on the mirrored surroundings (paint's clear coat, chrome, glass): read from the
// file, off when missing, and a value that is not a number in 0..1 is warned with the file and the
// key and leaves the surface as it was.
TEST_F(RenderAssetTest, TheReflectionOfAMaterialIsReadFromItsFile) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "materials");
    // Has to come before the first get(), since material files are looked for in "materials" under
    // this directory.
    engine().setAssetDir(dir.path().string());
    // Each row has its own name because the library reads a file once per name; a repeated name
    // would return the earlier row's material and ignore the new text.
    struct Case {
        const char* name;
        const char* text;
        float reflect;         // what the material ends with
        const char* warning;   // after "<file>: ", or null for none
    } cases[] = {
        {"coat", R"({"_Color": [1, 0, 0, 1], "_Reflect": 0.06})", 0.06f, nullptr},
        {"mirror", R"({"_Reflect": 1})", 1.0f, nullptr},
        {"window", R"({"shader": "transparent", "_Reflect": 0.1})", 0.1f, nullptr},
        {"plain", R"({"_Color": [1, 0, 0, 1]})", 0.0f, nullptr},
        {"word", R"({"_Reflect": "shiny"})", 0.0f, "_Reflect: expected a number from 0 to 1, got \"shiny\""},
        {"above", R"({"_Reflect": 1.5})", 0.0f, "_Reflect: expected a number from 0 to 1, got 1.5"},
        {"below", R"({"_Reflect": -0.2})", 0.0f, "_Reflect: expected a number from 0 to 1, got -0.2"},
        {"glowing", R"({"shader": "additive", "_Reflect": 0.5})", 0.0f,
         "_Reflect: no such property on a additive material"},
    };
    for (const Case& c : cases) {
        // The stream is a temporary destroyed at the end of this statement, which flushes and
        // closes the file before get() reads it.
        std::ofstream(dir.path() / "materials" / (std::string(c.name) + ".json")) << c.text;
        const std::size_t before = Log::lineCount();
        MaterialRef m = MaterialLibrary::get(c.name);
        ASSERT_TRUE(m) << c.name;
        // An out-of-range number in a file is dropped, not clamped: 1.5 ends as 0, not 1.
        EXPECT_FLOAT_EQ(m->reflectivity(), c.reflect) << c.name;
        const std::string file = (dir.path() / "materials" / (std::string(c.name) + ".json")).string();
        // Rows without a warning demand an unchanged line count, so a stray message for a valid
        // file fails the test too.
        if (c.warning)
            EXPECT_TRUE(logHas(file + ": " + c.warning, before)) << c.name;
        else
            EXPECT_EQ(Log::lineCount(), before) << c.name << ": no warning";
    }
    // Set by code, it is clamped where it is drawn.
    Material m("m");
    EXPECT_FLOAT_EQ(m.reflectivity(), 0.0f);
    // Unlike a value from a file, one set by code is accepted and limited when read: 3 comes back
    // as 1.
    m.setFloat("_Reflect", 3.0f);
    EXPECT_FLOAT_EQ(m.reflectivity(), 1.0f);
}

TEST_F(RenderAssetTest, MaterialFilesAreReadOnceWithBadValuesWarnedAndDefaulted) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "materials");
    // Writes materials/<name>.json. The stream closes when the statement ends, so the text is
    // complete on disk before the lookups below.
    auto write = [&](const char* name, const char* text) {
        std::ofstream(dir.path() / "materials" / (std::string(name) + ".json")) << text;
    };
    write("glass", R"({"shader": "transparent", "_Color": [0.1, 0.2, 0.3, 0.5], "_Glossiness": 0.9})");
    write("paint", R"({"_Color": "#ff000080", "_MainTex": "checker"})");
    write("broken", R"({"shader": "chrome", "_Color": "red", "_Glossiness": "high", "_TintColor": [1, 1, 1],
                        "_MainTex": "no_such_texture"})");
    write("notjson", "[1, 2");
    engine().setAssetDir(dir.path().string());

    MaterialRef glass = MaterialLibrary::get("glass");
    ASSERT_TRUE(glass);
    EXPECT_EQ(glass->shader(), ShaderKind::Transparent);
    EXPECT_EQ(glass->getColor("_Color"), (Color{0.1f, 0.2f, 0.3f, 0.5f}));
    EXPECT_FLOAT_EQ(glass->smoothness(), 0.9f);
    // The same pointer comes back, so a change made through one reference is seen by the other
    // holders.
    EXPECT_EQ(MaterialLibrary::get("glass"), glass);  // read once, then shared

    MaterialRef paint = MaterialLibrary::get("paint");
    ASSERT_TRUE(paint);
    // The eight-digit form carries alpha last: in "#ff000080" the final 80 is hexadecimal for 128.
    EXPECT_EQ(paint->getColor("_Color"), Color::fromBytes(255, 0, 0, 128));
    EXPECT_EQ(paint->mainTexture(), TextureLibrary::get("checker"));

    std::size_t before = Log::lineCount();
    MaterialRef broken = MaterialLibrary::get("broken");
    ASSERT_TRUE(broken);  // bad values fall back, the material still exists
    // Each wrong value falls back by itself: the unknown shader to opaque, the colour to white,
    // the smoothness to 0.3 and the texture to none.
    EXPECT_EQ(broken->shader(), ShaderKind::Opaque);
    EXPECT_EQ(broken->getColor("_Color"), (Color{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(broken->smoothness(), 0.3f);
    EXPECT_EQ(broken->mainTexture(), nullptr);
    std::string file = (dir.path() / "materials" / "broken.json").string();
    // The entries are the beginnings of the messages, matched as substrings, so the wording after
    // them may change without breaking this test. One file yields a warning for each bad key; the
    // first does not hide the rest.
    for (const std::string& w : {file + ": shader: expected opaque", file + ": _Color: expected a colour",
                                 file + ": _Glossiness: expected a number",
                                 file + ": _TintColor: no such property on a opaque material",
                                 file + ": _MainTex: expected a texture's name"})
        EXPECT_TRUE(logHas(w, before)) << w;

    before = Log::lineCount();
    EXPECT_EQ(MaterialLibrary::get("notjson"), nullptr);
    EXPECT_EQ(MaterialLibrary::get("absent"), nullptr);
    EXPECT_EQ(MaterialLibrary::get("absent"), nullptr);
    // This path leads to glass.json, which exists and was loaded above, so the null shows that the
    // name itself is refused and not that a file was not found.
    EXPECT_EQ(MaterialLibrary::get("../materials/glass"), nullptr);  // a name, never a path
    EXPECT_TRUE(logHas("a material must be a JSON object", before));
    // Four lookups, three lines: one for "notjson", one for "absent" although it is asked for
    // twice, and one for the path.
    EXPECT_EQ(Log::lineCount(), before + 3);  // one warning per name
}

TEST_F(RenderAssetTest, TexturesAreMadeOnFirstUseAndSharedByName) {
    // Drops textures made by earlier tests, so that first use really happens within this one.
    TextureLibrary::clear();
    // The counter outlives this test: the generator stays registered for later ones.
    auto made = std::make_shared<int>(0);
    TextureLibrary::registerGenerator("test_tex_1", [made] {
        ++*made;
        return Texture::solid(8, 4, 10, 20, 30);
    });
    // Registering a generator must not run it; the counter moves at the first get().
    EXPECT_EQ(*made, 0);
    TextureRef a = TextureLibrary::get("test_tex_1");
    TextureRef b = TextureLibrary::get("test_tex_1");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    // Two lookups, one run of the generator: the second is served from the library.
    EXPECT_EQ(*made, 1);
    // The generator sets no name, so the library must have put the requested one on the texture.
    EXPECT_EQ(a->name, "test_tex_1");
    EXPECT_EQ(TextureLibrary::get("test_tex_2"), nullptr);

    // Render targets: any "rt_" name is an empty picture a camera fills.
    TextureRef rt = TextureLibrary::get("rt_mirror");
    ASSERT_TRUE(rt);
    EXPECT_TRUE(rt->empty());
    EXPECT_EQ(TextureLibrary::get("rt_mirror"), rt);
    EXPECT_NE(TextureLibrary::get("rt_other"), rt);
    // The prefix alone does not name a render target.
    EXPECT_EQ(TextureLibrary::get("rt_"), nullptr);

    // Every built-in texture is a well-formed picture.
    for (const char* n : {"white", "checker", "grid", "floor", "asphalt", "plate_blank", "glow", "ring",
                          "streak", "hex", "star", "blob"}) {
        TextureRef t = TextureLibrary::get(n);
        ASSERT_TRUE(t) << n;
        EXPECT_FALSE(t->empty()) << n;
        // Four bytes per pixel, so an 8 by 4 picture holds 128. The cast makes the multiplication
        // run in size_t instead of int.
        EXPECT_EQ(t->rgba.size(), static_cast<std::size_t>(t->width) * t->height * 4) << n;
    }
    // A glow is bright in the middle and clear at its edge.
    TextureRef glow = TextureLibrary::get("glow");
    // Rows are stored one after another and alpha is the fourth byte of a pixel. In a picture 64
    // wide, (32, 32) would be at (32 * 64 + 32) * 4 + 3 = 8323.
    auto alpha = [&](int x, int y) { return glow->rgba[(static_cast<std::size_t>(y) * glow->width + x) * 4 + 3]; };
    EXPECT_GT(alpha(32, 32), 200);
    EXPECT_EQ(alpha(0, 0), 0);
}

TEST_F(RenderAssetTest, FlareStylesMadeByCodeReadFromDataAndSetByName) {
    // A style made by code, named in data like any other.
    FlareStyle::addBuiltIns({"assettest_lamp"}, [](const std::string&) {
        auto s = std::make_shared<FlareStyle>();
        s->elements.push_back(FlareElement{TextureLibrary::get("star"), 0.4f, 0, {1, 1, 1, 1}});
        return s;
    });

    // The text mixes one good element, one with two wrong values and one that is not an object, to
    // show that parsing goes on past each mistake.
    Result<FlareRef> r = FlareStyle::parse("custom", R"({"brightness": 2, "elements": [
        {"texture": "ring", "size": 0.3, "offset": 1.5, "color": "#ff8000"},
        {"texture": "nope", "size": "big"}, 7]})", "custom.json");
    ASSERT_TRUE(r);
    FlareRef f = r.value();
    EXPECT_FLOAT_EQ(f->brightness, 2);
    // Three entries leave two elements: a wrong value inside an object is replaced by a default,
    // but an entry that is no object is left out.
    ASSERT_EQ(f->elements.size(), 2u);  // the number is skipped
    EXPECT_EQ(f->elements[0].texture, TextureLibrary::get("ring"));
    EXPECT_FLOAT_EQ(f->elements[0].offset, 1.5f);
    EXPECT_EQ(f->elements[0].color, Color::fromBytes(255, 128, 0));
    EXPECT_EQ(f->elements[1].texture, TextureLibrary::get("glow"));  // the fallback
    EXPECT_FLOAT_EQ(f->elements[1].size, 0.2f);
    EXPECT_TRUE(logHas("custom.json: elements[1].texture: no texture"));
    EXPECT_TRUE(logHas("custom.json: elements[1].size: expected a number"));
    EXPECT_TRUE(logHas("custom.json: elements[2]: expected an object"));
    // Text that is not JSON at all fails the parse, unlike the wrong values above, which are
    // warned about and replaced.
    EXPECT_FALSE(FlareStyle::parse("x", "nope", "x.json"));

    // Must come before the scene load, which resolves flare names and refuses a scene that has an
    // unknown one.
    FlareStyle::add(f);
    loadScene("lamps", R"({"objects": [{"name": "L", "components": [{"type": "LensFlare", "flare": "custom"}]},
                                        {"name": "R", "components": [{"type": "LensFlare", "flare": "assettest_lamp"}]}]})");
    EXPECT_EQ(comp<LensFlare>("L")->flare, f);
    // The maker above sets no name, so the name seen here was supplied when the style was created
    // through addBuiltIns.
    EXPECT_EQ(comp<LensFlare>("R")->flare->name, "assettest_lamp");
    EXPECT_EQ(comp<LensFlare>("R")->flare->elements.at(0).texture, TextureLibrary::get("star"));
}

}  // namespace
}  // namespace kd::test
