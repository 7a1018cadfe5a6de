// Level record files: reading and checking the rows of a mode's file, and the level object one row
// builds in the running scene (its data components, its own children, its placements with their
// overrides).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "levels/CountNumber.h"
#include "levels/DestroyPin.h"
#include "levels/LevelMoney.h"
#include "levels/LevelRecords.h"
#include "modes/AddTime.h"
#include "modes/CarPosition.h"
#include "modes/Checkpoint.h"
#include "modes/point.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Templates.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// The folder comes from a macro fixed at build time, so these tests read the assets in the source
// tree. Editing a shipped level can therefore change the numbers expected below.
fs::path shippedAssets() {
    return fs::path(KESTRALA_SOURCE_DIR) / "assets";
}

// Compares axis by axis within 0.0001, since positions read back from a transform can carry float
// rounding. The checks are EXPECTs, so one call can report all three axes.
void expectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

/// The smaller angle between two headings, degrees.
float angleBetween(float a, float b) {
    // The difference is made positive and brought below 360, then anything over 180 is taken the
    // other way round. So -56.31 against 303.69 differs by 360, which becomes 0, and 359 against 1
    // gives 358, which becomes 2.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

// ---- the shipped files ----------------------------------------------------------------------

class ShippedLevelsTest : public EngineFixture {
protected:
    // load builds its path from the engine's asset folder, so the folder has to be set before a
    // test body asks for a mode by name.
    void SetUp() override { engine().setAssetDir(shippedAssets().string()); }
};

TEST_F(ShippedLevelsTest, TheSampleHoldsThreeRowsAsWritten) {
    // The last argument is the number of rows the caller counts on. Here it matches the file; the
    // same file asked for with 40 is refused further down.
    Result<LevelRecordFile> file = LevelRecords::load(engine(), "sample", 3);
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->mode, "sample");
    ASSERT_EQ(file->rows.size(), 3u);
    // Rows are indexed from 0 while level names count from 1, so rows[1] is the row that
    // levelName(1) calls "level_sample_2".
    const LevelRow& chain = file->rows[1];
    EXPECT_EQ(chain.venue, "TestTrack");
    EXPECT_FLOAT_EQ(chain.time, 45);
    EXPECT_EQ(chain.money, 200);
    EXPECT_EQ(chain.collect, 0);
    EXPECT_FALSE(chain.hasFinish);
    ASSERT_EQ(chain.checkpoints.size(), 3u);
    expectNear(chain.checkpoints[1], {30, 0, 40}, "second checkpoint");
    // Repeats are kept: three bollards give three entries, not one.
    EXPECT_EQ(chain.templates,
              (std::vector<std::string>{"time_pickup", "bollard", "bollard", "bollard"}));
    EXPECT_TRUE(file->rows[0].hasFinish);
    EXPECT_EQ(file->rows[2].collect, 2);
    EXPECT_EQ(file->levelName(1), "level_sample_2");

    // A wrong count fails the whole load although the rows themselves are good, and the message
    // begins with the file's full path.
    Result<LevelRecordFile> wrongCount = LevelRecords::load(engine(), "sample", 40);
    ASSERT_FALSE(wrongCount);
    EXPECT_EQ(wrongCount.error(),
              LevelRecords::path(engine().assetDir(), "sample") + ": 3 levels, expected 40");
}

