/*
 * Publishes the level time and the chain's length in statics on creation, then at the start puts
 * the marker on the first position and the car on its start pose. Each NextPoint call moves the
 * marker to the position numbered point::point_number, a counter shared with point, and adds one
 * to cp_point.
 */
#include "modes/Checkpoint.h"

#include "modes/CarPosition.h"
#include "modes/point.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

int Checkpoint::time = 0;
int Checkpoint::cp_point = 0;
int Checkpoint::cp_total = 0;

void Checkpoint::onCreate() {
    time = levelTime;
    car = kd::Engine::current().scene().find("Car_0");
    cp_total = static_cast<int>(pt.size());
}

void Checkpoint::start() {
    current_point = kd::Engine::current().scene().findWithTag("cp");
    moveMarkerTo(0);
    kd::GameObject* c = car.get();
    kd::GameObject* from = carPos.get();
    if (c && from)
        CarPosition::place(*c, from->transform().position(), from->transform().rotation());
    // The static outlives the component, so the count of an earlier run has to be dropped.
    cp_point = 0;
}

void Checkpoint::NextPoint() {
    // With five positions, 0 to 4 serve as the index; 5 is past the end, so marker and number go
    // back to 0, while cp_point counts on.
    if (point::point_number == static_cast<int>(pt.size())) {
        moveMarkerTo(0);
        point::point_number = 0;
    } else {
        moveMarkerTo(static_cast<std::size_t>(point::point_number));
    }
    ++cp_point;
}

void Checkpoint::moveMarkerTo(std::size_t index) {
    // A marker placed after the run started is found on the next pass.
    if (!current_point) current_point = kd::Engine::current().scene().findWithTag("cp");
    kd::GameObject* marker = current_point.get();
    // An empty chain or an index past its end leaves the marker where it is.
    if (!marker || index >= pt.size()) return;
    if (kd::GameObject* at = pt[index].get())
        marker->transform().setPosition(at->transform().position());
}

KD_COMPONENT(Checkpoint) {
    t.field("pt", &Checkpoint::pt);
    t.field("current_point", &Checkpoint::current_point);
    t.field("levelTime", &Checkpoint::levelTime);
    t.field("car", &Checkpoint::car);
    t.field("carPos", &Checkpoint::carPos);
    t.handler("NextPoint", &Checkpoint::NextPoint);
    t.staticField("time", &Checkpoint::time);
    t.staticField("cp_point", &Checkpoint::cp_point);
    t.staticField("cp_total", &Checkpoint::cp_total);
}
