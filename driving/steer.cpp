/*
 * Keeps one shared wheel angle in degrees, positive to the left, and draws the wheel at that
 * angle. Each frame either follows the finger that holds the wheel or, with none, looks for a new
 * grab, then applies stick or keys, and otherwise runs the angle back to zero. Layout must come
 * first, since both hit testing and finger angles depend on the square it places.
 */
#include "driving/steer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameTime.h"
#include "platform/input/Input.h"
#include "platform/render/TextureLibrary.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Gui.h"

// Static, so ok_kontrol can turn the same wheel; start does not reset it.
float steer::wheelAngle = 0;
float steer::wheelFreeSpeed = 500;
bool steer::wheelBeingHeld = false;

namespace {
constexpr float kDegreesPerRadian = 57.29577951308232f;
/// Pixels around the centre within which a finger only moves the reference angle.
constexpr float kDeadZone = 20;
/// The desktop axis that turns the wheel (assets/input/bindings.json).
const char* const kSteerAxis = "steer";
}  // namespace

// The result is unsigned, 0 to 180 degrees, so the caller must tell left from right itself. A
// vector of almost no length gives 0.
float steer::angleFromUp(kd::Vec2 v) {
    const float len = v.length();
    if (!(len > 1e-6f)) return 0;
    // Rounding can push the ratio just past 1, where acos would return NaN.
    const float c = std::clamp(v.y / len, -1.0f, 1.0f);  // dot with (0, 1)
    return std::acos(c) * kDegreesPerRadian;
}

// On a 1920 x 1080 screen the side is 480, the left-hand x is 14.4 and y is 595, measured from the
// top. The centre's y is 1080 - 595 - 240 = 245, measured from the bottom as touches are. Scheme 1
// puts x at 1440.
void steer::layout(int width, int height, int control) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float side = w / 4;
    const float x = control == 1 ? w - side : (w - side) * 0.01f;
    const float y = h - side - 5;
    wheelPosition = {x, y, side, side};
    wheelCenter = {x + side / 2, h - y - side / 2, 0};
    laidOutWidth_ = width;
    laidOutHeight_ = height;
    control_ = control;
}

void steer::start() {
    wheelBeingHeld = false;
    layout(kd::Input::screenWidth(), kd::Input::screenHeight(), kd::savedStore().getInt("control", 0));
}

void steer::update() {
    // A desktop window can change size; the square follows while no finger holds it.
    if (!wheelBeingHeld &&
        (kd::Input::screenWidth() != laidOutWidth_ || kd::Input::screenHeight() != laidOutHeight_))
        layout(kd::Input::screenWidth(), kd::Input::screenHeight(), control_);
    if (wheelBeingHeld)
        turnByFinger();
    else
        freeWheel(kd::Time::deltaTime());
}

void steer::turnByFinger() {
    kd::Vec2 p{};
    bool found = false;
    for (const kd::Touch& t : kd::Input::touches()) {
        if (t.fingerId != touchId) continue;
        p = t.position;
        found = true;
        // The final position still turns the wheel below; free running begins at the next update.
        if (t.phase == kd::TouchPhase::Ended || t.phase == kd::TouchPhase::Canceled)
            wheelBeingHeld = false;
    }
    // The finger is gone without a release (input was reset): nothing holds the wheel.
    if (!found) {
        wheelBeingHeld = false;
        touchId = -1;
        return;
    }
    const kd::Vec2 centre{wheelCenter.x, wheelCenter.y};
    const kd::Vec2 d = p - centre;
    const float a = angleFromUp(d);
    // Close to the centre a tiny movement swings the angle widely, so it is ignored there.
    if (d.length() > kDeadZone) {
        // Moving clockwise raises the unsigned angle on the right and lowers it on the left, so
        // the signs differ. Going from 30 to 40 on the right lowers wheelAngle by 10.
        if (p.x > centre.x)
            wheelAngle -= a - wheelTempAngle;
        else
            wheelAngle += a - wheelTempAngle;
    }
    if (wheelAngle > maximumAngle)
        wheelAngle = maximumAngle;
    else if (wheelAngle < -maximumAngle)
        wheelAngle = -maximumAngle;
    // Updated even inside the dead zone, so leaving it causes no jump.
    wheelTempAngle = a;
}

