#pragma once
// Whether a windowed frame needs drawing. A menu left alone changes nothing on screen, yet
// drawing it with a software rasteriser costs most of a core; so the loop still runs the engine's
// frame (timers, saved writes, loads) but draws and swaps only when the picture may differ from
// the one shown: on input, on a scene load or a requested load, and whenever the visible state of
// the scene changed (anything moved, was shown or hidden, recoloured, retexted; a tween, an
// animation, a camera move, a loading screen or a video all show up there).
//
// One change is ambient: a camera's background colour drifting (the menu's slow sky fade). Its
// steps are a byte or two of colour, so it is drawn at most every `ambientSeconds`, in bytes as
// the screen shows it; everything else draws on the frame it happens.
//
// Scripts and headless runs never ask: they draw (or not) exactly as before.

#include <cstdint>

namespace kd {

class Scene;

/// What happened in one frame, as the loop saw it.
struct FrameActivity {
    bool input = false;          ///< a touch, key, typed text or window event this frame
    bool sceneChanged = false;   ///< a scene was loaded this frame, or a load is pending
    uint64_t signature = 0;      ///< RedrawGate::signature of the scene after the frame
    uint64_t ambient = 0;        ///< RedrawGate::ambientSignature of the scene after the frame
    double now = 0;              ///< s, any steady clock
    /// s at least between frames drawn for changes the scene made by itself (a resting screen,
    /// FramePacing::drawRate); 0: drawn as they happen. Input and loads always draw at once.
    double minInterval = 0;
};

class RedrawGate {
public:
    int settleFrames = 0;         ///< frames still drawn after the last change
    double ambientSeconds = 0.3;  ///< s at least between frames drawn for ambient drift alone

    /// True when this frame must be drawn. The first call always draws.
    bool shouldDraw(const FrameActivity& a);
    /// Forgets what was shown: the next frame draws (the window was exposed or resized).
    void invalidate() { drawnAny_ = false; }

    /// A hash of everything the renderers read that can change while a scene runs: per active
    /// object its place, rotation and scale, and per enabled component what it shows (colours,
    /// texts, pictures, materials, fills, UI rectangles, cameras and lights), plus the
    /// immediate-mode drawing recorded this frame. Inactive objects count only as "inactive".
    static uint64_t signature(const Scene& scene);
    /// A hash of the ambient state: the enabled cameras' background colours, in bytes.
    static uint64_t ambientSignature(const Scene& scene);

private:
    bool drawnAny_ = false;
    uint64_t last_ = 0;
    uint64_t lastAmbient_ = 0;  // as last drawn
    double lastDrawn_ = 0;
    int settle_ = 0;
};

}  // namespace kd
