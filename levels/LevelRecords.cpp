/*
 * Turns a mode's JSON record file into checked rows, and a row into the object tree of a level.
 * load, read and parse end in readDocument, which gives up at the first bad row; survey runs the
 * same RowReader but goes on and stores a message per row. build assembles the tree outside the
 * scene, and spawn instantiates it. Rows hold handles into the parsed document, so each result has
 * to carry that document along with them.
 */
#include "levels/LevelRecords.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "levels/CountNumber.h"
#include "levels/DestroyPin.h"
#include "levels/LevelMoney.h"
#include "modes/CarPosition.h"
#include "modes/Checkpoint.h"
#include "platform/core/Engine.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Templates.h"

using kd::JsonValue;
using kd::Result;
using kd::Vec3;

namespace {

// The level object's own children; a placement may not take these names.
constexpr const char* kTimeChild = "levelTime";
constexpr const char* kStartChild = "carPos";
constexpr const char* kFinishChild = "finish";
constexpr const char* kChainChild = "checkpoints";
// Stands at every position of a checkpoint chain.
constexpr const char* kGateTemplate = "checkpoint_gate";

/// Degrees about the vertical axis that face from `from` towards `to` (0 faces +z, 90 faces +x);
/// 0 when they stand on one spot.
float headingTowards(Vec3 from, Vec3 to) {
    // Height is left out, so a slope between the two points does not change the heading.
    const float dx = to.x - from.x, dz = to.z - from.z;
    // Squared length: points closer than 0.1 mm count as one spot, where a direction would be
    // noise.
    if (dx * dx + dz * dz < 1e-8f) return 0;
    // dx goes first, so the angle counts from +z: a target 5 m along +x gives atan2(5, 0) = 90
    // degrees, one 5 m along -z gives 180.
    return std::atan2(dx, dz) * 57.2957795f;
}

// A value such as 1e300 is finite as a double but does not fit a float, so the range is tested
// before narrowing.
bool finiteFloat(double d) {
    return std::isfinite(d) && std::fabs(d) <= FLT_MAX;
}

/// [x, y, z] of finite numbers.
bool readVec(const JsonValue& v, Vec3& out) {
    if (!v.isArray() || v.size() != 3) return false;
    float f[3];
    for (std::size_t i = 0; i < 3; ++i) {
        JsonValue x = v[i];
        if (!x.isNumber() || !finiteFloat(x.number())) return false;
        f[i] = x.float32();
    }
    // Written once all three numbers have passed, so a failed read leaves `out` as it was.
    out = {f[0], f[1], f[2]};
    return true;
}

/// A whole number from 0 to INT_MAX.
bool readCount(const JsonValue& v, int& out) {
    if (!v.isInteger()) return false;
    // The signed and unsigned forms need separate tests: -1 has to be caught in the signed one,
    // and 3000000000 is too large in both.
    if (v.isUnsigned() ? v.uint64() > static_cast<uint64_t>(INT_MAX)
                       : (v.int64() < 0 || v.int64() > INT_MAX))
        return false;
    out = static_cast<int>(v.int64());
    return true;
}

// Checks one row at a time and fills a LevelRow, asking the engine whether scenes and templates
// exist. The label is held by reference, so the caller's string must outlive the reader.
class RowReader {
public:
    RowReader(kd::Engine& engine, const std::string& label) : engine_(engine), label_(label) {}

