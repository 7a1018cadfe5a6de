/*
 * Calls the video, network, link, time and scene services and stores the outcomes in fields. Video
 * results arrive through callbacks that hold a handle to the probe: each first bumps a static
 * total, then updates the probe if it still exists. Both video paths share one result recorder,
 * and only the gift path checks the network first.
 */
#include "sandbox/ServiceProbe.h"

#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/scene/Handle.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/Reachability.h"
#include "platform/services/RewardedVideo.h"
#include "platform/scene/TypeRegistry.h"

int ServiceProbe::resultsAnywhere = 0;

void ServiceProbe::RequestVideo() {
    ++requests;
    // Read before show, so the field describes the state the request met.
    ready = kd::RewardedVideo::isReady();
    // Captures a handle instead of a raw this, because the callback may run after the probe is
    // gone; the test below then skips the instance fields.
    kd::RewardedVideo::show([self = kd::Ref<ServiceProbe>(this)](bool complete) {
        ++resultsAnywhere;
        if (self) self->onResult(complete);
    });
}

// Each result raises exactly one of watched and closed, so within the recorded results the two add
// up to results.
void ServiceProbe::onResult(bool complete) {
    ++results;
    lastWatched = complete;
    ++(complete ? watched : closed);
}

// Leaves requests untouched, so results can exceed requests when both video handlers are used.
void ServiceProbe::WatchForGift() {
    noNet = !kd::Reachability::online();
    // Offline, no video is requested and no callback is registered, so noNet is the only field
    // that changes.
    if (noNet) return;
    kd::RewardedVideo::show([self = kd::Ref<ServiceProbe>(this)](bool complete) {
        ++resultsAnywhere;
        if (!self) return;
        self->onResult(complete);
        // Paid only inside the callback and only for a completed video; one closed early still
        // counts as a result.
        if (complete) ++self->gifts;
    });
}

void ServiceProbe::CheckNet() {
    kd::NetworkReachability r = kd::Reachability::status();
    reachability = static_cast<int>(r);
    // Derived from the same reading as reachability, so the two fields cannot disagree.
    online = r != kd::NetworkReachability::NotReachable;
}

void ServiceProbe::OpenLink(std::string url) {
    linkOpened = kd::LinkOpener::open(url);
}

void ServiceProbe::SetTimeScale(float scale) {
    kd::Time::setTimeScale(scale);
}

void ServiceProbe::LoadScene(std::string name) {
    kd::Engine::current().requestLoad(name);
}

KD_COMPONENT(ServiceProbe) {
    t.field("requests", &ServiceProbe::requests);
    t.field("results", &ServiceProbe::results);
    t.field("watched", &ServiceProbe::watched);
    t.field("closed", &ServiceProbe::closed);
    t.field("lastWatched", &ServiceProbe::lastWatched);
    t.field("ready", &ServiceProbe::ready);
    t.field("online", &ServiceProbe::online);
    t.field("reachability", &ServiceProbe::reachability);
    t.field("noNet", &ServiceProbe::noNet);
    t.field("gifts", &ServiceProbe::gifts);
    t.field("linkOpened", &ServiceProbe::linkOpened);
    t.staticField("resultsAnywhere", &ServiceProbe::resultsAnywhere);
    t.handler("RequestVideo", &ServiceProbe::RequestVideo);
    t.handler("WatchForGift", &ServiceProbe::WatchForGift);
    t.handler("CheckNet", &ServiceProbe::CheckNet);
    t.handler("OpenLink", &ServiceProbe::OpenLink);
    t.handler("SetTimeScale", &ServiceProbe::SetTimeScale);
    t.handler("LoadScene", &ServiceProbe::LoadScene);
}
