#pragma once

#include "platform/core/Component.h"

/// Marks an object as a piece of the stage. It has no fields or operations of its own.
class StageBase : public engine::Component {
public:
    ~StageBase() override = 0;
};

inline StageBase::~StageBase() = default;

/// The stage marker placed on scenery.
class Stage_Temp : public StageBase {};