    // Walks the keys as written instead of looking up the known ones, so a misspelt key is refused
    // by name. After a failure `out` keeps what was read before the bad key; survey returns such
    // half-filled rows.
    Result<void> row(const JsonValue& j, std::size_t index, LevelRow& out) {
        at_ = "levels[" + std::to_string(index) + "]";
        if (!j.isObject()) return bad("", "a level must be a JSON object");
        // Needed because a default looks like a real value: a row without "money" would otherwise
        // pass as one that pays 0.
        bool venue = false, start = false, time = false, money = false;
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string_view key = j.keyAt(i);
            JsonValue v = j[i];
            if (key == "comment") continue;
            if (key == "venue") {
                if (!v.isString()) return bad(".venue", "must name a scene");
                out.venue.assign(v.str());
                if (!engine_.sceneExists(out.venue))
                    return bad(".venue", "no scene \"" + out.venue + "\"");
                venue = true;
            } else if (key == "start") {
                if (auto r = startPose(v, out); !r) return r;
                start = true;
            } else if (key == "time") {
                // The double is range-checked first; the comparison with 0 is then made on the
                // float that gets stored.
                if (!v.isNumber() || !finiteFloat(v.number()) || v.float32() <= 0)
                    return bad(".time", "must be a number above 0 (seconds)");
                out.time = v.float32();
                time = true;
            } else if (key == "money") {
                if (!readCount(v, out.money))
                    return bad(".money", "must be a whole number, 0 or more");
                money = true;
            } else if (key == "collect") {
                // Optional: without the key collect stays 0, and build treats that like a written
                // 0.
                if (!readCount(v, out.collect))
                    return bad(".collect", "must be a whole number, 0 or more");
            } else if (key == "finish") {
                if (!readVec(v, out.finish))
                    return bad(".finish", "must be [x, y, z] of finite numbers");
                // A flag of its own, since [0, 0, 0] is a valid finish spot.
                out.hasFinish = true;
            } else if (key == "checkpoints") {
                if (!v.isArray()) return bad(".checkpoints", "must be a list of [x, y, z]");
                // Sized first so that readVec can fill the slots in place. An empty list is
                // accepted and builds the same level as no list.
                out.checkpoints.resize(v.size());
                for (std::size_t k = 0; k < v.size(); ++k)
                    if (!readVec(v[k], out.checkpoints[k]))
                        return bad(".checkpoints[" + std::to_string(k) + "]",
                                   "must be [x, y, z] of finite numbers");
            } else if (key == "placements") {
                if (auto r = placements(v, out); !r) return r;
            } else {
                return bad("", "unknown key \"" + std::string(key) + "\"");
            }
        }
        // Keys may come in any order, so what is missing can be judged only after the loop. A row
        // that lacks several reports the first one tested here.
        if (!venue) return bad(".venue", "is required (the scene the level is played in)");
        if (!start)
            return bad(".start", "is required ({\"position\": [x, y, z], \"euler\": [x, y, z]})");
        if (!time) return bad(".time", "is required (seconds)");
        if (!money) return bad(".money", "is required");
        return {};
    }

private:
    // `field` brings its own leading dot, or is empty when the message concerns the row as a
    // whole.
    Result<void> bad(const std::string& field, const std::string& message) {
        return kd::fail(label_ + ": " + at_ + field + ": " + message);
    }