void steer::freeWheel(float dt) {
    const int h = kd::Input::screenHeight();
    for (const kd::Touch& t : kd::Input::touches()) {
        if (t.phase != kd::TouchPhase::Began) continue;
        // Touches count y from the bottom and the square from the top, so y is flipped for the hit
        // test.
        const kd::Vec2 gui{t.position.x, static_cast<float>(h) - t.position.y};
        if (!wheelPosition.contains(gui)) continue;
        wheelBeingHeld = true;
        // Taking the finger's present angle as reference keeps the grab itself from turning the
        // wheel.
        wheelTempAngle = angleFromUp(t.position - kd::Vec2{wheelCenter.x, wheelCenter.y});
        touchId = t.fingerId;
    }
    // Keys and a stick turn the wheel only while no finger holds it.
    const kd::AxisState axis = wheelBeingHeld ? kd::AxisState{} : kd::Input::axis(kSteerAxis);
    // The stick sets the angle outright, while keys add to it over time; either one suspends the
    // return to centre.
    if (axis.stick != 0) {
        // Stick right turns the wheel right, which is negative.
        wheelAngle = -axis.stick * maximumAngle;
        return;
    }
    if (axis.keys != 0) {
        wheelAngle -= static_cast<float>(axis.keys) * keyTurnSpeed * dt;
        wheelAngle = std::clamp(wheelAngle, -maximumAngle, maximumAngle);
        return;
    }
    if (wheelAngle != 0) {
        const float s = wheelFreeSpeed * dt;
        // A step larger than what is left ends at exactly 0 instead of swinging past it: at 500
        // degrees a second and dt 0.02, an angle of 6 meets a step of 10.
        if (std::fabs(s) > std::fabs(wheelAngle))
            wheelAngle = 0;
        else
            wheelAngle -= std::copysign(s, wheelAngle);
    }
}

void steer::onDisable() {
    if (!wheelBeingHeld || touchId < 0) return;
    wheelBeingHeld = false;
    touchId = -1;
}

void steer::onGui() {
    kd::TextureRef picture = wheelTexture ? wheelTexture : kd::TextureLibrary::get(kBuiltInPicture);
    // The GUI matrix is shared, so it is put back after drawing; otherwise later GUI drawing would
    // be rotated too.
    const kd::GuiMatrix kept = kd::Gui::matrix();
    const kd::Vec2 pivot = wheelPosition.center() + kd::Vec2{deltaPivot.x, deltaPivot.y};
    // GUI rotation is clockwise for positive angles; a wheel turned left shows counter-clockwise.
    kd::Gui::rotateAroundPivot(-wheelAngle, pivot);
    kd::Gui::drawTexture(wheelPosition, picture);
    kd::Gui::setMatrix(kept);
}

KD_COMPONENT(steer) {
    t.field("maximumAngle", &steer::maximumAngle);
    t.field("deltaPivot", &steer::deltaPivot);
    t.field("wheelTexture", &steer::wheelTexture);
    t.staticField("wheelFreeSpeed", &steer::wheelFreeSpeed);
    t.staticField("wheelAngle", &steer::wheelAngle);
    t.staticField("wheelBeingHeld", &steer::wheelBeingHeld);
    t.field("wheelPosition", &steer::wheelPosition);
    t.field("wheelCenter", &steer::wheelCenter);
    t.field("wheelTempAngle", &steer::wheelTempAngle);
    t.field("touchId", &steer::touchId);
    t.field("keyTurnSpeed", &steer::keyTurnSpeed);
}
