#pragma once
// Tween moves the game's screens share. Static only; the tweens themselves belong to the
// engine's tween library.

namespace kd {
class GameObject;
}

class TweenMoves {
public:
    TweenMoves() = delete;

    /// Activates `obj` and slides its local position to (x, y, 0) over 1 second with the
    /// tweens' default curve. A null object does nothing.
    static void MoveX(kd::GameObject* obj, float x, float y);
};
