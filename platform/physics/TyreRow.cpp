/*
 * Gives Bullet's solver one velocity row built from the values last passed to set. Bullet asks for
 * the row count, then for the row itself, so set must run before the step; old values stay in
 * force until replaced.
 */
#include "platform/physics/TyreRow.h"

namespace kd {

TyreRow::TyreRow(btRigidBody& body, btRigidBody& ground)
    : btTypedConstraint(D6_CONSTRAINT_TYPE, body, ground) {}

void TyreRow::set(const btVector3& axis, const btVector3& point, btScalar target, btScalar lower,
                  btScalar upper) {
    axis_ = axis;
    point_ = point;
    target_ = target;
    lower_ = lower;
    upper_ = upper;
}

void TyreRow::getInfo1(btConstraintInfo1* info) {
    info->m_numConstraintRows = 1;
    info->nub = 5;
}

void TyreRow::getInfo2(btConstraintInfo2* info) {
    const btVector3 ra = point_ - m_rbA.getCenterOfMassPosition();
    const btVector3 rb = point_ - m_rbB.getCenterOfMassPosition();
    // The arm crossed with the axis adds the spin's share to the contact point's speed along the
    // axis.
    const btVector3 angA = ra.cross(axis_);
    const btVector3 angB = rb.cross(axis_);
    for (int i = 0; i < 3; ++i) {
        info->m_J1linearAxis[i] = axis_[i];
        info->m_J1angularAxis[i] = angA[i];
        if (info->m_J2linearAxis) info->m_J2linearAxis[i] = -axis_[i];
        // The ground's signs are flipped, so the row measures body minus ground and pushes both
        // oppositely.
        info->m_J2angularAxis[i] = -angB[i];
    }
    // The solver drives J·v towards the constraint error, so the error is the target velocity.
    info->m_constraintError[0] = target_;
    info->cfm[0] = 0;
    // Limits are impulses: a force must be multiplied by the solver's time step first.
    info->m_lowerLimit[0] = lower_;
    info->m_upperLimit[0] = upper_;
}

}  // namespace kd
