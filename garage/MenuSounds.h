#pragma once
// The menu's sounds: the music loop under everything, a tap for every button press, a swoosh as
// a screen or panel slides in or out, and the coin chime of money gained.
//
// The music plays at `musicVolume` of the volume setting ("sound", 0..1, the settings slider),
// which reaches it live through the listener's master volume; interface sounds play as one-shots
// on `effects`. Every button press in the scene taps while this component lives (a click observer
// on the interface's buttons), so rows of buttons made at run time (part grids, level lists, the
// video panel) tap too.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class AudioSource;
}

class MenuSounds : public kd::Component {
public:
    kd::Ref<kd::AudioSource> music;    ///< the looping music source (clip "music")
    kd::Ref<kd::AudioSource> effects;  ///< one-shots of the interface
    float musicVolume = 0.45f;         ///< 0..1 of the volume setting
    std::string clickClip = "ui_click";
    std::string openClip = "ui_open";
    std::string closeClip = "ui_close";
    std::string coinClip = "ui_coin";

    enum class Cue { Click, Open, Close, Coin };
    /// Plays `cue` on the live menu's sounds; nothing when there are none.
    static void play(Cue cue);
    /// The live one, or null.
    static MenuSounds* instance();

    /// The music's loudness as heard: the listener's master volume times the source's.
    float musicGain() const;

    void start() override;
    void onDestroy() override;

private:
    void playCue(Cue cue);
};