    // "euler" may be left out; startEuler then keeps the value the row came with.
    Result<void> startPose(const JsonValue& v, LevelRow& out) {
        if (!v.isObject())
            return bad(".start", "must be {\"position\": [x, y, z], \"euler\": [x, y, z]}");
        bool position = false;
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::string_view key = v.keyAt(i);
            if (key == "position") {
                if (!readVec(v[i], out.startPosition))
                    return bad(".start.position", "must be [x, y, z] of finite numbers");
                position = true;
            } else if (key == "euler") {
                if (!readVec(v[i], out.startEuler))
                    return bad(".start.euler", "must be [x, y, z] of finite numbers");
            } else {
                return bad(".start", "unknown key \"" + std::string(key) + "\"");
            }
        }
        if (!position) return bad(".start.position", "is required");
        return {};
    }

    // Tests the list's shape, the template names and the two pose keys. Other keys pass unread
    // here and are left to buildObjects.
    Result<void> placements(const JsonValue& v, LevelRow& out) {
        if (!v.isArray()) return bad(".placements", "must be a list of {\"template\": name, ...}");
        out.placements = v;
        out.templates.reserve(v.size());
        for (std::size_t k = 0; k < v.size(); ++k) {
            const std::string field = ".placements[" + std::to_string(k) + "]";
            JsonValue p = v[k];
            if (!p.isObject()) return bad(field, "must be {\"template\": name, ...}");
            JsonValue t = p.find("template");
            if (!t.valid() || !t.isString())
                return bad(field + ".template", "is required (a template's name)");
            std::string name(t.str());
            // Resolving the template now makes an unknown name fail on reading, not when the level
            // is built.
            if (Result<kd::GameObject*> g = engine_.templates().get(name); !g)
                return bad(field + ".template", g.error());
            for (const char* key : {"position", "euler"}) {
                // The vector is read just to test it; build works from the stored JSON.
                Vec3 unused;
                if (JsonValue pose = p.find(key); pose.valid() && !readVec(pose, unused))
                    return bad(field + "." + key, "must be [x, y, z] of finite numbers");
            }
            out.templates.push_back(std::move(name));
        }
        return {};
    }

    kd::Engine& engine_;
    const std::string& label_;
    // Place of the current row, such as "levels[2]"; row() sets it before anything can fail, and
    // bad() reads it.
    std::string at_;
};

/// The file's top: an object holding the list of levels (and a comment).
Result<JsonValue> levelList(const kd::SceneDocument& doc, const std::string& label) {
    JsonValue root = kd::SceneLoader::root(doc);
    if (!root.isObject()) return kd::fail(label + ": the file must hold a JSON object");
    // Runs before the lookup below, so a misspelt "levels" is reported by the name that was
    // written.
    for (std::size_t i = 0; i < root.size(); ++i) {
        std::string_view k = root.keyAt(i);
        if (k != "levels" && k != "comment")
            return kd::fail(label + ": unknown key \"" + std::string(k) +
                            "\" (expected \"levels\")");
    }
    JsonValue levels = root.find("levels");
    if (!levels.valid() || !levels.isArray())
        return kd::fail(label + ": \"levels\" must be a list of levels");
    return levels;
}

Result<LevelRecordFile> readDocument(kd::Engine& engine, kd::SceneDocumentRef doc,
                                     const std::string& label, const std::string& mode,
                                     int expectedRows) {
    // Repeats load's test because read takes the mode from a file name and parse from its caller.
    if (!kd::SceneLoader::isSafeName(mode))
        return kd::fail(label + ": \"" + mode + "\" is not a mode name");
    Result<JsonValue> list = levelList(*doc, label);
    if (!list) return kd::fail(list.error());
    JsonValue levels = list.value();
    // A negative count switches the test off; checking the sign first keeps -1 from being cast to
    // a huge size.
    if (expectedRows >= 0 && levels.size() != static_cast<std::size_t>(expectedRows))
        return kd::fail(label + ": " + std::to_string(levels.size()) + " levels, expected " +
                        std::to_string(expectedRows));
    LevelRecordFile file;
    file.path = label;
    file.mode = mode;
    file.rows.resize(levels.size());
    RowReader reader(engine, label);
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (Result<void> r = reader.row(levels[i], i, file.rows[i]); !r) return kd::fail(r.error());
    // The rows' placements refer to this document, so it must live as long as they are used.
    file.document = std::move(doc);
    return file;
}

}  // namespace

// Does not check the index; build does so before it calls this.
std::string LevelRecordFile::levelName(int index) const {
    return "level_" + mode + "_" + std::to_string(index + 1);
}

std::string LevelRecords::path(const std::string& assetDir, const std::string& mode) {
    return assetDir + "/levels/" + mode + ".json";
}

