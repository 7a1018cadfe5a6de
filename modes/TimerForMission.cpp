/*
 * Adds up game time from start onwards and writes it to the text, if there is one.
 */
#include "modes/TimerForMission.h"

#include "platform/core/GameTime.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/NumberFormat.h"
#include "platform/ui/Text.h"

void TimerForMission::start() {
    time = 0;
}

void TimerForMission::update() {
    // Scaled time, so the clock stands still while the time scale is 0.
    time += kd::Time::deltaTime();
    if (kd::Text* text = timerText.get())
        text->text = kd::NumberFormat::formatN0(static_cast<double>(time));
}

KD_COMPONENT(TimerForMission) {
    t.field("time", &TimerForMission::time);
    t.field("timerText", &TimerForMission::timerText);
}
