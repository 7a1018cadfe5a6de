#pragma once
// The play screen's camera pad and next-camera button. It sits on a full-screen DragArea under
// the other controls (so the pedals and the wheel keep their fingers) and passes the drag on to
// the scene's CameraController: `orbitX` / `orbitY` hold the last movement of the dragging finger
// in screen pixels (x right, y up), kept while the finger rests so the view keeps turning, and
// zero once it lifts. `NextCam` (the next-camera button, key c) resets the view and steps
// `nextCamIndex`: 0 chase, 1 front, 2 interior, then chase again.

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class CameraController;

class MobileDrag : public kd::Component {
public:
    float orbitX = 0;      ///< px of the last horizontal drag movement (right positive)
    float orbitY = 0;      ///< px of the last vertical drag movement (up positive)
    int nextCamIndex = 0;  ///< the view: 0 chase, 1 front, 2 interior
    kd::Ref<CameraController> camController;  ///< the scene's, found at start

    /// The view after `index`: 0 -> 1 -> 2 -> 0; anything else -> 1.
    static int nextIndex(int index);

    void start() override;
    void onDisable() override;
    void onDestroy() override;

    /// Resets the camera, then goes to the next view.
    void NextCam();
    /// A movement of the dragging finger (pixels since its last event).
    void OnDrag(kd::Vec2 delta);
    /// The finger lifted: no more orbiting.
    void OnEndDrag();

private:
    int dragListener_ = 0;
    int endListener_ = 0;
};
