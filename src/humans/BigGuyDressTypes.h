#pragma once

#include <cstdint>

#include "platform/serialize/EnumNames.h"

// The dressing choices of the big character. The dresser and the spawner each declare their own
// copy (same names, same values) inside themselves; this names the values of a copy.
#define BIGGUY_DRESS_TYPES                         \
    enum class BodyType : int32_t { V1, V2 };      \
    enum class ShirtType : int32_t { V1, V2, No }; \
    enum class ShortsType : int32_t { V1, V2 }

#define BIGGUY_DRESS_TYPE_NAMES(Owner)                                                            \
    ENGINE_ENUM_NAMES(Owner::BodyType, {Owner::BodyType::V1, "V1"}, {Owner::BodyType::V2, "V2"}); \
    ENGINE_ENUM_NAMES(Owner::ShirtType, {Owner::ShirtType::V1, "V1"},                             \
                      {Owner::ShirtType::V2, "V2"}, {Owner::ShirtType::No, "No"});                \
    ENGINE_ENUM_NAMES(Owner::ShortsType, {Owner::ShortsType::V1, "V1"},                           \
                      {Owner::ShortsType::V2, "V2"})
