#pragma once
// The on-screen driving controls of a play scene, on the controls canvas ("Controls" of the
// PlayControls template). At set-up it shows the steering scheme chosen in the settings, offers
// the drive/reverse switch or the manual gear lever, sets the master volume and picks the horn
// and engine sounds bought in the garage. Its handlers serve the canvas's buttons: the pedals write
// the input bridge's shared flags (never the car itself), the assist toggles switch the car's
// driving aids, and the rest run the wipers, the turn signals and hazards, the pause panel and
// the scene buttons. Press handlers are bound to a button's finger-down, the `_Cek` ones to its
// finger-up, the others to its click.
//
// Sections: fields · set-up and frame · pedals and switch · steering buttons · sounds · assists ·
// wipers · signals · pause · scenes.

#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class AudioSource;
class GameObject;
class VehicleController;
}  // namespace kd
class DataHorn;
class DataEngine;

class button_ic : public kd::Component {
public:
    // ---- fields (references are set in the scene unless a line says otherwise) ----
    kd::Ref<kd::VehicleController> vehicleController;  ///< the first one in the scene, at set-up
    kd::Ref<DataHorn> dataHorn;                        ///< horn clips by item
    kd::Ref<DataEngine> dataEngine;                    ///< engine clips by item
    kd::Ref<kd::GameObject> gearManuel;  ///< the gear lever, tag "manuelGear", at set-up
    kd::Ref<kd::GameObject> wiperL;
    kd::Ref<kd::GameObject> wiperR;
    float signalDelay = 0.4f;                ///< s of scaled time between blink steps
    kd::Ref<kd::GameObject> signalRightImg;  ///< dashboard indicators
    kd::Ref<kd::GameObject> signalLeftImg;
    kd::Ref<kd::GameObject> signalAllImg;
    kd::Ref<kd::GameObject> signalAllInterior;  ///< the hazard lamp inside the car
    kd::Ref<kd::AudioSource> signalSource;      ///< the indicator's tick
    kd::Ref<kd::GameObject> rightSignal;        ///< the car's signal lamps
    kd::Ref<kd::GameObject> leftSignal;
    bool buttonPressedRight = false;  ///< which signal mode is on; one at most
    bool buttonPressedLeft = false;
    bool buttonPressedAll = false;
    kd::Ref<kd::AudioSource> Horn;    ///< may be empty
    kd::Ref<kd::AudioSource> Engine;  ///< may be empty
    kd::Ref<kd::GameObject> vites_d;  ///< switch faces, tags "vitesd"/"vitesr", at set-up
    kd::Ref<kd::GameObject> vites_r;
    kd::Ref<kd::GameObject> stop;         ///< the car's brake lights; may be empty
    kd::Ref<kd::GameObject> pauseObje;    ///< the pause panel
    kd::Ref<kd::GameObject> steer_left;   ///< steering panels: wheel left, wheel right,
    kd::Ref<kd::GameObject> steer_right;  ///< left/right buttons, tilt
    kd::Ref<kd::GameObject> ok;
    kd::Ref<kd::GameObject> tilt;
    kd::Ref<kd::GameObject> control;  ///< the whole panel; hidden while paused
    /// Controls that change sides when the wheel is on the right ("control" 1): the pedals,
    /// the switch and the lever go to the left, what was on the left goes to the right.
    std::vector<kd::Ref<kd::GameObject>> rightHandMirror;
    bool vitesDurumu = false;         ///< reverse selected on the switch
    static bool frenDurumu;           ///< brake pedal held
    int horn_index = 0;
    int engine_index = 0;
    bool pause_degeri = false;  ///< TogglePause's own state
    bool isManuel = false;      ///< the manual gearbox is in use

    /// The steering panel a saved "control" value shows: 0 wheel left, 1 wheel right,
    /// 2 buttons, 3 tilt; any other value is the wheel on the left.
    static int schemeFor(int control);
    /// `wanted` when it indexes a list of `size` entries, else 0 (the first entry).
    static int clipIndex(int wanted, std::size_t size);
    /// Mirrors an interface object left to right inside its parent: anchors, pivot and the
    /// anchored position, so it keeps its distance from the other edge.
    static void mirrorHorizontally(kd::GameObject& g);

    // ---- set-up and frame ----
    void start() override;
    void update() override;

    // ---- pedals and switch ----
    void Gaz();
    void Gaz_Cek();
    void Fren();
    void Fren_Cek();
    void El_Fren();
    void El_Fren_Cek();
    void Vites_D();  ///< reverse selected
    void Vites_R();  ///< drive selected

    // ---- steering buttons ----
    void Sol();
    void Sol_Cek();
    void Sag();
    void Sag_Cek();

    // ---- sounds ----
    void CarHorn();
    void CarEngine();

    // ---- the car's rate-limited reset ----
    void ResetCar();

    // ---- wipers ----
    void WiperOn();
    void WiperOff();
    void ResetWiper();

    // ---- signals ----
    void SignalRight();
    void SignalLeft();
    void SignalAll();
    void StopCoroutines();
    kd::Routine LightBlink(kd::Ref<kd::GameObject> lamp, kd::Ref<kd::GameObject> indicator);
    kd::Routine LightBlinkAll(kd::Ref<kd::GameObject> lampA, kd::Ref<kd::GameObject> lampB,
                              kd::Ref<kd::GameObject> indicator);

    // ---- pause ----
    void Pause();
    void pause_function();
    void Continue() { pause_function(); }
    void TogglePause();

    /// Loads `scene`, or the active scene again when it is empty; closes the pause first when
    /// `closePause` (the pause panel's buttons).
    void LoadScene(const std::string& scene, bool closePause);

private:
    enum class Signal { Right, Left, All };
    void toggleSignal(Signal which);
};