TEST_F(ShippedLevelsTest, ARowSpawnsInItsVenueWithItsPosesAndOverrides) {
    Result<LevelRecordFile> file = LevelRecords::load(engine(), "sample");
    ASSERT_TRUE(file) << file.error();
    // The venue must be loaded before the objects are counted. Otherwise its own objects would add
    // to the growth checked below, and that check would say nothing about the level.
    ASSERT_TRUE(engine().loadNow(file->rows[1].venue));
    const std::size_t before = scene().objectCount();

    Result<GameObject*> spawned = LevelRecords::spawn(engine(), file.value(), 1);
    ASSERT_TRUE(spawned) << spawned.error();
    GameObject* level = spawned.value();
    EXPECT_EQ(level->name(), "level_sample_2");
    // The level is a root at the origin, so the coordinates written in the row can be compared
    // directly with the world positions of its children. A level that was moved or put under a
    // parent would break the position checks that follow.
    EXPECT_EQ(level->transform().parent(), nullptr);
    expectNear(level->transform().position(), {0, 0, 0}, "level at the origin");
    EXPECT_EQ(level->scene(), &scene());
    EXPECT_GT(scene().objectCount(), before);

    // What the level managers look up when the run starts.
    ASSERT_NE(scene().findObjectOfType<LevelMoney>(), nullptr);
    EXPECT_EQ(scene().findObjectOfType<LevelMoney>()->levelMoney, 200);
    ASSERT_NE(scene().findObjectOfType<DestroyPin>(), nullptr);
    EXPECT_FLOAT_EQ(scene().findObjectOfType<DestroyPin>()->timer, 45);
    // A collect of 0 must leave the component out altogether, not add one that holds 0.
    EXPECT_EQ(scene().findObjectOfType<CountNumber>(true), nullptr)
        << "no collect count in this row";
    // The search covers the scene and not just the level, so this also needs a venue without an
    // object called "finish".
    EXPECT_EQ(scene().find("finish"), nullptr) << "no finish spot in this row";

    GameObject* start = at("level_sample_2/carPos");
    ASSERT_NE(start, nullptr);
    expectNear(start->transform().position(), {0, 0.72f, -60}, "car start");
    // Each position of the chain becomes a child named pt_ and its index from 0, in the order of
    // the row, so the i-th object must stand at the i-th coordinates.
    for (int i = 0; i < 3; ++i) {
        GameObject* pt = at("level_sample_2/checkpoints/pt_" + std::to_string(i));
        ASSERT_NE(pt, nullptr) << i;
        expectNear(pt->transform().position(),
                   file->rows[1].checkpoints[static_cast<std::size_t>(i)], "chain");
    }

    // Placements: copies of the bollard, placed, turned and overridden one by one.
    GameObject* post2 = at("level_sample_2/post_2");
    ASSERT_NE(post2, nullptr);
    expectNear(post2->transform().position(), {36, 0, 43}, "post 2");
    expectNear(post2->transform().eulerAngles(), {0, 30, 0}, "post 2 turned");
    // The posts are copies of one template with different overrides: post_2 gets other paint but
    // not post_3's box size, and post_1 keeps the template's paint. An override that wrote to data
    // shared between copies would show up on a neighbour.
    ASSERT_NE(comp<MeshRenderer>("level_sample_2/post_1/look"), nullptr);
    EXPECT_EQ(comp<MeshRenderer>("level_sample_2/post_1/look")->material->name(), "track_kerb")
        << "the template's own paint";
    EXPECT_EQ(comp<MeshRenderer>("level_sample_2/post_2/look")->material->name(), "track_post");
    EXPECT_EQ(comp<BoxCollider>("level_sample_2/post_3")->size, (Vec3{0.6f, 1.2f, 0.6f}));
    EXPECT_EQ(comp<BoxCollider>("level_sample_2/post_2")->size, (Vec3{0.4f, 1, 0.4f}));
    ASSERT_NE(comp<AddTime>("level_sample_2/clock"), nullptr);
    EXPECT_EQ(comp<AddTime>("level_sample_2/clock")->pos,
              (std::vector<Vec3>{{15, 0, 10}, {-15, 0, 60}, {0, 0, 20}, {10, 0, 70}}));

    // The level object's own gates: one at each position of the chain, numbered in driving
    // order and facing along it; the chain knows its positions and the car's start.
    const float headings[] = {
        26.565f,   // (0, -20) towards (30, 40)
        -56.310f,  // (30, 40) towards (-30, 80)
        -56.310f,  // the last one, away from the one before it
    };
    // Headings are measured from +z towards +x, which is atan2(dx, dz). From (0, -20) to (30, 40)
    // that is atan2(30, 60), or 26.565; from (30, 40) to (-30, 80) it is atan2(-60, 40), or
    // -56.310. The last gate has no next position and keeps the heading of the leg that leads to
    // it.
    for (int i = 0; i < 3; ++i) {
        const std::string gatePath = "level_sample_2/checkpoints/pt_" + std::to_string(i) + "/checkpoint_gate";
        GameObject* g = at(gatePath);
        ASSERT_NE(g, nullptr) << gatePath;
        expectNear(g->transform().position(), file->rows[1].checkpoints[static_cast<std::size_t>(i)], "gate");
        // A transform may give the same direction as 303.69 where the table says -56.310, so the
        // two are compared as angles and not as plain numbers. The tolerance of 0.01 leaves room
        // for the table's three decimals.
        EXPECT_NEAR(angleBetween(g->transform().eulerAngles().y, headings[i]), 0, 1e-2f) << i;
        EXPECT_NE(g->getComponent<point>(), nullptr) << i;
        // Labels count from 1 and object names from 0, so pt_0 carries the gate marked "1".
        EXPECT_EQ(comp<TextMesh>(gatePath + "/label")->text, std::to_string(i + 1));
    }
    Checkpoint* chain = comp<Checkpoint>("level_sample_2");
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->levelTime, 45);
    ASSERT_EQ(chain->pt.size(), 3u);
    // Addresses are compared, because an object outside this copy could have the same name and
    // position and still be the wrong one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(chain->pt[static_cast<std::size_t>(i)].get(),
                  at("level_sample_2/checkpoints/pt_" + std::to_string(i)))
            << "the chain names the copy's own positions";
    EXPECT_EQ(chain->carPos.get(), start);
    // A row with a chain gets a Checkpoint and a row without one gets a CarPosition. Having both
    // would mean two components placing the car.
    EXPECT_EQ(comp<CarPosition>("level_sample_2"), nullptr) << "the chain puts the car at the start";
    // The stored template keeps its own values.
    Result<GameObject*> gate = engine().templates().get("checkpoint_gate");
    // The template is fetched after the gates were numbered 1 to 3. Had those numbers been written
    // to the template and not to the copies, its label could now read "2" or "3".
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate.value()->transform().find("label")->getComponent<TextMesh>()->text, "1");
    // One frame is run with the level in place, so that a component failing in its first update is
    // noticed. Nothing is checked after it.
    step();
}

