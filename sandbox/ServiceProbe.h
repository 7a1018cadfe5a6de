#pragma once
// A component for trying the game's services by hand and from tests/scripts: it requests
// rewarded videos and records their results, reads the internet reachability and opens links.

#include <string>

#include "platform/scene/Component.h"

class ServiceProbe : public kd::Component {
public:
    // ---- what the probe saw ----
    int requests = 0;       ///< RequestVideo calls, including ignored ones
    int results = 0;        ///< callbacks that reached this probe
    int watched = 0;        ///< of those, videos watched to the end
    int closed = 0;         ///< of those, videos closed early
    bool lastWatched = false;
    bool ready = false;     ///< isReady() before the last request
    bool online = false;    ///< the last CheckNet
    int reachability = 0;   ///< the last CheckNet as a number: 0 none, 1 carrier, 2 local network
    bool noNet = false;     ///< the last WatchForGift found no internet
    int gifts = 0;          ///< gifts paid by WatchForGift
    bool linkOpened = false;  ///< the last OpenLink was accepted

    /// Every callback of any probe, also one arriving after the probe's scene was unloaded.
    static int resultsAnywhere;

    // ---- handlers ----
    /// Requests a rewarded video and records its result.
    void RequestVideo();
    /// The game's convention: internet check first, a gift only for a watched video.
    void WatchForGift();
    void CheckNet();
    void OpenLink(std::string url);
    void SetTimeScale(float scale);
    void LoadScene(std::string name);

private:
    void onResult(bool complete);
};
