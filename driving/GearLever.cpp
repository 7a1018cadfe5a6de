/*
 * Lets two buttons or a finger work the gearbox. The buttons pass straight on, while a drag moves
 * only the knob and its release is turned into shifts. The listeners set in onEnable feed DragKnob
 * and DropKnob; the latter takes its target from nearestSlot and steps the gearbox towards it. The
 * gearbox is looked up afresh on each call, and without one neither shifting nor dragging does
 * anything.
 */
#include "driving/GearLever.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "driving/GearBox.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {
// From -1 to 5 is six shifts. The cap also ends the loops in DropKnob if a shift leaves manuelGear
// unchanged.
constexpr int kMaxSteps = 6;  // R to fifth
}

// Disabled gearboxes are passed over, so the lever has no effect while none is running.
GearBox* GearLever::gearBox() const {
    kd::Scene* scene = gameObject().scene();
    if (!scene) return nullptr;
    for (kd::Component* c : scene->components())
        if (auto* box = dynamic_cast<GearBox*>(c);
            box && !box->isDestroyed() && box->isActiveAndEnabled())
            return box;
    return nullptr;
}

void GearLever::ShiftUp() {
    if (GearBox* box = gearBox()) box->ShiftUp();
}

void GearLever::ShiftDown() {
    if (GearBox* box = gearBox()) box->ShiftDown();
}

void GearLever::DragKnob(float canvasUnits) {
    GearBox* box = gearBox();
    kd::RectTransform* k = knob.get();
    if (!box || !k) return;
    // The bounds start crossed, so low stays above high when no place exists; the return below
    // then keeps std::clamp from getting an invalid range.
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    for (const kd::Ref<kd::RectTransform>& place : box->gearTransforms)
        if (const kd::RectTransform* p = place.get()) {
            low = std::min(low, p->anchoredPosition().y);
            high = std::max(high, p->anchoredPosition().y);
        }
    if (low > high) return;
    kd::Vec2 at = k->anchoredPosition();
    // Only y moves. With end slots at -90 and 90, a knob at 80 dragged by 30 stops at 90.
    at.y = std::clamp(at.y + canvasUnits, low, high);
    k->setAnchoredPosition(at);
}

int GearLever::nearestSlot() const {
    GearBox* box = gearBox();
    const kd::RectTransform* k = knob.get();
    if (!box || !k) return -1;
    const kd::Vec2 at = k->anchoredPosition();
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    // Null places are skipped but still counted, because the index returned is the slot number.
    for (std::size_t i = 0; i < box->gearTransforms.size(); ++i)
        if (const kd::RectTransform* p = box->gearTransforms[i].get()) {
            const kd::Vec2 d = p->anchoredPosition() - at;
            // Squared distances rank the places as true ones would, without a root. On a tie the
            // strict comparison below keeps the lower slot.
            const float distance = d.x * d.x + d.y * d.y;
            if (distance < bestDistance) bestDistance = distance, best = static_cast<int>(i);
        }
    return best;
}

void GearLever::DropKnob() {
    GearBox* box = gearBox();
    const int target = nearestSlot();
    if (!box || target < 0) return;
    // Slot 4 is gear 3: from fifth this makes two ShiftDown calls, each starting its own
    // slow-down, and from first two ShiftUp calls.
    const int gear = target - 1;
    for (int i = 0; i < kMaxSteps && GearBox::manuelGear < gear; ++i) box->ShiftUp();
    for (int i = 0; i < kMaxSteps && GearBox::manuelGear > gear; ++i) box->ShiftDown();
    box->SimulateShift();  // dropped back on its own slot: the knob snaps home
}

// Reads the places from the group's own children instead of the gearbox's list, so it works before
// a gearbox has filled that list.
void GearLever::placeKnob(kd::GameObject* group) {
    kd::RectTransform* k = knob.get();
    if (!k || !group) return;
    // A gearbox that has not started yet will start in neutral.
    const GearBox* box = gearBox();
    const int gear = box ? GearBox::manuelGear : 0;
    // Keeps gear + 1 within the seven slot names.
    if (gear < -1 || gear > 5) return;
    const std::string name = GearBox::slotNames()[static_cast<std::size_t>(gear + 1)];
    if (kd::GameObject* slot = group->transform().find(name))
        if (const kd::RectTransform* place = slot->getComponent<kd::RectTransform>())
            k->setAnchoredPosition(place->anchoredPosition());
}

void GearLever::onEnable() {
    const bool left = kd::savedStore().getInt("control", 0) == 1;
    if (kd::GameObject* g = slots.get()) g->setActive(!left);
    if (kd::GameObject* g = slotsLeft.get()) g->setActive(left);
    placeKnob(left ? slotsLeft.get() : slots.get());

    if (kd::DragArea* area = knobDrag.get()) {
        // Remembered so that onDisable detaches from this same area even if knobDrag has been
        // changed since.
        listenedTo_ = area;
        dragListener_ = area->addDragListener([this](kd::Vec2 pixels) {
            // The finger moves in screen pixels; the knob in the canvas's units.
            kd::Rect r;
            const kd::RectTransform* k = knob.get();
            if (!k || k->sizeDelta.y <= 0 || !kd::UiSystem::screenRect(k->gameObject(), r) ||
                r.height <= 0)
                return;
            // A knob 120 units high that covers 240 pixels turns a 10 pixel drag into 5 units.
            DragKnob(pixels.y * k->sizeDelta.y / r.height);
        });
        endListener_ = area->addEndListener([this] { DropKnob(); });
    }
}

void GearLever::onDisable() {
    // The listeners capture this lever directly, so they must not stay attached once it goes.
    if (kd::DragArea* area = listenedTo_.get()) {
        area->removeListener(dragListener_);
        area->removeListener(endListener_);
    }
    listenedTo_ = nullptr;
}

KD_COMPONENT(GearLever) {
    t.field("knob", &GearLever::knob);
    t.field("knobDrag", &GearLever::knobDrag);
    t.field("slots", &GearLever::slots);
    t.field("slotsLeft", &GearLever::slotsLeft);
    t.handler("ShiftUp", &GearLever::ShiftUp);
    t.handler("ShiftDown", &GearLever::ShiftDown);
    t.handler("DropKnob", &GearLever::DropKnob);
}
