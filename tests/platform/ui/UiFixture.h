/*
 * Gives a UI test a running engine with a portrait screen and one canvas object carrying a rect, a
 * scaler and the canvas itself. SetUp builds these before the test body runs, so tests can use the
 * three pointers straight away and hang rects under the canvas with Child.
 */
#pragma once

#include "platform/runtime/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace testing_support {

/// A 1080 x 1920 screen with one canvas laid out 1:1 (a reference resolution equal to the screen).
class UiTest : public EngineTest {
protected:
    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        canvasObject_ = engine::GameObject::Create("Canvas");
        canvasObject_->AddComponent<engine::RectTransform>();
        scaler_ = canvasObject_->AddComponent<engine::CanvasScaler>();
        scaler_->referenceResolution = {1080, 1920};
        canvas_ = canvasObject_->AddComponent<engine::Canvas>();
        // Comes after the screen size and the reference resolution are set, since the fit depends
        // on both.
        canvas_->FitToScreen();
    }

    // Returns the new rect component; its object is reached through gameObject(). Position counts
    // from the anchors, so they are set first.
    engine::RectTransform* Child(engine::Transform* parent, const char* name, math::Vec2 anchorMin,
                                 math::Vec2 anchorMax, math::Vec2 pivot, math::Vec2 pos,
                                 math::Vec2 size) {
        engine::GameObject* o = engine::GameObject::Create(name, parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }

    engine::GameObject* canvasObject_ = nullptr;
    engine::CanvasScaler* scaler_ = nullptr;
    engine::Canvas* canvas_ = nullptr;
};

}  // namespace testing_support
