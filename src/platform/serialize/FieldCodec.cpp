/*
 * Holds the parts of field reading that need no template: number tuples, rotations, colours, the
 * walk over a record's members and the path from one object down to another. The readers report
 * refusals through the ReadContext, whose `field` names the spot being read. ReadFloats may leave
 * its buffer half filled when it fails, so its callers here read into a local array and assign the
 * field only on success.
 */
#include "platform/serialize/FieldCodec.h"

#include <charconv>

#include "platform/serialize/ReferenceCodecs.h"
#include "platform/serialize/Reflector.h"

namespace engine {

namespace detail {

// `names` needs `count` entries. A list must give every number, but an object may name just some:
// members it leaves out keep what `out` held before, so callers fill `out` with the current value
// first. With {"y": 2}, a vector (1, 5, 3) becomes (1, 2, 3).
bool ReadFloats(const Json& j, float* out, int count, const char* const* names, ReadContext& ctx) {
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != count)
            return ctx.Error(fmt::format("expected {} numbers, got {}", count, JsonExcerpt(j))),
                   false;
        for (int i = 0; i < count; ++i) {
            if (!j[i].is_number() || !NumberFits<float>(j[i]))
                return ctx.Error(fmt::format("expected numbers, got {}", JsonExcerpt(j))), false;
            out[i] = j[i].get<float>();
        }
        return true;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // -1 stands for a member that is not among `names`; it fails the whole read, so a
            // misspelt member does not go unnoticed.
            int index = -1;
            for (int i = 0; i < count; ++i)
                if (it.key() == names[i]) index = i;
            if (index < 0 || !it.value().is_number() || !NumberFits<float>(it.value()))
                return ctx.Error(
                           fmt::format("unexpected member \"{}\" in {}", it.key(), JsonExcerpt(j))),
                       false;
            out[index] = it.value().get<float>();
        }
        return true;
    }
    ctx.Error(fmt::format("expected a list of {} numbers, got {}", count, JsonExcerpt(j)));
    return false;
}

Json WriteFloats(const float* in, int count) {
    Json out = Json::array();
    for (int i = 0; i < count; ++i) out.push_back(in[i]);
    return out;
}

}  // namespace detail

void FieldCodec<math::Quat>::Read(const Json& j, math::Quat& q, ReadContext& ctx) {
    // Only a list of exactly three is taken as Euler degrees; four numbers or an object go on to
    // the quaternion below.
    if (j.is_array() && j.size() == 3) {
        math::Vec3 e;
        FieldCodec<math::Vec3>::Read(j, e, ctx);
        q = math::Quat::Euler(e);
        return;
    }
    static const char* const names[] = {"x", "y", "z", "w"};
    // The four numbers need not have unit length, since the result is normalised before it is
    // stored.
    float f[4] = {q.x, q.y, q.z, q.w};
    if (detail::ReadFloats(j, f, 4, names, ctx))
        q = math::Quat{f[0], f[1], f[2], f[3]}.Normalized();
}

void FieldCodec<math::ColorRGBA>::Read(const Json& j, math::ColorRGBA& c, ReadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned value = 0;
        bool ok = !s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9);
        if (ok) {
            // from_chars stops at the first character that is not a hex digit, so `end` must reach
            // the end of the text: "#12x456" is refused although "12" parses.
            auto [end, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), value, 16);
            ok = ec == std::errc() && end == s.data() + s.size();
        }
        if (!ok)
            return ctx.Error(
                fmt::format("expected a colour like \"#ff8800\", got {}", JsonExcerpt(j)));
        // Six digits carry no alpha, so an opaque one is appended: "#ff8800" gives 0xff8800, then
        // 0xff8800ff, which splits into 255, 136, 0 and 255.
        if (s.size() == 7) value = (value << 8) | 0xffu;
        c = math::ColorRGBA::Bytes(
            static_cast<int>((value >> 24) & 0xff), static_cast<int>((value >> 16) & 0xff),
            static_cast<int>((value >> 8) & 0xff), static_cast<int>(value & 0xff));
        return;
    }
    if (j.is_array() && j.size() == 3) {
        // Needs no starting values: a list of three either fills all three or fails.
        float f[3];
        static const char* const rgb[] = {"r", "g", "b"};
        if (detail::ReadFloats(j, f, 3, rgb, ctx)) c = {f[0], f[1], f[2], 1};
        return;
    }
    static const char* const names[] = {"r", "g", "b", "a"};
    float f[4] = {c.r, c.g, c.b, c.a};
    if (detail::ReadFloats(j, f, 4, names, ctx)) c = {f[0], f[1], f[2], f[3]};
}

// Goes through the JSON members and not the fields, so a field the JSON leaves out keeps its
// value. `j` has to be an object, as only object members have keys. `ignoredKeys` may be null;
// otherwise a null pointer ends it.
void ReadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& j, ReadContext& ctx,
                const char* const* ignoredKeys) {
    std::string base = ctx.field;
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ignored = false;
        for (const char* const* k = ignoredKeys; k && *k; ++k) ignored = ignored || it.key() == *k;
        if (ignored) continue;
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : fields)
            if (f.name == it.key()) field = &f;
        // Built from `base` each time, so names do not pile up: inside "weapons[2]", the key
        // "damage" gives "weapons[2].damage".
        ctx.field = base.empty() ? it.key() : base + "." + it.key();
        if (!field) {
            ctx.Error("unknown field");
        } else {
            field->read(owner, it.value(), ctx);
        }
    }
    ctx.field = base;
}

// Climbs from `target` to `root`, then joins the names in reverse, leaving out the root's own: for
// Wheel under Body under the root it gives "Body/Wheel". When `target` is the root the path is
// empty and `ok` is true, so only `ok` tells this from a target outside the root, or a null one.
std::string PathBelow(const GameObject* root, const GameObject* target, bool& ok) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = target; o; o = o->parent()) {
        if (o == root) {
            std::string path;
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                if (!path.empty()) path += '/';
                path += (*it)->name();
            }
            ok = true;
            return path;
        }
        chain.push_back(o);
    }
    ok = false;
    return {};
}

}  // namespace engine
