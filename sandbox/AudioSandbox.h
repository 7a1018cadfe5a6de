#pragma once
// The sound sandbox: buttons that play every kind of synthesized clip, for listening by hand
// (assets/scenes/sandbox_audio.json). One looping source for engines and other loops, one
// source for one-shots, a slider for the revs and switches for echo, the exhaust high-pass and
// the pause menu.

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Text.h"

class AudioSandbox : public kd::Component {
public:
    // ---- set in the scene ----
    kd::Ref<kd::AudioSource> loopSource;  ///< plays engines, skid, wind, indicator, music
    kd::Ref<kd::AudioSource> shotSource;  ///< plays horns and impacts as one-shots
    kd::Ref<kd::Text> label;              ///< shows what was played last

    // ---- what the sandbox did ----
    int engineIndex = -1;  ///< the engine note playing, -1 before the first
    int hornIndex = -1;    ///< the horn played last
    std::string playing;   ///< clip of the loop source

    // ---- handlers ----
    /// Steps to the next (`step` 1) or previous (-1) engine note and plays it looped.
    void Engine(int step);
    /// Steps to the next or previous horn and plays it once over whatever plays.
    void Horn(int step);
    /// Plays a clip looped on the loop source ("skid", "wind", "music", ...).
    void Loop(const std::string& clip);
    /// Plays a clip once on the one-shot source ("impact", "horn_3", ...).
    void Shot(const std::string& clip);
    /// The slider: engine pitch 0.5 .. 2 (idle to high revs).
    void Revs(float pitch);
    void Echo(bool on);
    /// The exhaust kit's filter: cut-off 400 Hz, resonance 10.
    void Exhaust(bool on);
    /// The pause menu's global pause.
    void Pause(bool on);
    void Stop();

private:
    void show(const std::string& text);
};
