#pragma once
// The full-screen panel of a rewarded video: a short animated clip (a car crossing a road under a
// changing sky, the game's title, a countdown) and a close button. RewardedVideo builds it in code
// as a root object named "RewardedVideo"; scripts reach it as `VideoPanel` and its close button
// as the object path "RewardedVideo/Close".
//
// The clip runs on unscaled frame time, so it plays on while the game is paused (time scale 0).
// It counts from the first frame after the request. At the end the panel closes itself and reports
// a watched video; the close button ends it early and reports false. Either result is delivered
// from this component's update, never inside the request. A panel that goes away any other way
// (a scene load, its object destroyed) reports nothing: the scene that asked is gone.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {

class Button;
class GameObject;
class Image;
class Scene;
class Text;

class VideoPanel : public Component {
public:
    float length = 5;     ///< s of unscaled time the clip lasts
    float remaining = 5;  ///< s of unscaled time left
    Ref<Text> countdown;  ///< whole seconds left, "5" to "1"
    Ref<Text> title;
    Ref<GameObject> car;
    Ref<Image> sky;
    Ref<Button> closeButton;

    void update() override;
    void onDestroy() override;

    /// Ends the video early (the close button); the result, false, follows on the next update.
    void Close();

    /// Builds the panel in `scene` with its clip and close button. `done` gets the result.
    static VideoPanel* buildClip(Scene& scene, std::function<void(bool)> done, float length);
    /// An invisible stand-in that reports `result` on the next frame (scripted runs).
    static VideoPanel* buildScripted(Scene& scene, std::function<void(bool)> done, bool result);

    /// True until the panel has reported (or was dropped).
    bool pending() const { return static_cast<bool>(done_); }

private:
    static VideoPanel* makeRoot(Scene& scene, std::function<void(bool)> done);
    void animate();
    void finish(bool watched);

    std::function<void(bool)> done_;
    std::optional<bool> scripted_;
    uint64_t shownFrame_ = 0;
    double elapsed_ = 0;
    bool closeRequested_ = false;
};

}  // namespace kd
