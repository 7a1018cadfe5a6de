#pragma once
// The scene's lighting and fog: one per scene (the first found counts; a scene without one
// gets the defaults below). The sun is `sun`, else the first enabled directional Light.

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Light.h"

namespace kd {

enum class FogMode { Linear = 0, Exponential = 1, ExponentialSquared = 2 };

class RenderSettings : public Component {
public:
    Color ambientLight{0.38f, 0.40f, 0.45f, 1};  ///< added to every lit surface
    bool fog = false;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    int fogMode = 0;                ///< FogMode: 0 linear, 1 exponential, 2 exponential squared
    float fogStartDistance = 20;    ///< m, linear fog
    float fogEndDistance = 300;     ///< m, linear fog
    float fogDensity = 0.01f;       ///< 1/m, exponential fogs
    Ref<Light> sun;                 ///< optional; else the first directional light
    // What reflecting surfaces (materials with "_Reflect") mirror: a sky over a ground, looked
    // up by the reflected direction's height: the ground below the horizon, the horizon's colour
    // at it, the sky's colour straight up.
    Color reflectSky{0.30f, 0.50f, 0.85f, 1};
    Color reflectHorizon{0.85f, 0.88f, 0.92f, 1};
    Color reflectGround{0.22f, 0.21f, 0.20f, 1};

    /// The settings of the current scene, or null when it has none.
    static RenderSettings* current();
    /// The values drawing uses: the scene's settings or the defaults.
    static const RenderSettings& effective();
    /// The sun of the current scene, or null.
    static Light* findSun();

    /// How much of the surface colour is left at `distance` metres, 0..1 (1 without fog).
    float fogFactor(float distance) const;
};

}  // namespace kd