// The test walks the folder and keeps no list of modes, so a new level file is covered as soon as
// it is added. Each row has to parse, find its venue, build and get through three frames.
TEST_F(ShippedLevelsTest, EveryRowOfEveryShippedFileSpawnsInItsVenueAndRuns) {
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(shippedAssets() / "levels")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        // read takes a path and not a mode name, which suits a file found by walking the folder.
        // No row count is passed, so the file may hold any number of rows above zero.
        Result<LevelRecordFile> file = LevelRecords::read(engine(), entry.path().string());
        ASSERT_TRUE(file) << file.error();
        // With no rows the loop below would check nothing, so an empty shipped file is made a
        // failure of its own.
        EXPECT_FALSE(file->rows.empty());
        for (std::size_t i = 0; i < file->rows.size(); ++i) {
            SCOPED_TRACE(i);
            // Each row in its own venue, run for a few frames (physics included).
            Result<void> venue = engine().loadNow(file->rows[i].venue);
            // The venue goes first because spawn puts the level into the running scene. An ASSERT
            // ends the whole test, so rows and files after the first bad one are not tried in that
            // run.
            ASSERT_TRUE(venue) << venue.error();
            Result<GameObject*> level =
                LevelRecords::spawn(engine(), file.value(), static_cast<int>(i));
            ASSERT_TRUE(level) << level.error();
            // The search by name has to give this very object. A level of the same name left in
            // the scene, or a wrong number in the name, would show here.
            EXPECT_EQ(scene().find(file->levelName(static_cast<int>(i))), level.value());
            step(3);
        }
    }
    // Without this check a folder holding no .json file would let the test pass with nothing
    // looked at.
    EXPECT_GT(files, 0u);
}

// ---- rows made for the test -----------------------------------------------------------------

/// A venue and a small template of the test's own; rows are written around them.
class LevelRecordsTest : public EngineFixture {
protected:
    // The yard has one object without a tag and one tagged Player, the pair the pin test needs. It
    // is also the venue the made rows name, and it must be known before they are parsed, since an
    // unknown venue is refused there.
    void SetUp() override {
        loadScene("yard",
                  R"({"objects": [{"name": "Ground"}, {"name": "Car_0", "tag": "Player"}]})");
        // The cone has something to override on the copy itself, the BoxCollider, and something on
        // a child, the label's text. Its starting values, a size of 1 on each axis and the text
        // "cone", tell an untouched copy from a changed one.
        ASSERT_NE(addTemplate("cone", R"({"objects": [{"name": "cone", "tag": "engel",
            "components": [{"type": "BoxCollider", "size": [1, 1, 1]}],
            "children": [{"name": "label", "components": [{"type": "TextMesh", "text": "cone"}]}]}]})"),
                  nullptr);
        // A row with checkpoints cannot be built without a template of this name. Its label starts
        // as "1", so it is the gates from the second on that show the text being rewritten.
        ASSERT_NE(addTemplate("checkpoint_gate", R"({"objects": [{"name": "checkpoint_gate",
            "components": [{"type": "BoxCollider", "isTrigger": true, "size": [8, 3, 1]}, {"type": "point"}],
            "children": [{"name": "label", "components": [{"type": "TextMesh", "text": "1"}]}]}]})"),
                  nullptr);
    }
    /// A file of the given rows.
    static std::string file(const std::string& rows) { return R"({"levels": [)" + rows + "]}"; }
    /// A good row with one key's text replaced or added.
    static std::string row(const std::string& extra = "") {
        // The extra text goes after the last key, so callers write JSON members without a leading
        // comma: "collect": 3 makes the row end in "money": 120, "collect": 3}. An empty extra
        // adds no comma, since JSON does not allow a trailing one.
        return R"({"venue": "yard", "start": {"position": [1, 0.5, -10], "euler": [0, 90, 0]}, "time": 30,
                   "money": 120)" +
               (extra.empty() ? std::string() : ", " + extra) + "}";
    }
    // "park.json" is the label that error messages start with, and "park" is the mode that level
    // names are made from. The default of -1 leaves the number of rows unchecked.
    Result<LevelRecordFile> parse(const std::string& text, int expectedRows = -1) {
        return LevelRecords::parse(engine(), text, "park.json", "park", expectedRows);
    }
};