Result<LevelRecordFile> LevelRecords::load(kd::Engine& engine, const std::string& mode,
                                           int expectedRows) {
    // Tested before the name becomes part of a path; readDocument's test would come after the file
    // had been opened.
    if (!kd::SceneLoader::isSafeName(mode)) return kd::fail("\"" + mode + "\" is not a mode name");
    return read(engine, path(engine.assetDir(), mode), expectedRows);
}

Result<LevelRecordFile> LevelRecords::read(kd::Engine& engine, const std::string& filePath,
                                           int expectedRows) {
    Result<kd::SceneDocumentRef> doc = kd::SceneLoader::loadDocument(filePath);
    if (!doc) return kd::fail(doc.error());
    return readDocument(engine, std::move(doc.value()), filePath,
                        std::filesystem::path(filePath).stem().string(), expectedRows);
}

Result<LevelRecordFile> LevelRecords::parse(kd::Engine& engine, std::string text,
                                            const std::string& label, const std::string& mode,
                                            int expectedRows) {
    Result<kd::SceneDocumentRef> doc = kd::SceneLoader::parseDocument(std::move(text), label);
    if (!doc) return kd::fail(doc.error());
    return readDocument(engine, std::move(doc.value()), label, mode, expectedRows);
}

// A failure at any step drops the unfinished tree and returns just the message.
Result<kd::ObjectTree> LevelRecords::build(kd::Engine& engine, const LevelRecordFile& file,
                                           int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= file.rows.size())
        return kd::fail(file.path + ": no level at index " + std::to_string(index) +
                        " (the file has " + std::to_string(file.rows.size()) + ")");
    const LevelRow& row = file.rows[static_cast<std::size_t>(index)];
    const std::string at = file.path + ": levels[" + std::to_string(index) + "]";

    kd::ObjectTree tree;
    kd::GameObject* root = tree.create(file.levelName(index));
    root->addComponent<LevelMoney>()->levelMoney = row.money;
    // No component is added for 0, so its absence marks a level without a hit count.
    if (row.collect > 0) root->addComponent<CountNumber>()->countNumber = row.collect;
    tree.create(kTimeChild, root)->addComponent<DestroyPin>()->timer = row.time;
    kd::GameObject* start = tree.create(kStartChild, root);
    start->transform().setLocalPosition(row.startPosition);
    start->transform().setLocalEulerAngles(row.startEuler);
    if (row.hasFinish) tree.create(kFinishChild, root)->transform().setLocalPosition(row.finish);
    if (!row.checkpoints.empty()) {
        // The gate template is looked up here and not on reading, so a row that loaded well can
        // still fail at this point.
        Result<kd::GameObject*> gate = engine.templates().get(kGateTemplate);
        if (!gate) return kd::fail(at + ".checkpoints: " + gate.error());
        auto* chain = root->addComponent<Checkpoint>();
        // Whole seconds: a time of 90.6 gives 91 here, while the DestroyPin above keeps 90.6.
        chain->levelTime = static_cast<int>(std::lround(row.time));
        chain->carPos = start;
        kd::GameObject* holder = tree.create(kChainChild, root);
        const std::vector<Vec3>& spots = row.checkpoints;
        for (std::size_t i = 0; i < spots.size(); ++i) {
            kd::GameObject* pt = tree.create("pt_" + std::to_string(i), holder);
            pt->transform().setLocalPosition(spots[i]);
            // Appended in driving order, so entry i is the object "pt_i".
            chain->pt.emplace_back(pt);
            // Each gate faces along the chain: towards the next position, the last one away
            // from the one before it, a chain of one away from the start.
            float heading = headingTowards(row.startPosition, spots[i]);
            // For spots (0,0,0), (0,0,10), (10,0,10) the first gate gets 0, the second 90, and the
            // last, with no next spot, repeats the 90 of the leg that led to it. The start's
            // heading survives only in a chain of one.
            if (i + 1 < spots.size())
                heading = headingTowards(spots[i], spots[i + 1]);
            else if (i > 0)
                heading = headingTowards(spots[i - 1], spots[i]);
            // Each position needs its own copy, as heading and label differ from gate to gate.
            kd::ObjectTree copy = engine.templates().copy(*gate.value());
            kd::GameObject* g = copy.roots.front();
            // The position sits on the "pt_" parent, so the gate's own offset is cleared; its
            // rotation is replaced as well.
            g->transform().setLocalPosition({0, 0, 0});
            g->transform().setLocalEulerAngles({0, heading, 0});
            // Label and text are optional in the template. Numbers shown count from 1, so "pt_0"
            // reads "1".
            if (kd::GameObject* label = g->transform().find("label"))
                if (auto* text = label->getComponent<kd::TextMesh>())
                    text->text = std::to_string(i + 1);
            tree.merge(std::move(copy), pt);
        }
    } else {
        // Without a chain the start pose also goes into this component, with the turn about y
        // alone, in whole degrees: 89.6 becomes 90.
        auto* place = root->addComponent<CarPosition>();
        place->carPos = row.startPosition;
        place->rot = static_cast<int>(std::lround(row.startEuler.y));
    }

    // The handle is not valid when the row has no "placements" key.
    if (row.placements.valid()) {
        Result<kd::ObjectTree> placed =
            kd::SceneLoader::buildObjects(engine, row.placements, "placements", at);
        if (!placed) return kd::fail(placed.error());
        for (std::size_t i = 0; i < placed->roots.size(); ++i) {
            const std::string& name = placed->roots[i]->name();
            // A second child of the same name would make lookups by name ambiguous. "finish" is
            // free when the row gives no finish spot, so a placement may then supply it;
            // "checkpoints" stays reserved even without a chain. Only the placements' top objects
            // are compared.
            bool taken = name == kTimeChild || name == kStartChild || name == kChainChild ||
                         (name == kFinishChild && row.hasFinish);
            if (taken)
                return kd::fail(at + ".placements[" + std::to_string(i) + "]: \"" + name +
                                "\" is a name the level object keeps for its own child");
        }
        tree.merge(std::move(placed.value()), root);
    }
    return tree;
}

