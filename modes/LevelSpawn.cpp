/*
 * Builds level objects from record files and gives the spawners small helpers that accept empty
 * handles. A request passes through four checks in turn: index not negative, file read, index
 * within the rows, spawn succeeded. The first that does not hold logs its reason and returns null,
 * so a caller may ignore the result.
 */
#include "modes/LevelSpawn.h"

#include "levels/LevelRecords.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Result.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

std::string LevelSpawn::recordDir;

kd::GameObject* LevelSpawn::level(kd::Engine& engine, const char* spawner, const std::string& mode,
                                  int index) {
    const std::string who = std::string(spawner) + ": ";
    // Tested before the file is read, since -1 means that no level was chosen.
    if (index < 0) {
        kd::Log::info(who + "no level object: no level of \"" + mode + "\" chosen (index " +
                      std::to_string(index) + ")");
        return nullptr;
    }
    // With recordDir "tests/scripts/levels" and mode "park" the path read is
    // "tests/scripts/levels/park.json".
    kd::Result<LevelRecordFile> file =
        recordDir.empty() ? LevelRecords::load(engine, mode)
                          : LevelRecords::read(engine, recordDir + "/" + mode + ".json");
    if (!file) {
        kd::Log::warning(who + "no level object: " + file.error());
        return nullptr;
    }
    const int rows = static_cast<int>(file->rows.size());
    // Rows count from 0: with 10 rows index 9 is the last, and a file without rows refuses every
    // index.
    if (index >= rows) {
        kd::Log::info(who + "no level object: level index " + std::to_string(index) + " of \"" +
                      mode + "\" is outside its " + std::to_string(rows) + " rows");
        return nullptr;
    }
    kd::Result<kd::GameObject*> spawned = LevelRecords::spawn(engine, file.value(), index);
    if (!spawned) {
        kd::Log::warning(who + "no level object: " + spawned.error());
        return nullptr;
    }
    return spawned.value();
}

kd::GameObject* LevelSpawn::marker(kd::Engine& engine, kd::GameObject* marker) {
    if (!marker) return nullptr;
    return engine.instantiate(*marker, kd::Vec3{0, 0, 0}, kd::Quat{}, nullptr);
}

void LevelSpawn::setActive(const kd::Ref<kd::GameObject>& object, bool active) {
    if (kd::GameObject* g = object.get()) g->setActive(active);
}

kd::Camera* LevelSpawn::camera(const kd::Ref<kd::Camera>& cam) {
    // An explicitly set camera wins over the main one, so the later lookups run only when it is
    // empty.
    if (kd::Camera* c = cam.get()) return c;
    if (kd::Camera* c = kd::Camera::main()) return c;
    // Asks for the engine without requiring one, so the result is null when none is current.
    kd::Engine* e = kd::Engine::currentOrNull();
    if (!e) return nullptr;
    kd::GameObject* tagged = e->scene().findWithTag("MainCamera");
    return tagged ? tagged->getComponent<kd::Camera>() : nullptr;
}

void LevelSpawn::setFarClip(const kd::Ref<kd::Camera>& cam, float distance) {
    if (kd::Camera* c = camera(cam)) c->farClipPlane = distance;
}

KD_STATICS("LevelSpawn", LevelSpawn) { kd::addStatic(t, "recordDir", &LevelSpawn::recordDir); }
