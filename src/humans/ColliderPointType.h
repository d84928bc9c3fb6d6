/*
 * Gives the outline points their numbers and their text names. Sender and receiver components both
 * hold a value of this enum, which is how points of the two are matched.
 */
#pragma once

#include <cstdint>

#include "platform/serialize/EnumNames.h"

/// The named points of the character's 2D outline.
enum class ColliderPointType : int32_t {
    // Numbering starts at 0 and follows the order of declaration, so inserting or moving an entry
    // renumbers those after it.
    Head_Ear_Left,
    Head_Ear_Right,
    Head_Top_Left,
    Head_Top_Right,
    Neck_Left,
    Neck_Right,
    OutElbow_Left,
    OutElbow_Right,
    InElbow_Left,
    InElbow_Right,
    OutHand_Left,
    OutHand_Right,
    InHand_Left,
    InHand_Right,
    Spine_Left,
    Spine_Right,
    Hip_Left,
    Hip_Right,
    // The one point without a left and right pair; it is number 18, between Hip_Right at 17 and
    // OutKnee_Left at 19.
    Crotch,
    OutKnee_Left,
    OutKnee_Right,
    InKnee_Left,
    InKnee_Right,
    OutFoot_Left,
    OutFoot_Right,
    InFoot_Left,
    InFoot_Right,
};

// Builds a value and its spelling from one word: Crotch gives ColliderPointType::Crotch and
// "Crotch". A new enumerator needs its own entry in the list below.
#define COLLIDER_POINT(name) \
    { ColliderPointType::name, #name }
ENGINE_ENUM_NAMES(ColliderPointType, COLLIDER_POINT(Head_Ear_Left), COLLIDER_POINT(Head_Ear_Right),
                  COLLIDER_POINT(Head_Top_Left), COLLIDER_POINT(Head_Top_Right),
                  COLLIDER_POINT(Neck_Left), COLLIDER_POINT(Neck_Right),
                  COLLIDER_POINT(OutElbow_Left), COLLIDER_POINT(OutElbow_Right),
                  COLLIDER_POINT(InElbow_Left), COLLIDER_POINT(InElbow_Right),
                  COLLIDER_POINT(OutHand_Left), COLLIDER_POINT(OutHand_Right),
                  COLLIDER_POINT(InHand_Left), COLLIDER_POINT(InHand_Right),
                  COLLIDER_POINT(Spine_Left), COLLIDER_POINT(Spine_Right), COLLIDER_POINT(Hip_Left),
                  COLLIDER_POINT(Hip_Right), COLLIDER_POINT(Crotch), COLLIDER_POINT(OutKnee_Left),
                  COLLIDER_POINT(OutKnee_Right), COLLIDER_POINT(InKnee_Left),
                  COLLIDER_POINT(InKnee_Right), COLLIDER_POINT(OutFoot_Left),
                  COLLIDER_POINT(OutFoot_Right), COLLIDER_POINT(InFoot_Left),
                  COLLIDER_POINT(InFoot_Right));
#undef COLLIDER_POINT
