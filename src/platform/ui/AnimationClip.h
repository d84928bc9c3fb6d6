#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/Asset.h"
#include "platform/serialize/EnumNames.h"
#include "platform/serialize/JsonFwd.h"

namespace engine {

enum class ClipWrap : uint8_t { Once, Loop, PingPong };
/// What a track animates on its target object.
enum class AnimatedProperty : uint8_t {
    LocalPosition,
    LocalScale,
    LocalEulerAngles,
    AnchoredPosition,
    SizeDelta,
    Color,
    Alpha,
    Active
};
/// How a key moves on to the next one.
enum class KeyEase : uint8_t {
    Linear,
    Step,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutSine,
    InBack,
    OutBack
};

struct Keyframe {
    float time = 0;
    std::array<float, 4> value{};
    KeyEase ease = KeyEase::Linear;
};

struct AnimationTrack {
    std::string path;  // slash path of child names below the player's object; "" is the object
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<Keyframe> keys;  // by time

    /// The value at `time`: held before the first key and after the last.
    std::array<float, 4> Sample(float time) const;
};

/// Keyframed animation of object properties, for user-interface displays and small effects.
///
/// JSON: {"length": seconds, "wrap": "Once" | "Loop" | "PingPong", "tracks": [{"path": "Child/Sub",
/// "property": "localScale", "keys": [[time, value, "OutBack"], ...]}]}, where value is a number
/// or a list of up to four and the ease (optional, default "Linear") shapes the way to the next
/// key.
class AnimationClip : public Asset {
public:
    std::string name;
    float length = 1;
    ClipWrap wrap = ClipWrap::Once;
    std::vector<AnimationTrack> tracks;

    static std::shared_ptr<AnimationClip> LoadFromFile(const std::filesystem::path& file,
                                                       const std::string& assetPath);
    static std::shared_ptr<AnimationClip> FromJson(const Json& json, const std::string& assetPath);
    /// An empty clip standing in for one that could not be loaded.
    static std::shared_ptr<AnimationClip> StandIn(const std::string& missingPath);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ClipWrap, {engine::ClipWrap::Once, "Once"},
                  {engine::ClipWrap::Loop, "Loop"}, {engine::ClipWrap::PingPong, "PingPong"});
ENGINE_ENUM_NAMES(engine::AnimatedProperty,
                  {engine::AnimatedProperty::LocalPosition, "localPosition"},
                  {engine::AnimatedProperty::LocalScale, "localScale"},
                  {engine::AnimatedProperty::LocalEulerAngles, "localEulerAngles"},
                  {engine::AnimatedProperty::AnchoredPosition, "anchoredPosition"},
                  {engine::AnimatedProperty::SizeDelta, "sizeDelta"},
                  {engine::AnimatedProperty::Color, "color"},
                  {engine::AnimatedProperty::Alpha, "alpha"},
                  {engine::AnimatedProperty::Active, "active"});
ENGINE_ENUM_NAMES(engine::KeyEase, {engine::KeyEase::Linear, "Linear"},
                  {engine::KeyEase::Step, "Step"}, {engine::KeyEase::InQuad, "InQuad"},
                  {engine::KeyEase::OutQuad, "OutQuad"}, {engine::KeyEase::InOutQuad, "InOutQuad"},
                  {engine::KeyEase::InCubic, "InCubic"}, {engine::KeyEase::OutCubic, "OutCubic"},
                  {engine::KeyEase::InOutSine, "InOutSine"}, {engine::KeyEase::InBack, "InBack"},
                  {engine::KeyEase::OutBack, "OutBack"});
