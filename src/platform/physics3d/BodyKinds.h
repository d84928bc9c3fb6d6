#pragma once

#include <cstdint>

#include "platform/serialize/EnumNames.h"

namespace engine {

/// Kinds of 3D body as bit flags, for choosing what a rigid body collides with. Fixed scenery is
/// a collider without a rigid body.
enum class BodyKinds : uint32_t {
    None = 0,
    Fixed = 1,
    Kinematic = 2,
    Dynamic = 4,
    Everything = 7,
};

constexpr BodyKinds operator|(BodyKinds a, BodyKinds b) {
    return static_cast<BodyKinds>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr BodyKinds operator&(BodyKinds a, BodyKinds b) {
    return static_cast<BodyKinds>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
/// Whether `set` holds any kind of `kinds`.
constexpr bool HasAny(BodyKinds set, BodyKinds kinds) {
    return (set & kinds) != BodyKinds::None;
}

}  // namespace engine

ENGINE_ENUM_NAMES(engine::BodyKinds, {engine::BodyKinds::None, "None"},
                  {engine::BodyKinds::Fixed, "Fixed"}, {engine::BodyKinds::Kinematic, "Kinematic"},
                  {engine::BodyKinds::Dynamic, "Dynamic"},
                  {engine::BodyKinds::Everything, "Everything"});
