#pragma once
// Inside platform/ only: one velocity row between the car's body and the ground under a wheel,
// solved by Bullet's solver together with the contacts and gravity of the same step.
//
// The row asks that the relative velocity of the contact point along `axis` (body minus ground)
// be `target`, pushing with an impulse between `lower` and `upper` (N·s) at most. The car uses
// three per wheel: longitudinal (target ω·r, or 0 for a braked wheel), lateral (target 0) and a
// push-only bump stop along the contact normal.

#include <btBulletDynamicsCommon.h>

namespace kd {

class TyreRow : public btTypedConstraint {
public:
    /// `ground` may be btTypedConstraint::getFixedBody() for static ground.
    TyreRow(btRigidBody& body, btRigidBody& ground);

    /// Sets the row for the coming step; `point` is a world point.
    void set(const btVector3& axis, const btVector3& point, btScalar target, btScalar lower,
             btScalar upper);
    btRigidBody& ground() const { return m_rbB; }
    /// N·s the solver applied to the body along the axis in the last step.
    btScalar impulse() const { return getAppliedImpulse(); }

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    btVector3 axis_{0, 0, 1};
    btVector3 point_{0, 0, 0};
    btScalar target_ = 0;
    btScalar lower_ = 0;
    btScalar upper_ = 0;
};

}  // namespace kd