TEST_F(LevelRecordsTest, AFullRowBuildsEveryPartOfTheLevelObject) {
    // Two rows are parsed, a plain one at index 0 and one with all the optional parts at index 1.
    // The full one is spawned first; the plain one is built at the end to show which parts stay
    // out.
    Result<LevelRecordFile> f = parse(file(row() + ", " + row(R"("collect": 3, "finish": [4, 0, 8],
        "checkpoints": [[0, 0, 5], [5, 0, 10]],
        "placements": [{"template": "cone", "position": [2, 0, 3], "euler": [0, 45, 0],
                        "overrides": {"label:TextMesh.text": "A", "BoxCollider.size": [2, 2, 2]}},
                       {"name": "other", "template": "cone"}])")),
                                      2);
    ASSERT_TRUE(f) << f.error();
    Result<GameObject*> spawned = LevelRecords::spawn(engine(), f.value(), 1);
    ASSERT_TRUE(spawned) << spawned.error();
    EXPECT_EQ(spawned.value()->name(), "level_park_2");
    EXPECT_EQ(comp<LevelMoney>("level_park_2")->levelMoney, 120);
    ASSERT_NE(comp<CountNumber>("level_park_2"), nullptr);
    EXPECT_EQ(comp<CountNumber>("level_park_2")->countNumber, 3);
    EXPECT_FLOAT_EQ(comp<DestroyPin>("level_park_2/levelTime")->timer, 30);
    expectNear(at("level_park_2/carPos")->transform().position(), {1, 0.5f, -10}, "start");
    expectNear(at("level_park_2/carPos")->transform().eulerAngles(), {0, 90, 0}, "start heading");
    expectNear(scene().find("finish")->transform().position(), {4, 0, 8}, "finish spot");
    expectNear(at("level_park_2/checkpoints/pt_1")->transform().position(), {5, 0, 10}, "chain");
    // The first placement has no name and takes its template's, "cone"; the second is named
    // "other". Both are direct children of the level.
    expectNear(at("level_park_2/cone")->transform().position(), {2, 0, 3}, "placement");
    expectNear(at("level_park_2/cone")->transform().eulerAngles(), {0, 45, 0}, "placement turned");
    EXPECT_EQ(at("level_park_2/cone")->tag(), "engel");
    // In an override key the part before the colon names a child of the copy, and the rest is
    // component and field. "label:TextMesh.text" reaches the label's text, while
    // "BoxCollider.size" has no colon and applies to the copy's root.
    EXPECT_EQ(comp<TextMesh>("level_park_2/cone/label")->text, "A");
    EXPECT_EQ(comp<BoxCollider>("level_park_2/cone")->size, (Vec3{2, 2, 2}));
    EXPECT_EQ(comp<TextMesh>("level_park_2/other/label")->text, "cone");
    EXPECT_EQ(comp<BoxCollider>("level_park_2/other")->size, (Vec3{1, 1, 1}));

    // Row 1 carries only what every row has.
    Result<ObjectTree> plain = LevelRecords::build(engine(), f.value(), 0);
    ASSERT_TRUE(plain) << plain.error();
    GameObject* root = plain->roots.front();
    EXPECT_EQ(root->getComponent<CountNumber>(), nullptr);
    std::vector<std::string> children;
    for (GameObject* c : root->transform().children()) children.push_back(c->name());
    // The list is compared whole and in order, which also proves that a plain row gets no empty
    // "checkpoints" or "finish" child.
    EXPECT_EQ(children, (std::vector<std::string>{"levelTime", "carPos"}));
    // Without a chain the car's start is a CarPosition: the start position and its heading.
    ASSERT_NE(root->getComponent<CarPosition>(), nullptr);
    EXPECT_EQ(root->getComponent<CarPosition>()->carPos, (Vec3{1, 0.5f, -10}));
    // rot is a single angle: from the row's euler [0, 90, 0] it takes the turn about y.
    EXPECT_EQ(root->getComponent<CarPosition>()->rot, 90);
    EXPECT_EQ(root->getComponent<Checkpoint>(), nullptr);
    EXPECT_EQ(comp<CarPosition>("level_park_2"), nullptr) << "a chain starts the car itself";
    ASSERT_NE(comp<Checkpoint>("level_park_2"), nullptr);
    EXPECT_EQ(comp<Checkpoint>("level_park_2")->levelTime, 30);
}

// Every position of a chain gets a gate from the "checkpoint_gate" template, numbered in driving
// order, turned to face along the chain.
TEST_F(LevelRecordsTest, AChainPutsAGateAtEveryPositionFacingAlongIt) {
    // facing has one entry per checkpoint, so its size also serves as the expected length of the
    // chain.
    struct Case {
        const char* comment;
        const char* start;        // the row's start position
        const char* chain;        // its checkpoints
        std::vector<float> facing;  // each gate's heading, degrees
    } cases[] = {
        {"straight ahead along +z", "[0, 0, -10]", "[[0, 0, 0], [0, 0, 20], [0, 0, 40]]", {0, 0, 0}},
        {"a turn to +x, then back towards -z", "[0, 0, -10]", "[[0, 0, 0], [20, 0, 0], [20, 0, -20]]",
         {90, 180, 180}},
        {"towards -x; the last keeps the leg before it", "[0, 0, 0]", "[[0, 0, 10], [-10, 0, 10], [-10, 0, 20]]",
         {270, 0, 0}},
        {"a diagonal ignores height", "[0, 0, 0]", "[[0, 0, 0], [10, 5, 10]]", {45, 45}},
        {"a chain of one faces away from the start", "[10, 0, 0]", "[[0, 0, 0]]", {270}},
        {"a chain of one on the start faces +z", "[0, 0, 0]", "[[0, 0, 0]]", {0}},
    };
    // In the third case the first leg runs from (0, 10) to (-10, 10) and gives 270, the next to
    // (-10, 20) gives 0, and the last gate repeats that 0. The start position matters for a chain
    // of one: from (10, 0) to (0, 0) is 270, and with no distance at all the heading is 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        // The start has no euler here, so the expected headings have to come from positions and
        // not from the car's own turn.
        const std::string text = file(R"({"venue": "yard", "start": {"position": )" + std::string(c.start) +
                                      R"(}, "time": 20.4, "money": 0, "checkpoints": )" + c.chain + "}");
        Result<LevelRecordFile> f = parse(text);
        ASSERT_TRUE(f) << f.error();
        Result<ObjectTree> tree = LevelRecords::build(engine(), f.value(), 0);
        ASSERT_TRUE(tree) << tree.error();
        GameObject* root = tree->roots.front();
        auto* chain = root->getComponent<Checkpoint>();
        ASSERT_NE(chain, nullptr);
        // The row keeps fractions of a second but the chain does not: 20.4 becomes 20. Rounding
        // and cutting off agree for this value.
        EXPECT_EQ(chain->levelTime, 20) << "whole seconds";
        EXPECT_EQ(chain->carPos.get(), root->transform().find("carPos"));
        ASSERT_EQ(chain->pt.size(), c.facing.size());
        for (std::size_t i = 0; i < c.facing.size(); ++i) {
            GameObject* pt = root->transform().find("checkpoints/pt_" + std::to_string(i));
            ASSERT_NE(pt, nullptr) << i;
            EXPECT_EQ(chain->pt[i].get(), pt) << i;
            // The count is settled before child(0) is used, which rules out both a missing gate
            // and a doubled one.
            ASSERT_EQ(pt->transform().childCount(), 1) << "one gate at each position " << i;
            GameObject* gate = pt->transform().child(0);
            EXPECT_EQ(gate->name(), "checkpoint_gate");
            EXPECT_NE(gate->getComponent<point>(), nullptr) << i;
            // The pt object carries the position and the gate sits on it without an offset. Were
            // the coordinates applied to the gate as well, it would stand at twice the distance.
            EXPECT_EQ(gate->transform().localPosition(), (Vec3{0, 0, 0})) << i;
            EXPECT_NEAR(angleBetween(gate->transform().eulerAngles().y, c.facing[i]), 0, 1e-3f) << i;
            // The diagonal case climbs from height 0 to 5. The gate must turn about y alone and
            // stay upright, so the slope may not tilt it.
            EXPECT_NEAR(gate->transform().eulerAngles().x, 0, 1e-3f) << i;
            EXPECT_EQ(gate->transform().find("label")->getComponent<TextMesh>()->text, std::to_string(i + 1));
        }
    }
}

