// The view the gameplay tests look through.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"

namespace testing_support {

/// A portrait screen and a camera in front of the playfield (z = 0), which lies halfway between
/// the camera's near and far planes.
inline engine::Camera* AddPlayfieldCamera() {
    engine::Screen::SetSize(720, 1280);
    engine::GameObject* eye = engine::GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 19.5f;
    return camera;
}

}  // namespace testing_support