Result<kd::GameObject*> LevelRecords::spawn(kd::Engine& engine, const LevelRecordFile& file,
                                            int index) {
    Result<kd::ObjectTree> tree = build(engine, file, index);
    if (!tree) return kd::fail(tree.error());
    // Everything else hangs below the first root, so instantiating that one brings the whole
    // level.
    return engine.instantiate(*tree->roots.front(), Vec3{0, 0, 0}, kd::Quat::identity());
}

// Trouble with the file as a whole goes into `error` and returns without rows; trouble in one row
// goes into its slot of rowErrors.
LevelRecordSurvey LevelRecords::survey(kd::Engine& engine, const std::string& mode) {
    LevelRecordSurvey out;
    if (!kd::SceneLoader::isSafeName(mode)) {
        out.error = "\"" + mode + "\" is not a mode name";
        return out;
    }
    // Set before loading, so a file that cannot be read still has its path in the result.
    out.path = path(engine.assetDir(), mode);
    Result<kd::SceneDocumentRef> doc = kd::SceneLoader::loadDocument(out.path);
    if (!doc) {
        out.error = doc.error();
        return out;
    }
    Result<JsonValue> levels = levelList(*doc.value(), out.path);
    if (!levels) {
        out.error = levels.error();
        return out;
    }
    // Both lists get the same length, so an index means the same row in each; rowIsGood depends on
    // that and on good rows keeping an empty message.
    out.rows.resize(levels->size());
    out.rowErrors.resize(levels->size());
    RowReader reader(engine, out.path);
    for (std::size_t i = 0; i < levels->size(); ++i)
        if (Result<void> r = reader.row(levels.value()[i], i, out.rows[i]); !r)
            out.rowErrors[i] = r.error();
    out.document = std::move(doc.value());
    return out;
}
