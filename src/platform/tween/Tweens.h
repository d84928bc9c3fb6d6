#pragma once

// Everything game code uses to animate: tweens, sequences, shakes, punches and the shortcuts.
#include "math/Easing.h"
#include "platform/tween/EaseField.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shake.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/tween/ValueTween.h"
