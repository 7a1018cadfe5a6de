/*
 * Blends two neighbouring colours of a list into the main camera's background, and moves the pair
 * on by one when a fade is over.
 */
#include "garage/CamBackgraund.h"

#include "platform/core/GameTime.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/render/Camera.h"

void CamBackgraund::start() {
    // The test for an empty list avoids a modulo by zero.
    if (!m_Colors.empty()) nextIndex = (index + 1) % static_cast<int>(m_Colors.size());
}

void CamBackgraund::update() {
    const int n = static_cast<int>(m_Colors.size());
    if (n == 0) return;
    const float now = kd::Time::time();
    progress = (now - startTime) / speed;
    if (progress < 1) {
        kd::Camera* cam = kd::Camera::main();
        // Indexes set from outside the list wrap instead of reading past it.
        auto wrap = [n](int i) { return static_cast<std::size_t>(((i % n) + n) % n); };
        // With three colours, index -1 wraps to 2 and index 4 to 1.
        if (cam) cam->backgroundColor = kd::Color::lerp(m_Colors[wrap(index)], m_Colors[wrap(nextIndex)], progress);
        return;
    }
    // Taken from the old index, so it must come before index moves: with four colours and index 2,
    // the next pair is 3 and 0.
    nextIndex = (index + 2) % n;
    index = (index + 1) % n;
    startTime = now;
}

KD_COMPONENT(CamBackgraund) {
    t.field("m_Colors", &CamBackgraund::m_Colors);
    t.field("speed", &CamBackgraund::speed);
    t.field("index", &CamBackgraund::index);
    t.field("nextIndex", &CamBackgraund::nextIndex);
    t.field("startTime", &CamBackgraund::startTime);
    t.field("progress", &CamBackgraund::progress);
}
