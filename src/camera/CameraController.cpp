/*
 * Eases a camera towards goals for position, target, up vector and field of view. The fits only
 * set goals: FitByMoveSphere frames a sphere, while BeginFit, then Consider for each point, then
 * EndFit frame a set of points. UpdateInterpolation closes part of the gap on each call, and
 * Converge closes it at once.
 */
#include "camera/CameraController.h"

#include <cmath>

#include "math/Angles.h"
#include "platform/render/Camera.h"

namespace Brisquel {

using math::Quat;
using math::Vec3;

CameraController::CameraController(engine::Camera* camera, engine::Transform* controlTransform,
                                   bool processFov)
    : controlTransform_(controlTransform), camera_(camera), processFov_(processFov) {
    engine::Transform* t = camera->transform();
    position_ = PositionGoal = t->position();
    target_ = TargetGoal = t->position() + t->forward();
    upVector_ = UpVectorGoal = t->up();
    FieldOfViewGoal = camera->fieldOfView;
}

Vec3 CameraController::Frame::ToLocal(Vec3 world) const {
    Vec3 d = world - origin;
    return {Vec3::Dot(d, r), Vec3::Dot(d, u), Vec3::Dot(d, f)};
}

CameraController::Frame CameraController::LookFrame(Vec3 origin, Vec3 forward) {
    Frame frame;
    frame.origin = origin;
    frame.f = forward.Normalized();
    // A vertical forward must not be passed: its cross product with up vanishes and leaves no
    // right axis.
    frame.r = Vec3::Cross(Vec3::Up(), frame.f).Normalized();
    frame.u = Vec3::Cross(frame.f, frame.r);
    return frame;
}

void CameraController::Tangents(float& tanX, float& tanY) const {
    tanY = std::tan(camera_->fieldOfView * 0.5f * math::kDegToRad);
    tanX = tanY * camera_->aspect();
}

void CameraController::FitByMoveSphere(Vec3 forward, Vec3 center, float radius, float topMargin,
                                       float bottomMargin) {
    float tanX, tanY;
    Tangents(tanX, tanY);
    // The margins are shares of the screen height and must add up to less than 1. Radius 1 with
    // 0.2 on top and 0 below gives 1.25 and a yOff of 0.25, so where height decides the view spans
    // -1 to 1.5.
    float enlarged = radius / (1 - bottomMargin - topMargin);
    float dV = enlarged / tanY;
    float dH = radius / tanX;
    float d = dV > dH ? dV : dH;
    float yOff = (topMargin - bottomMargin) * enlarged;
    Frame frame = LookFrame(center, forward);
    PositionGoal = frame.ToWorld({0, yOff, -d});
    TargetGoal = frame.ToWorld({0, yOff, 0});
}

CameraController::Extremes CameraController::BeginFit(Vec3 forward) const {
    Extremes e;
    e.frame = LookFrame(camera_->transform()->position(), forward);
    Tangents(e.tanX, e.tanY);
    return e;
}

void CameraController::Consider(Extremes& e, Vec3 point) {
    Vec3 q = e.frame.ToLocal(point);
    // The left and bottom scores are negated, so that every side keeps its highest.
    e.right.Offer(q.x - e.tanX * q.z, q.x, q.z);
    e.left.Offer(-(q.x + e.tanX * q.z), q.x, q.z);
    e.top.Offer(q.y - e.tanY * q.z, q.y, q.z);
    e.bottom.Offer(-(q.y + e.tanY * q.z), q.y, q.z);
}

void CameraController::EndFit(const Extremes& e, Vec3 forward, float topMargin, float bottomMargin,
                              float leftMargin, float rightMargin) {
    float kR = (1 - 2 * rightMargin) * e.tanX;
    float kL = (2 * leftMargin - 1) * e.tanX;
    float kT = (1 - 2 * topMargin) * e.tanY;
    float kB = (2 * bottomMargin - 1) * e.tanY;
    // Slides the outermost point along its margin line to z = 0; the camera stands where the left
    // and right lines meet. Points at x = 1 and -1, z = 5, with slopes 1 and -1 give -4 and 4, so
    // zH is 4.
    float xR = e.right.across - kR * e.right.z;
    float xL = e.left.across - kL * e.left.z;
    float yT = e.top.across - kT * e.top.z;
    float yB = e.bottom.across - kB * e.bottom.z;
    float cx = (kL * xR - kR * xL) / (kL - kR);
    float cy = (kB * yT - kT * yB) / (kB - kT);
    float zH = (xR - xL) / (kL - kR);
    float zV = (yT - yB) / (kB - kT);
    // The smaller z lies farther back, so the axis needing more room decides.
    float cz = zV < zH ? zV : zH;
    PositionGoal = e.frame.ToWorld({cx, cy, cz});
    TargetGoal = PositionGoal + forward;
}

void CameraController::UpdateInterpolation(float dt) {
    float k = Stiffness;
    Vec3 dCur = target_ - position_;
    float distCur = dCur.Length();
    Vec3 uCur = dCur / distCur;
    Vec3 dGoal = TargetGoal - PositionGoal;
    float distGoal = dGoal.Length();
    Vec3 uGoal = dGoal / distGoal;
    // Each call covers the share dt * k of the gap: 0.02 seconds at stiffness 5 covers a tenth,
    // and a share above 1 would overshoot.
    position_ = position_ + (PositionGoal - position_) * dt * k;
    Quat q = Quat::FromToRotation(uCur, uGoal);
    Quat qt = Quat::Slerp(Quat::Identity(), q, k * dt);
    Vec3 v = qt * uCur;
    float dist = distCur + (distGoal - distCur) * dt * k;
    float len = v.Length();
    Vec3 u = len > 0.00001f ? v / len : Vec3::Zero();
    // Direction and distance are eased separately and the target rebuilt from them, so the view
    // turns instead of the target cutting straight across.
    target_ = position_ + u * dist;
    upVector_ = upVector_ + (UpVectorGoal - upVector_) * dt * k;
    if (engine::Transform* t = controlTransform_.get()) {
        t->SetPosition(position_);
        t->LookAt(target_, upVector_);
    }
    if (processFov_ && camera_) {
        float fov = camera_->fieldOfView;
        camera_->fieldOfView = fov + k * ((FieldOfViewGoal - fov) * dt);
    }
}

void CameraController::Converge() {
    // The eased values are set along with the transform, so the next UpdateInterpolation starts
    // from the goals and not from the old place.
    position_ = PositionGoal;
    target_ = TargetGoal;
    upVector_ = UpVectorGoal;
    if (camera_) camera_->fieldOfView = FieldOfViewGoal;
    if (engine::Transform* t = controlTransform_.get()) {
        t->SetPosition(position_);
        t->LookAt(target_, Vec3::Up());
    }
}

}  // namespace Brisquel