TEST_F(LevelRecordsTest, AChainWithoutItsGateTemplateIsRefusedWhenBuilt) {
    // Clearing the templates that SetUp added creates the case. The row still parses, since it
    // names no template itself; the need for one comes up when the chain is built.
    engine().templates().clear();
    Result<LevelRecordFile> f = parse(file(row(R"("checkpoints": [[0, 0, 5]])")));
    ASSERT_TRUE(f) << f.error();
    Result<GameObject*> spawned = LevelRecords::spawn(engine(), f.value(), 0);
    ASSERT_FALSE(spawned);
    // rfind with a start of 0 can match at the front alone, so this is a starts-with check and the
    // end of the message is left open.
    EXPECT_EQ(spawned.error().rfind("park.json: levels[0].checkpoints: ", 0), 0u) << spawned.error();
    EXPECT_EQ(scene().find("level_park_1"), nullptr);
}

TEST_F(LevelRecordsTest, RowsLeaveOutOptionalKeysWithTheirDefaults) {
    // These four keys are the required ones. A time of 0.5 passes because the rule is above 0, not
    // at least 1, and money may be 0.
    Result<LevelRecordFile> f = parse(
        file(R"({"venue": "yard", "start": {"position": [0, 0, 0]}, "time": 0.5, "money": 0})"));
    ASSERT_TRUE(f) << f.error();
    const LevelRow& r = f->rows[0];
    EXPECT_EQ(r.startEuler, (Vec3{0, 0, 0}));
    EXPECT_EQ(r.collect, 0);
    EXPECT_FALSE(r.hasFinish);
    EXPECT_TRUE(r.checkpoints.empty());
    EXPECT_TRUE(r.templates.empty());
    EXPECT_TRUE(LevelRecords::build(engine(), f.value(), 0));
}

