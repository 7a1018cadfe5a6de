/*
 * Exposes a component's fields, statics and handlers by name and keeps evidence of what reached
 * it. Most handlers pass through a shared recorder before storing their argument or acting on the
 * engine, while the frame update samples touch, tilt and one watched key. Instance fields belong
 * to one probe; the statics are shared by all probes.
 */
#include "sandbox/ScriptProbe.h"

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/input/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/Text.h"

// Static storage outlives any single probe, so these values are not reset when a new probe is
// created.
int ScriptProbe::counter = 0;
float ScriptProbe::gauge = 0;
bool ScriptProbe::switched = false;
std::string ScriptProbe::note;
std::vector<int> ScriptProbe::history;

// Lists the record's members by name, as the component table at the end does for the probe;
// ProbeSet holds a list of these records.
void ProbeItem::reflect(kd::RecordBuilder<ProbeItem>& r) {
    r.field("active", &ProbeItem::active);
    r.field("id", &ProbeItem::id);
}

void ProbeSet::reflect(kd::RecordBuilder<ProbeSet>& r) {
    r.field("name", &ProbeSet::name);
    r.field("items", &ProbeSet::items);
    r.field("panel", &ProbeSet::panel);
}

void ScriptProbe::start() {
    ++starts;
}

void ScriptProbe::update() {
    ++updates;
    touchCount = kd::Input::touchCount();
    // With no finger down, lastTouch keeps the last sample, so read touchCount to tell whether it
    // is current.
    if (touchCount > 0) {
        const kd::Touch& t = kd::Input::getTouch(0);
        // The phase enum is stored as a float so that position and phase fit in one vector.
        lastTouch = {t.position.x, t.position.y, static_cast<float>(t.phase)};
    }
    tilt = kd::Input::acceleration();
    keyHeld = kd::Input::getKey(watchKey);
    // Counts press edges, so holding the key for many frames adds one while keyHeld stays true.
    if (kd::Input::getKeyDown(watchKey)) ++keyDowns;
}

// Overwrites the previous name, so lastHandler tells only the latest recorded call while calls
// keeps the running total.
void ScriptProbe::record(const char* handler) {
    ++calls;
    lastHandler = handler;
}

void ScriptProbe::Ping() {
    record("Ping");
}
void ScriptProbe::Down() {
    record("Down");
    ++downs;
}
void ScriptProbe::Up() {
    record("Up");
    ++ups;
}
void ScriptProbe::TakeInt(int v) {
    record("TakeInt");
    lastInt = v;
    // lastInt holds this probe's latest value, whereas history is static and gathers the values
    // given to every probe in call order.
    history.push_back(v);
}
void ScriptProbe::TakeFloat(float v) {
    record("TakeFloat");
    lastFloat = v;
}
void ScriptProbe::TakeBool(bool v) {
    record("TakeBool");
    lastBool = v;
}
void ScriptProbe::TakeText(std::string v) {
    record("TakeText");
    lastText = std::move(v);
}
void ScriptProbe::Say(std::string line) {
    record("Say");
    kd::Log::info(line);
}
// Does not go through record, so calls and lastHandler stay as they were.
void ScriptProbe::Roll(int max) {
    rolled = kd::Random::range(0, max);
    // Only the first roll fills the optional, which also tells a first roll of 0 from no roll.
    // Rolls of 4, 2, 4 set sameAsFirst to true, false, true.
    if (!firstRoll_) firstRoll_ = rolled;
    sameAsFirst = rolled == *firstRoll_;
}

void ScriptProbe::MarkAfter(float seconds) {
    record("MarkAfter");
    // Cleared before the routine starts, so a true left by an earlier call cannot pass for this
    // wait being over.
    marked = false;
    startRoutine(markLater(seconds));
}
// A coroutine: it suspends at the wait and sets the flag on resuming, so MarkAfter does not block
// the frame. The delay is taken by value and lives in the coroutine's own frame.
kd::Routine ScriptProbe::markLater(float seconds) {
    co_await kd::Wait::seconds(seconds);
    marked = true;
}
void ScriptProbe::SetTimeScale(float scale) {
    record("SetTimeScale");
    kd::Time::setTimeScale(scale);
}
void ScriptProbe::LoadScene(std::string name) {
    // Recorded before the request, so the call is already noted when the load is asked for.
    record("LoadScene");
    kd::Engine::current().requestLoad(name);
}

KD_COMPONENT(ScriptProbe) {
    t.field("count", &ScriptProbe::count);
    t.field("speed", &ScriptProbe::speed);
    t.field("flag", &ScriptProbe::flag);
    t.field("label", &ScriptProbe::label);
    t.field("offset", &ScriptProbe::offset);
    t.field("tint", &ScriptProbe::tint);
    t.field("value", &ScriptProbe::value);
    t.field("panel", &ScriptProbe::panel);
    t.field("caption", &ScriptProbe::caption);
    t.field("targets", &ScriptProbe::targets);
    t.field("sets", &ScriptProbe::sets);
    t.field("numbers", &ScriptProbe::numbers);
    t.field("watchKey", &ScriptProbe::watchKey);
    t.field("starts", &ScriptProbe::starts);
    t.field("updates", &ScriptProbe::updates);
    t.field("calls", &ScriptProbe::calls);
    t.field("lastHandler", &ScriptProbe::lastHandler);
    t.field("lastInt", &ScriptProbe::lastInt);
    t.field("lastFloat", &ScriptProbe::lastFloat);
    t.field("lastBool", &ScriptProbe::lastBool);
    t.field("lastText", &ScriptProbe::lastText);
    t.field("downs", &ScriptProbe::downs);
    t.field("ups", &ScriptProbe::ups);
    t.field("marked", &ScriptProbe::marked);
    t.field("touchCount", &ScriptProbe::touchCount);
    t.field("lastTouch", &ScriptProbe::lastTouch);
    t.field("tilt", &ScriptProbe::tilt);
    t.field("keyHeld", &ScriptProbe::keyHeld);
    t.field("keyDowns", &ScriptProbe::keyDowns);
    t.staticField("counter", &ScriptProbe::counter);
    t.staticField("gauge", &ScriptProbe::gauge);
    t.staticField("switched", &ScriptProbe::switched);
    t.staticField("note", &ScriptProbe::note);
    t.staticField("history", &ScriptProbe::history);
    t.handler("Ping", &ScriptProbe::Ping);
    t.handler("Down", &ScriptProbe::Down);
    t.handler("Up", &ScriptProbe::Up);
    t.handler("TakeInt", &ScriptProbe::TakeInt);
    t.handler("TakeFloat", &ScriptProbe::TakeFloat);
    t.handler("TakeBool", &ScriptProbe::TakeBool);
    t.handler("TakeText", &ScriptProbe::TakeText);
    t.handler("Say", &ScriptProbe::Say);
    t.handler("MarkAfter", &ScriptProbe::MarkAfter);
    t.handler("Roll", &ScriptProbe::Roll);
    t.field("rolled", &ScriptProbe::rolled);
    t.field("sameAsFirst", &ScriptProbe::sameAsFirst);
    t.handler("SetTimeScale", &ScriptProbe::SetTimeScale);
    t.handler("LoadScene", &ScriptProbe::LoadScene);
}
