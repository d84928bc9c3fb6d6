/*
 * Drives a two-image banner by exponential easing. Show puts both images in their starting state,
 * and ManualUpdate then moves them one step per call, called from Update or, with autoUpdate off,
 * by other code. The main image's enabled flag doubles as the "showing" state: Start and Hide
 * clear it, Show sets it, and ManualUpdate does nothing without it.
 */
#include "game/LevelComplete.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Brisquel::HyperCasual::LevelComplete, engine::Component)

namespace Brisquel::HyperCasual {

namespace {

// The fraction of the remaining distance closed in `dt` at `speed` per second.
float Approach(float speed, float dt) {
    // The exponential makes two half steps leave the same remainder as one whole step. At speed 16
    // and dt 1/60 this is 1 - e^-0.267, about 0.23 of the distance.
    return 1 - std::exp(-speed * dt);
}

void SetUniformScale(engine::Image& image, float s) {
    image.transform()->SetLocalScale({s, s, s});
}

}  // namespace

void LevelComplete::Reflect(engine::Reflector<LevelComplete>& r) {
    r.Field("autoUpdate", &LevelComplete::autoUpdate)
        .Field("animationEnabled", &LevelComplete::animationEnabled)
        .Field("mainScaleSpeed", &LevelComplete::mainScaleSpeed)
        .Field("backScaleSpeed", &LevelComplete::backScaleSpeed)
        .Field("backMaxScale", &LevelComplete::backMaxScale)
        .Field("backAlphaDecaySpeed", &LevelComplete::backAlphaDecaySpeed)
        .Field("back", &LevelComplete::back)
        .Field("main", &LevelComplete::main);
}

void LevelComplete::Start() {
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(back), "back").Note(static_cast<bool>(main), "main");
    if (!missing.empty())
        engine::Log::Warning("LevelComplete \"{}\": no {}; the banner shows without it",
                             gameObject()->name(), missing.names());
    Hide();
}

void LevelComplete::Update() {
    if (autoUpdate) ManualUpdate(engine::Time::deltaTime());
}

void LevelComplete::Show() {
    engine::Image* mainImage = main.get();
    engine::Image* backImage = back.get();
    if (mainImage) {
        mainImage->SetEnabled(true);
        mainImage->SetColor(math::ColorRGBA::White());
    }
    // Restores the alpha that an earlier fade wore down; otherwise a second Show would start with
    // a faded glow.
    if (backImage) backImage->SetColor(math::ColorRGBA::White());
    if (animationEnabled) {
        if (mainImage) SetUniformScale(*mainImage, 0);
        if (backImage) {
            SetUniformScale(*backImage, 0);
            backImage->SetEnabled(true);
        }
    } else {
        // The glow stays off here because ManualUpdate returns early without animation, so nothing
        // would ever fade it out.
        if (backImage) backImage->SetEnabled(false);
        if (mainImage) SetUniformScale(*mainImage, 1);
    }
}

void LevelComplete::Hide() {
    if (engine::Image* mainImage = main.get()) mainImage->SetEnabled(false);
    if (engine::Image* backImage = back.get()) backImage->SetEnabled(false);
}

void LevelComplete::ManualUpdate(float dt) {
    engine::Image* mainImage = main.get();
    if (!mainImage || !mainImage->enabled() || !animationEnabled) return;
    float s = mainImage->transform()->localScale().x;
    SetUniformScale(*mainImage, s + (1 - s) * Approach(mainScaleSpeed, dt));
    engine::Image* backImage = back.get();
    if (!backImage) return;
    float b = backImage->transform()->localScale().x;
    // From scale 0 with the default speed 12 and limit 1.2, a 1/60 s step gives 1.2 * 0.181, about
    // 0.22.
    SetUniformScale(*backImage, b + (backMaxScale - b) * Approach(backScaleSpeed, dt));
    float a = backImage->GetColor().a;
    // The alpha only nears zero, so the image stays enabled until Hide.
    a += (0 - a) * Approach(backAlphaDecaySpeed, dt);
    backImage->SetColor({1, 1, 1, a});
}

}  // namespace Brisquel::HyperCasual