TEST_F(LevelRecordsTest, BadFilesAndRowsAreRefusedNamingFileRowAndField) {
    struct Case {
        const char* comment;
        std::string text;
        std::string message;
        int expectedRows = -1;
    };
    // Some limits come from the types behind the fields: 1e39 and -1e40 lie beyond a float's range
    // of about 3.4e38, and 3000000000 is above the largest 32-bit int, 2147483647. Checkpoints
    // given as [0, 0, 1] do form a list, so the message points at element 0, which is a number and
    // not a position. Where a good row comes first, the message has to name levels[1].
    const Case cases[] = {
        {"not an object", "[]", "park.json: the file must hold a JSON object"},
        {"unknown top key", R"({"levels": [], "level": []})",
         R"(park.json: unknown key "level" (expected "levels"))"},
        {"no list of levels", R"({"levels": {}})",
         "park.json: \"levels\" must be a list of levels"},
        {"row count", file(row() + "," + row()), "park.json: 2 levels, expected 40", 40},
        {"a row not an object", file(row() + ", 3"),
         "park.json: levels[1]: a level must be a JSON object"},
        {"unknown row key", file(row(R"("money2": 3)")),
         R"(park.json: levels[0]: unknown key "money2")"},
        {"no venue", file(R"({"start": {"position": [0, 0, 0]}, "time": 30, "money": 0})"),
         "park.json: levels[0].venue: is required (the scene the level is played in)"},
        {"venue not a text",
         file(R"({"venue": 3, "start": {"position": [0, 0, 0]}, "time": 30, "money": 0})"),
         "park.json: levels[0].venue: must name a scene"},
        {"unknown venue",
         file(R"({"venue": "nowhere", "start": {"position": [0, 0, 0]}, "time": 30, "money": 0})"),
         R"(park.json: levels[0].venue: no scene "nowhere")"},
        {"no start", file(R"({"venue": "yard", "time": 30, "money": 0})"),
         R"(park.json: levels[0].start: is required ({"position": [x, y, z], "euler": [x, y, z]}))"},
        {"start without position",
         file(R"({"venue": "yard", "start": {"euler": [0, 0, 0]}, "time": 30, "money": 0})"),
         "park.json: levels[0].start.position: is required"},
        {"start position too large for a float",
         file(R"({"venue": "yard", "start": {"position": [0, 1e39, 0]}, "time": 30, "money": 0})"),
         "park.json: levels[0].start.position: must be [x, y, z] of finite numbers"},
        {"start euler of two numbers",
         file(
             R"({"venue": "yard", "start": {"position": [0, 0, 0], "euler": [0, 90]}, "time": 30, "money": 0})"),
         "park.json: levels[0].start.euler: must be [x, y, z] of finite numbers"},
        {"unknown start key",
         file(
             R"({"venue": "yard", "start": {"position": [0, 0, 0], "heading": 90}, "time": 30, "money": 0})"),
         R"(park.json: levels[0].start: unknown key "heading")"},
        {"no time", file(R"({"venue": "yard", "start": {"position": [0, 0, 0]}, "money": 0})"),
         "park.json: levels[0].time: is required (seconds)"},
        {"time zero",
         file(R"({"venue": "yard", "start": {"position": [0, 0, 0]}, "time": 0, "money": 0})"),
         "park.json: levels[0].time: must be a number above 0 (seconds)"},
        {"time negative",
         file(R"({"venue": "yard", "start": {"position": [0, 0, 0]}, "time": -5, "money": 0})"),
         "park.json: levels[0].time: must be a number above 0 (seconds)"},
        {"time as text",
         file(R"({"venue": "yard", "start": {"position": [0, 0, 0]}, "time": "60", "money": 0})"),
         "park.json: levels[0].time: must be a number above 0 (seconds)"},
        {"no money", file(R"({"venue": "yard", "start": {"position": [0, 0, 0]}, "time": 30})"),
         "park.json: levels[0].money: is required"},
        {"money negative",
         file(R"({"venue": "yard", "start": {"position": [0, 0, 0]}, "time": 30, "money": -1})"),
         "park.json: levels[0].money: must be a whole number, 0 or more"},
        {"money with a fraction",
         file(R"({"venue": "yard", "start": {"position": [0, 0, 0]}, "time": 30, "money": 1.5})"),
         "park.json: levels[0].money: must be a whole number, 0 or more"},
        {"money beyond an int",
         file(
             R"({"venue": "yard", "start": {"position": [0, 0, 0]}, "time": 30, "money": 3000000000})"),
         "park.json: levels[0].money: must be a whole number, 0 or more"},
        {"collect negative", file(row() + ", " + row(R"("collect": -2)")),
         "park.json: levels[1].collect: must be a whole number, 0 or more"},
        {"finish of two numbers", file(row(R"("finish": [1, 2])")),
         "park.json: levels[0].finish: must be [x, y, z] of finite numbers"},
        {"checkpoints not a list", file(row(R"("checkpoints": [0, 0, 1])")),
         "park.json: levels[0].checkpoints[0]: must be [x, y, z] of finite numbers"},
        {"a bad checkpoint", file(row(R"("checkpoints": [[0, 0, 1], [0, "0", 2]])")),
         "park.json: levels[0].checkpoints[1]: must be [x, y, z] of finite numbers"},
        {"placements not a list", file(row(R"("placements": {"template": "cone"})")),
         R"(park.json: levels[0].placements: must be a list of {"template": name, ...})"},
        {"placement without template",
         file(row(R"("placements": [{"template": "cone"}, {"name": "x"}])")),
         "park.json: levels[0].placements[1].template: is required (a template's name)"},
        {"unknown template", file(row(R"("placements": [{"template": "pylon"}])")),
         R"(park.json: levels[0].placements[0].template: no template "pylon" ()" +
             SceneLoader::templatePath(engine().assetDir(), "pylon") + ": cannot be read)"},
        {"placement position not finite",
         file(row(R"("placements": [{"template": "cone", "position": [0, -1e40, 0]}])")),
         "park.json: levels[0].placements[0].position: must be [x, y, z] of finite numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        Result<LevelRecordFile> r = parse(c.text, c.expectedRows);
        // An accepted text ends the test here, because there would be no error to compare. A wrong
        // message is an EXPECT and lets the remaining cases run.
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.message);
    }
}

