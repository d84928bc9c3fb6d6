#pragma once

#include "platform/physics3d/Joint.h"

namespace engine {

/// Holds the two bodies in the placement they had to each other when the joint was made.
class FixedJoint final : public Joint {};

}  // namespace engine
