#pragma once
// Position, rotation and scale of a game object, relative to its parent.

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace kd {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    // Local pose, relative to the parent (or the world for a root).
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q.normalized(); }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }  ///< degrees
    void setLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::euler(degrees); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }

    // World pose.
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }  ///< degrees
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    /// World scale, ignoring any shear a rotated parent adds.
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    void translate(Vec3 delta, bool worldSpace = false);
    /// Turns by `degrees` about `axis`, in the object's own axes or the world's.
    void rotate(Vec3 axis, float degrees, bool worldSpace = false);
    /// Turns by Euler degrees in the object's own axes.
    void rotate(Vec3 eulerDegrees);
    /// Turns about `axis` through the world point `point`, moving the object around it.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    /// Faces +Z towards `target`, keeping +Y as close to `up` as possible.
    void lookAt(Vec3 target, Vec3 up = Vec3::up());

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const;
    /// The direct or deeper child at a '/'-separated path of names, or null.
    GameObject* find(const std::string& path) const;
    GameObject& root() const;
    bool isChildOf(const GameObject& ancestor) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    /// Re-parents; with `keepWorldPose` the world pose stays, otherwise the local pose stays.
    /// A parent of null makes the object a root of its scene.
    void setParent(GameObject* newParent, bool keepWorldPose = true);

private:
    friend class GameObject;
    friend class Scene;
    friend struct ObjectTree;
    friend class Templates;
    friend class Engine;
    GameObject& owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace kd
