/*
 * Plays a clip by sampling its tracks and writing the results into scene objects. Starting a clip
 * binds each track to its target object and components once; Apply then goes through those
 * bindings for every frame shown. Update advances the running time and folds it into the clip
 * according to the wrap mode. Bindings point into the tracks of `clip_`, so that clip must stay
 * held, and its track list unchanged, while they are in use.
 */
#include "platform/ui/AnimationPlayer.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void AnimationPlayer::Reflect(Reflector<AnimationPlayer>& r) {
    r.Field("clips", &AnimationPlayer::clips).Field("playOnEnable", &AnimationPlayer::playOnEnable);
    r.Field("speed", &AnimationPlayer::speed).Field("unscaledTime", &AnimationPlayer::unscaledTime);
}

void AnimationPlayer::OnEnable() {
    if (playOnEnable) Play();
}

void AnimationPlayer::Play() {
    if (clips.empty() || !clips[0]) {
        Log::Warning("animation player \"{}\" has no clip to play", name());
        return;
    }
    Play(clips[0]);
}

bool AnimationPlayer::Play(std::string_view clipName) {
    for (const auto& c : clips) {
        // Empty slots are passed over, and the first clip with the name wins.
        if (c && c->name == clipName) {
            Play(c);
            return true;
        }
    }
    Log::Warning("animation player \"{}\" has no clip \"{}\"", name(), clipName);
    return false;
}

void AnimationPlayer::Play(const std::shared_ptr<AnimationClip>& clip) {
    // A null clip leaves the current one playing as it was.
    if (!clip) return;
    clip_ = clip;
    // Must follow the change of clip and come before Apply, which sees only the bindings.
    Bind();
    time_ = 0;
    playing_ = true;
    Apply(0);
}

// Keeps the clip and time, so the objects stay in the pose last applied.
void AnimationPlayer::Stop() {
    playing_ = false;
}

// Falls back to the first clip when none has been chosen. The time goes to the tracks without
// wrapping, and a clip that is playing carries on from it at the next update.
void AnimationPlayer::Sample(float t) {
    if (!clip_) {
        if (clips.empty() || !clips[0]) return;
        clip_ = clips[0];
        Bind();
    }
    time_ = t;
    Apply(t);
}

void AnimationPlayer::Bind() {
    bindings_.clear();
    for (const AnimationTrack& track : clip_->tracks) {
        // Paths are resolved only here; children added or renamed later are not picked up until
        // the next Bind.
        Transform* t = track.path.empty() ? transform() : transform()->Find(track.path);
        if (!t) {
            Log::Warning("animation \"{}\" on \"{}\" animates \"{}\", which is not there",
                         clip_->name, name(), track.path);
            continue;
        }
        GameObject* o = t->gameObject();
        // An object may lack either component; Apply checks each before using it.
        bindings_.push_back(
            {&track, o, o->GetComponent<RectTransform>(), o->GetComponent<Graphic>()});
    }
}

void AnimationPlayer::Apply(float clipTime) {
    // Tracks are applied in clip order, so when two write the same property of one object the
    // later one wins.
    for (const Binding& b : bindings_) {
        GameObject* o = b.target.get();
        if (!o) continue;
        std::array<float, 4> v = b.track->Sample(clipTime);
        Transform* t = o->transform();
        switch (b.track->property) {
            case AnimatedProperty::LocalPosition:
                t->SetLocalPosition({v[0], v[1], v[2]});
                break;
            case AnimatedProperty::LocalScale:
                t->SetLocalScale({v[0], v[1], v[2]});
                break;
            case AnimatedProperty::LocalEulerAngles:
                t->SetLocalEulerAngles({v[0], v[1], v[2]});
                break;
            case AnimatedProperty::AnchoredPosition:
                if (RectTransform* rt = b.rect.get()) rt->SetAnchoredPosition({v[0], v[1]});
                break;
            case AnimatedProperty::SizeDelta:
                if (RectTransform* rt = b.rect.get()) rt->SetSizeDelta({v[0], v[1]});
                break;
            case AnimatedProperty::Color:
                if (Graphic* g = b.graphic.get()) g->color = {v[0], v[1], v[2], v[3]};
                break;
            case AnimatedProperty::Alpha:
                if (Graphic* g = b.graphic.get()) g->color.a = v[0];
                // Writes alpha alone, leaving r, g and b to a Color track or other code.
                break;
            case AnimatedProperty::Active:
                if (o != gameObject())
                    o->SetActive(v[0] > 0.5f);  // the player cannot switch itself off
                break;
        }
    }
}

void AnimationPlayer::Update() {
    if (!playing_ || !clip_) return;
    float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Keeps growing across loops; only the local `t` is folded back, so time() reports the total.
    time_ += dt * speed;
    float length = clip_->length;
    float t = time_;
    // Handled first because fmod with a zero length would give NaN.
    if (length <= 0) {
        t = 0;
        if (clip_->wrap == ClipWrap::Once) playing_ = false;
    } else if (clip_->wrap == ClipWrap::Loop) {
        t = std::fmod(time_, length);
    } else if (clip_->wrap == ClipWrap::PingPong) {
        // One cycle runs there and back. With length 2, time 3 is 3 into a cycle of 4 and shows 4
        // - 3 = 1, on the way back.
        float cycle = std::fmod(time_, 2 * length);
        t = cycle <= length ? cycle : 2 * length - cycle;
    } else if (time_ >= length) {
        // Pins the last frame to the exact end, however far the step overshot; Apply below still
        // shows it.
        t = length;
        playing_ = false;
    }
    Apply(t);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::AnimationPlayer, engine::Component)