TEST_F(LevelRecordsTest, BadPlacementsAreRefusedWhenTheRowIsBuiltAndNothingJoinsTheScene) {
    struct Case {
        const char* comment;
        std::string extra;  // keys added to a good row
        std::string message;
    };
    // These rows parse, and their faults come up when the level is built. An unnamed placement is
    // reported under its template's name, "cone"; a named one under its own, with the child added,
    // as in "c1/label".
    const Case cases[] = {
        {"an override of a missing child",
         R"("placements": [{"template": "cone", "overrides": {"flag:TextMesh.text": "A"}}])",
         R"(park.json: levels[0]: cone: overrides "flag:TextMesh.text": no object "flag" in the copy of template "cone")"},
        {"an override of the wrong kind",
         R"("placements": [{"name": "c1", "template": "cone", "overrides": {"label:TextMesh.text": 3}}])",
         "park.json: levels[0]: c1/label: TextMesh.text: expected a text, got number"},
        {"an unknown field",
         R"("placements": [{"template": "cone", "overrides": {"BoxCollider.sise": [1, 1, 1]}}])",
         "park.json: levels[0]: cone: BoxCollider.sise: no such field on BoxCollider"},
        {"an unknown placement key", R"("placements": [{"template": "cone", "scael": [1, 1, 1]}])",
         R"(park.json: levels[0]: cone: unknown key "scael")"},
        {"a name the level keeps",
         R"("placements": [{"template": "cone"}, {"name": "carPos", "template": "cone"}])",
         R"(park.json: levels[0].placements[1]: "carPos" is a name the level object keeps for its own child)"},
        {"a second finish",
         R"("finish": [0, 0, 1], "placements": [{"name": "finish", "template": "cone"}])",
         R"(park.json: levels[0].placements[0]: "finish" is a name the level object keeps for its own child)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        Result<LevelRecordFile> f = parse(file(row(c.extra)));
        ASSERT_TRUE(f) << f.error();
        // Counted again for each case and after parsing, so the comparison covers the spawn alone.
        const std::size_t before = scene().objectCount();
        Result<GameObject*> r = LevelRecords::spawn(engine(), f.value(), 0);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.message);
        // A higher count would mean that part of a refused level had stayed in the scene. In the
        // case of the kept name "carPos" the first placement is good and the second is refused, so
        // work already done has to be dropped too.
        EXPECT_EQ(scene().objectCount(), before);
    }
}

