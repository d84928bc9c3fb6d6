#pragma once

#include "gimmicks/GimmickBase.h"

/// A gimmick whose motion is all in its configuration: the shipped one is a kinematic blade given
/// a constant spin by its body's `angularVelocity`, which bats away the balls it meets.
class Spinner : public GimmickBase {};
