/*
 * Turns the gear number in the static manuelGear into effects on the car. A shift changes that
 * number, then SimulateShift finds its row and writes the speed limits, engine note, knob place
 * and lamp. One index, the gear plus one, serves gearRatios, gearTransforms and slotNames alike,
 * so their order must agree. onEnable fetches the components that SimulateShift writes through;
 * whatever is absent is skipped. A downshift also starts a routine that raises the rolling
 * resistance for a while.
 */
#include "driving/GearBox.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/physics/VehicleAudio.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/RectTransform.h"

int GearBox::manuelGear = 0;

const std::array<GearBox::GearRow, 7>& GearBox::gears() {
    // A kept limit carries over from the gear before: going from neutral to reverse sets the
    // reverse limit to 40 and leaves the forward limit at neutral's 0.
    static const std::array<GearRow, 7> rows{{
        {-1, kKeepLimit, 40},
        {0, 0, kKeepLimit},  // neutral: no forward drive until the first upshift
        {1, 46, kKeepLimit},
        {2, 78, kKeepLimit},
        {3, 126, kKeepLimit},
        {4, 172, kKeepLimit},
        {5, 200, kKeepLimit},
    }};
    return rows;
}

const std::array<const char*, 7>& GearBox::slotNames() {
    static const std::array<const char*, 7> names{"R", "N", "1", "2", "3", "4", "5"};
    return names;
}

namespace {

constexpr int kLowestGear = -1;
constexpr int kHighestGear = 5;

// There is no wait inside the loop, so the whole rise happens at once: from 0.02 it takes about 40
// steps of 0.005. A car already at the braking value skips the loop. The end value is fixed, not
// the one found at the beginning.
kd::Routine slowDown(GearBox& box) {
    if (kd::VehicleController* car = box.m_vehicle.get())
        while (car->rollingResistance < GearBox::kBrakingResistance)
            car->rollingResistance += GearBox::kResistanceStep;
    co_await kd::Wait::seconds(GearBox::kSlowDownSeconds);
    // The handle is read again because the car may have gone during the wait.
    if (kd::VehicleController* car = box.m_vehicle.get())
        car->rollingResistance = GearBox::kRestingResistance;
}

// Any object under the scene's roots, active or not, with the tag.
kd::GameObject* taggedAnywhere(kd::Scene& scene, const std::string& tag) {
    return scene.findFirst([&](kd::GameObject* g) { return g->tag() == tag; }, false);
}

}  // namespace

// Reads nothing but manuelGear to choose the gear, so a repeated call gives the same result;
// GearLever uses that to snap the knob back.
void GearBox::SimulateShift() {
    const GearRow* row = nullptr;
    for (const GearRow& r : gears())
        if (r.gear == manuelGear) row = &r;
    if (!row) return;
    // Reverse becomes slot 0 and fifth slot 6. The row check above must come first: a gear of -2
    // would give -1, which wraps to a huge index in the cast.
    const std::size_t slot = static_cast<std::size_t>(manuelGear + 1);

    if (kd::VehicleController* car = m_vehicle.get()) {
        // Zero is a real limit, the one neutral uses, so the test must let it through.
        if (row->forwardLimit >= 0) car->maxForwardSpeed = row->forwardLimit;
        if (row->reverseLimit >= 0) car->maxReverseSpeed = row->reverseLimit;
        // No enforceSpeedLimits here: its engine braking lasts until the car is within the limit,
        // so it would carry on into neutral (limit 0) and stop a car that should coast. A lower
        // gear only stops pushing; the downshift's own slow-down does the braking.
    }
    if (kd::VehicleAudio* audio = m_vehicleAudio.get()) {
        audio->gear = manuelGear;
        // With a differentialRatio of 3.7 and a gear ratio of 2 the result is 7.4. A slot beyond
        // the end of gearRatios keeps the previous ratio.
        if (slot < gearRatios.size())
            audio->settings.wheelsToEngineRatio = differentialRatio * gearRatios[slot];
    }
    if (kd::RectTransform* knob = gearImage.get())
        if (slot < gearTransforms.size())
            if (kd::RectTransform* place = gearTransforms[slot].get())
                knob->setAnchoredPosition(place->anchoredPosition());
    if (kd::GameObject* lamp = rearLight.get()) lamp->setActive(manuelGear == -1);
}

