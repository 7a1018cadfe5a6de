/*
 * Turns drags on the pad into orbit values and button presses into a view index, both held in
 * fields. start hooks listeners onto the DragArea of the same object, and these feed OnDrag and
 * OnEndDrag. They stay attached until onDestroy, so disabling the pad only zeroes the orbit
 * values.
 */
#include "driving/MobileDrag.h"

#include "driving/CameraController.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/DragArea.h"

int MobileDrag::nextIndex(int index) {
    switch (index) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 0;
    default: return 1;
    }
}

void MobileDrag::start() {
    orbitX = orbitY = 0;
    // A controller set in the scene is kept.
    if (!camController) camController = kd::Engine::current().scene().findObjectOfType<CameraController>();
    if (auto* area = gameObject().getComponent<kd::DragArea>()) {
        // The pad may outlive this component by a moment when the scene goes: the listeners
        // check that it is still there.
        kd::Ref<MobileDrag> self(this);
        dragListener_ = area->addDragListener([self](kd::Vec2 d) {
            if (MobileDrag* m = self.get()) m->OnDrag(d);
        });
        endListener_ = area->addEndListener([self] {
            if (MobileDrag* m = self.get()) m->OnEndDrag();
        });
    }
}

void MobileDrag::onDisable() {
    // A hidden pad holds no finger: the view stops turning.
    OnEndDrag();
}

void MobileDrag::onDestroy() {
    if (auto* area = gameObject().getComponent<kd::DragArea>()) {
        area->removeListener(dragListener_);
        area->removeListener(endListener_);
    }
}

void MobileDrag::NextCam() {
    // The reset comes first, while nextCamIndex still holds the old view.
    if (CameraController* c = camController.get()) c->Reset();
    nextCamIndex = nextIndex(nextCamIndex);
}

void MobileDrag::OnDrag(kd::Vec2 delta) {
    // Each movement replaces the last instead of adding to it: 5 pixels and then 3 leave 3.
    orbitX = delta.x;
    orbitY = delta.y;
}

void MobileDrag::OnEndDrag() {
    orbitX = 0;
    orbitY = 0;
}

KD_COMPONENT(MobileDrag) {
    t.field("orbitX", &MobileDrag::orbitX);
    t.field("orbitY", &MobileDrag::orbitY);
    t.field("nextCamIndex", &MobileDrag::nextCamIndex);
    t.field("camController", &MobileDrag::camController);
    t.handler("NextCam", &MobileDrag::NextCam);
}
