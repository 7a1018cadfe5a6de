#pragma once
// The game's side of the car's sound (on the car's root, beside VehicleAudio): the exhaust kit's
// loudness, the gauges' needles, the driver's shift gesture on a gear change, the drift counter
// of the drift and mountain maps, and the exhaust filter buttons.
//
// At start: `isManuel` from "manuelGear" (1: the manual engine model), and the saved exhaust
// sound ("egzozSound") adds its offset to the engine's maximum volume (exhaustOffset).
// Every frame, after the engine model ran (late update):
//   needles    rev needle (ibreX, 180, revs / 57.2958); speed needle (ibreX, 180,
//              |forward speed m/s x 3.6| manual, x 4 automatic), local Euler degrees
//   gear       each gear change the model saw asks the driver for the shift gesture
//   drift      only with Menu::mountain or Menu::mapdrift: skid ratio below 0.7 hides the
//              read-out and clears the counter; else the counter grows by 1 a frame and from 101
//              the read-out shows "POINT: " and the count
//   font       the shown read-out grows by 1 a frame up to 30; hidden it is 14
//   wipers     each sweep of the wiper arm (a start or a turn of its local z) plays a swish
// A hit on a body tagged "engel" clears the counter and hides the read-out.

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
class AudioSource;
class Text;
class VehicleAudio;
class VehicleController;
}  // namespace kd

class CarSound : public kd::Component {
public:
    static int tempDrift;  ///< frames of the slide now going on; survives scene loads

    // ---- set in the scene (found by name when empty) ----
    kd::Ref<kd::Text> DriftText;             ///< "Controls/DriftText"
    kd::Ref<kd::GameObject> ibre_gaz;        ///< "Interior/Dash/RevGauge/ibre_gaz" under the car
    kd::Ref<kd::GameObject> ibre_hiz;        ///< "Interior/Dash/SpeedGauge/ibre_hiz" under the car
    float ibreX = 0;                         ///< degrees, the needles' fixed tilt about x
    kd::Ref<kd::VehicleAudio> audio;         ///< on the same object when empty
    kd::Ref<kd::VehicleController> vehicle;  ///< on the same object when empty
    kd::Ref<kd::GameObject> wiper;           ///< a wiper arm: each of its sweeps makes a swish
    kd::Ref<kd::AudioSource> wiperSound;     ///< plays the "wiper" one-shot

    // ---- state ----
    bool isManuel = false;  ///< the manual engine model, from "manuelGear" at start

    static constexpr float kDriftShowsAt = 0.7f;  ///< skid ratio of a slide that counts
    static constexpr int kPointsShownFrom = 101;  ///< the read-out shows from this count
    static constexpr int kFontHidden = 14, kFontMax = 30;

    /// The offset an exhaust sound adds to the engine's maximum volume (0 for none or unknown).
    static float exhaustOffset(int egzozSound);
    /// Needle angles (degrees about z) for engine revs and a signed forward speed in m/s.
    static float revNeedle(float revs);
    static float speedNeedle(float forwardSpeed, bool manual);

    /// Runs one frame of the drift counter for a skid ratio (called by the late update).
    void driftStep(float skidRatio);
    /// Clears the counter and hides the read-out (a hit on an obstacle).
    void clearDrift();

    // ---- handlers for scene buttons ----
    void AbarthExhaustOn();
    void AbarthExhaustOff();

    void start() override;
    void lateUpdate() override;
    void onCollisionEnter(const kd::Collision& c) override;

private:
    void showDrift(bool on);
    void listenToWiper();
    int seenGearChanges_ = 0;
    float wiperZ_ = 0;  ///< the arm's local z last frame, degrees
    int wiperWay_ = 0;  ///< -1, 0 (at rest) or +1: which way it moved last frame
};
