#pragma once
// Statics of a class that is not a component, as the game's shared control flags are: scripts
// reach them as `static ProbeFlags.NAME`.

class ProbeFlags {
public:
    ProbeFlags() = delete;
    static bool gaz;
    static float wheelAngle;  ///< degrees
};
