#pragma once

/// What a cannon asks of the level it sits in: whether that level is being played now (not yet
/// completed or failed). A level component implements it.
class ILevelPlayState {
public:
    virtual ~ILevelPlayState() = default;
    virtual bool IsBeingPlayed() const = 0;
};
