#pragma once
// Rewarded videos: the game's stand-in for an ad-mediation service.
//
// The game's convention: check the internet first, then `show` with a callback taking one bool,
// and pay the reward only on true.
//
//     if (!kd::Reachability::online()) { noNet->setActive(true); return; }
//     kd::RewardedVideo::show([self = kd::Ref<GiftButton>(this)](bool watched) {
//         if (self) self->Rewarded(watched);
//     });
//
// - The callback runs on the frame loop (never inside `show`), exactly once per shown video, also
//   while the time scale is 0: true when the video was watched to the end (5 s of unscaled time;
//   the panel then closes itself), false when it was closed early.
// - No video available: nothing is shown and the callback is never called.
// - A request while a video shows (or its result is still to come) is ignored; its callback is
//   never called.
// - A scene load while a video shows ends it without a result: the callback is dropped, since the
//   scene that asked (and whatever the callback would touch) is gone. The next request works.
//
// Scripts and tests choose how the next request ends (`ad complete|abort|none`): complete reports
// true on the next frame, abort false on the next frame, none shows nothing and calls nothing.
// Without such a choice the real panel (VideoPanel) runs, headless too.

#include <functional>

namespace kd {

class RewardedVideo {
public:
    /// How the next request ends.
    enum class Next { Play, Complete, Abort, None };

    /// Seconds of unscaled time a video lasts.
    static constexpr float kLength = 5;

    /// Whether a request now would show a video: none is showing and one is available.
    static bool isReady();
    /// Requests a video; `done` gets true when it was watched to the end (see above).
    static void show(std::function<void(bool)> done);
    /// A video is showing, or its result is still to be delivered.
    static bool showing();

    /// Sets how the next request ends; after that request, videos play again.
    static void setNext(Next n);
    static Next next();
    /// Back to no video showing and real videos (tests).
    static void reset();
};

}  // namespace kd