void GearBox::ShiftUp() {
    manuelGear = std::min(manuelGear + 1, kHighestGear);
    SimulateShift();
}

void GearBox::ShiftDown() {
    manuelGear = std::max(manuelGear - 1, kLowestGear);
    SimulateShift();
    SlowDownCar();
}

void GearBox::Denemeler() {
    SlowDownCar();
}

void GearBox::SlowDownCar() {
    startRoutine(slowDown(*this));
}

void GearBox::onEnable() {
    m_vehicle = gameObject().getComponent<kd::VehicleController>();
    m_vehicleAudio = gameObject().getComponent<kd::VehicleAudio>();
    if (kd::VehicleAudio* audio = m_vehicleAudio.get()) {
        // Must be read before a shift overwrites it, as onDisable gives this value back.
        automaticRatio_ = audio->settings.wheelsToEngineRatio;
        audio->isManuel = true;
        tookAudio_ = true;
    }
}

// tookAudio_ makes sure a ratio was really stored first; otherwise the initial 0 of
// automaticRatio_ could reach the engine note.
void GearBox::onDisable() {
    // Switched back to the automatic: its engine note gets its own gears again.
    if (kd::VehicleAudio* audio = m_vehicleAudio.get(); audio && tookAudio_) {
        audio->isManuel = false;
        audio->settings.wheelsToEngineRatio = automaticRatio_;
        audio->gear = 1;
    }
    tookAudio_ = false;
}

void GearBox::start() {
    manuelGear = 0;
    // Places set in the scene win over the lever's own.
    if (gearTransforms.empty()) takeSlotsFromLever();
    SimulateShift();
    if (kd::GameObject* knob = taggedAnywhere(*gameObject().scene(), "gearTopuz"))
        gearImage = knob->getComponent<kd::RectTransform>();
    // The left places overwrite gearTransforms itself, so SimulateShift and the lever's search
    // need not know which layout is in use.
    if (kd::savedStore().getInt("control", 0) == 1) {
        if (gearTransformsLeft.size() < gearTransforms.size())
            kd::Log::warning(gameObject().path() + ": GearBox.gearTransformsLeft has " +
                             std::to_string(gearTransformsLeft.size()) + " places for " +
                             std::to_string(gearTransforms.size()) + " slots; the others stay");
        for (std::size_t i = 0; i < gearTransforms.size() && i < gearTransformsLeft.size(); ++i)
            gearTransforms[i] = gearTransformsLeft[i];
    }
}

void GearBox::takeSlotsFromLever() {
    kd::GameObject* lever = taggedAnywhere(*gameObject().scene(), "manuelGear");
    if (!lever) return;
    struct Set {
        const char* group;
        std::vector<kd::Ref<kd::RectTransform>>* places;
    } sets[] = {{"Slots", &gearTransforms}, {"SlotsLeft", &gearTransformsLeft}};
    for (const Set& s : sets) {
        if (!s.places->empty()) continue;
        for (const char* name : slotNames()) {
            kd::GameObject* g = lever->transform().find(std::string(s.group) + "/" + name);
            // A missing slot object still adds a null entry: without it, a lever lacking "N" would
            // have "1" at index 1 instead of 2, and each later gear would be off by one.
            s.places->push_back(g ? g->getComponent<kd::RectTransform>() : nullptr);
        }
    }
}

KD_COMPONENT(GearBox) {
    t.field("gearRatios", &GearBox::gearRatios);
    t.field("gearTransforms", &GearBox::gearTransforms);
    t.field("gearTransformsLeft", &GearBox::gearTransformsLeft);
    t.field("gearImage", &GearBox::gearImage);
    t.field("differentialRatio", &GearBox::differentialRatio);
    t.field("rearLight", &GearBox::rearLight);
    t.staticField("manuelGear", &GearBox::manuelGear);
    t.field("m_vehicle", &GearBox::m_vehicle);
    t.field("m_vehicleAudio", &GearBox::m_vehicleAudio);
    t.handler("ShiftUp", &GearBox::ShiftUp);
    t.handler("ShiftDown", &GearBox::ShiftDown);
    t.handler("Denemeler", &GearBox::Denemeler);
    t.handler("SimulateShift", &GearBox::SimulateShift);
    t.handler("SlowDownCar", &GearBox::SlowDownCar);
}
