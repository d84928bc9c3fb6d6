#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/ui/AnimationClip.h"

namespace engine {

class Graphic;
class RectTransform;

/// Plays keyframed clips on its object and the objects below it. Play() always starts a clip
/// from its beginning and shows its first frame at once; a clip that plays once holds its last
/// frame when it ends.
class AnimationPlayer : public Component {
public:
    std::vector<std::shared_ptr<AnimationClip>> clips;
    bool playOnEnable = false;
    float speed = 1;
    bool unscaledTime = false;

    /// The first clip, from its start.
    void Play();
    /// The clip called `clipName`, from its start; false (with a warning) if there is none.
    bool Play(std::string_view clipName);
    void Play(const std::shared_ptr<AnimationClip>& clip);
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }
    /// Shows the current clip at `time` seconds without playing.
    void Sample(float time);

    static void Reflect(Reflector<AnimationPlayer>& r);
    void OnEnable() override;
    void Update() override;

private:
    struct Binding {
        const AnimationTrack* track;
        Ref<GameObject> target;
        Ref<RectTransform> rect;
        Ref<Graphic> graphic;
    };
    void Bind();
    void Apply(float clipTime);

    std::shared_ptr<AnimationClip> clip_;
    std::vector<Binding> bindings_;
    float time_ = 0;
    bool playing_ = false;
};

}  // namespace engine