TEST_F(LevelRecordsTest, AFinishPlacementStandsInForTheRowsFinishSpot) {
    // The row has no "finish" key, so the name is free for a placement, and a search for "finish"
    // then gives that placement. With the key present the same name is refused, as the table above
    // shows.
    Result<LevelRecordFile> f = parse(file(
        row(R"("placements": [{"name": "finish", "template": "cone", "position": [3, 0, 3]}])")));
    ASSERT_TRUE(f) << f.error();
    ASSERT_TRUE(LevelRecords::spawn(engine(), f.value(), 0));
    ASSERT_NE(scene().find("finish"), nullptr);
    expectNear(scene().find("finish")->transform().position(), {3, 0, 3}, "finish placement");
}

TEST_F(LevelRecordsTest, AnIndexOutsideTheFileIsRefused) {
    Result<LevelRecordFile> f = parse(file(row() + "," + row()));
    ASSERT_TRUE(f) << f.error();
    // Two rows have indexes 0 and 1, so -1 lies just before the start and 2 just past the end.
    for (int index : {-1, 2, 40}) {
        SCOPED_TRACE(index);
        Result<GameObject*> r = LevelRecords::spawn(engine(), f.value(), index);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(),
                  "park.json: no level at index " + std::to_string(index) + " (the file has 2)");
    }
}

TEST_F(LevelRecordsTest, ModeNamesAreFileNames) {
    // A mode name becomes part of a path, and "../park" would lead out of the levels folder. The
    // message quotes the name and holds no path, unlike the one for a missing file below.
    for (const char* mode : {"../park", "", "a/b", ".hidden"}) {
        SCOPED_TRACE(mode);
        Result<LevelRecordFile> r = LevelRecords::load(engine(), mode);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), std::string("\"") + mode + "\" is not a mode name");
    }
    // "park" is a proper name, so here the failure is that of the file. This relies on the asset
    // folder in use having no park.json.
    Result<LevelRecordFile> missing = LevelRecords::load(engine(), "park");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              LevelRecords::path(engine().assetDir(), "park") + ": cannot be read");
}

TEST_F(LevelRecordsTest, ThePinGoesWhenThePlayerEntersAndStaysForOthers) {
    Result<LevelRecordFile> f = parse(file(row()));
    ASSERT_TRUE(f) << f.error();
    ASSERT_TRUE(LevelRecords::spawn(engine(), f.value(), 0));
    DestroyPin* pin = comp<DestroyPin>("level_park_1/levelTime");
    ASSERT_NE(pin, nullptr);
    // The handler is called by hand, with no bodies moved into each other, so the outcome depends
    // on the object that enters and not on the physics.
    pin->onTriggerEnter(TriggerContact{at("Ground")});
    // A frame is run before looking, so that a removal put off until later in the frame would have
    // taken effect.
    step();
    ASSERT_NE(at("level_park_1/levelTime"), nullptr) << "untagged objects leave the pin";
    pin->onTriggerEnter(TriggerContact{at("Car_0")});
    step();
    // The object is looked up by path, because the pointer to its pin must not be used once the
    // object is gone.
    EXPECT_EQ(at("level_park_1/levelTime"), nullptr);
    EXPECT_NE(at("level_park_1"), nullptr) << "only the pin's own object goes";
}

}  // namespace
}  // namespace kd::test
