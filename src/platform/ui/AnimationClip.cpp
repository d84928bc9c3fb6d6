/*
 * Builds keyframed clips from JSON and samples their tracks. LoadFromFile parses the text and
 * passes it to FromJson, which sorts each track's keys by time; Sample depends on that order for
 * its binary search. An unreadable file or a root that is not an object gives null, while a
 * malformed track or key is reported and skipped so that the rest of the clip still loads.
 */
#include "platform/ui/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/FieldCodec.h"
#include "platform/serialize/JsonRead.h"

namespace engine {

namespace {

// Maps progress 0 to 1 onto a curve with the same end points. The Back curves leave that range on
// the way: at t = 0.5, InBack gives about -0.088 and OutBack about 1.088, so blended values can
// pass beyond both keys.
float Ease(KeyEase e, float t) {
    constexpr float s = 1.70158f;
    switch (e) {
        case KeyEase::Linear:
            return t;
        case KeyEase::Step:
            return t < 1 ? 0.f : 1.f;
        case KeyEase::InQuad:
            return t * t;
        case KeyEase::OutQuad:
            return t * (2 - t);
        case KeyEase::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case KeyEase::InCubic:
            return t * t * t;
        case KeyEase::OutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case KeyEase::InOutSine:
            return 0.5f * (1 - std::cos(std::numbers::pi_v<float> * t));
        case KeyEase::InBack:
            return t * t * ((s + 1) * t - s);
        case KeyEase::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
    }
    return t;
}

}  // namespace

std::array<float, 4> AnimationTrack::Sample(float time) const {
    // A track without keys samples as four zeros.
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // A time strictly between the first and last keys finds a key that is neither the first nor
    // the end, so both `next` and the one before it can be read. With keys at 0, 1, 1 and 2, time
    // 1 blends from the second key at 1 towards the key at 2.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    float span = b.time - a.time;
    // The earlier key's ease shapes the span. From value 0 at 1 s to 10 at 3 s, time 2 is halfway:
    // Linear gives 5, OutQuad gives 0.75 and so 7.5.
    float t = span > 0 ? Ease(a.ease, (time - a.time) / span) : 1.f;
    std::array<float, 4> out;
    for (size_t i = 0; i < 4; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * t;
    return out;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j,
                                                       const std::string& assetPath) {
    if (!j.is_object()) {
        Log::Warning("animation \"{}\" must be one JSON object", assetPath);
        return nullptr;
    }
    ReadContext ctx;
    ctx.file = assetPath;
    auto clip = std::make_shared<AnimationClip>();
    // Taking the stem twice drops two extensions, so "door.anim.json" is named "door" when the
    // JSON gives no name.
    clip->name = j.value("name", std::filesystem::path(assetPath).stem().stem().string());
    if (auto it = j.find("length"); it != j.end()) FieldCodec<float>::Read(*it, clip->length, ctx);
    if (auto it = j.find("wrap"); it != j.end()) FieldCodec<ClipWrap>::Read(*it, clip->wrap, ctx);
    auto tracks = j.find("tracks");
    if (tracks != j.end() && tracks->is_array()) {
        for (size_t n = 0; n < tracks->size(); ++n) {
            const Json& tj = (*tracks)[n];
            ctx.field = fmt::format("tracks[{}]", n);
            if (!tj.is_object()) {
                ctx.Error("a track must be an object");
                continue;
            }
            AnimationTrack track;
            track.path = tj.value("path", "");
            if (auto p = tj.find("property"); p != tj.end())
                FieldCodec<AnimatedProperty>::Read(*p, track.property, ctx);
            auto keys = tj.find("keys");
            // A track without a key list is dropped with no message; a bad key below costs only
            // that key.
            if (keys == tj.end() || !keys->is_array()) continue;
            for (const Json& kj : *keys) {
                Keyframe k;
                if (!kj.is_array() || kj.size() < 2 || !kj[0].is_number()) {
                    ctx.Error("a key must be [time, value] or [time, value, ease]");
                    continue;
                }
                k.time = kj[0].get<float>();
                const Json& v = kj[1];
                if (v.is_number()) {
                    // A lone number fills only the first component. For a scale track, 2 means (2,
                    // 0, 0), not a uniform scale.
                    k.value = {v.get<float>(), 0, 0, 0};
                } else if (v.is_boolean()) {
                    k.value = {v.get<bool>() ? 1.f : 0.f, 0, 0, 0};
                } else if (v.is_array()) {
                    // Entries past the fourth are ignored; absent or non-numeric ones are 0.
                    for (size_t i = 0; i < v.size() && i < 4; ++i)
                        k.value[i] = v[i].is_number() ? v[i].get<float>() : 0;
                }
                if (kj.size() > 2) FieldCodec<KeyEase>::Read(kj[2], k.ease, ctx);
                // Replaces whatever ease the key gave: a blended value would cross the player's
                // 0.5 threshold partway, while Step holds the state until the next key's time.
                if (track.property == AnimatedProperty::Active) k.ease = KeyEase::Step;
                track.keys.push_back(k);
            }
            // A stable sort keeps keys that share a time in file order, so a sudden jump written
            // as two such keys keeps its direction.
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
            clip->tracks.push_back(std::move(track));
        }
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadFromFile(const std::filesystem::path& file,
                                                           const std::string& assetPath) {
    std::optional<std::string> text = ReadTextFile(file);
    Json j;
    // This text is what gets logged when the read fails, as ParseJson is then not called.
    std::string error = "not readable";
    if (!text || !ParseJson(*text, j, error)) {
        Log::Warning("animation \"{}\" is {}", assetPath, error);
        return nullptr;
    }
    return FromJson(j, assetPath);
}

// With no tracks, zero length and the default Once wrap, the clip changes nothing when played and
// ends at the player's first update.
std::shared_ptr<AnimationClip> AnimationClip::StandIn(const std::string& missingPath) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "missing: " + missingPath;
    clip->length = 0;
    clip->SetAssetPath(missingPath);
    return clip;
}

}  // namespace engine
