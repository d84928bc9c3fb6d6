#pragma once

#include "math/Vec2.h"
#include "platform/core/Component.h"
#include "platform/serialize/ReflectFwd.h"

namespace NewGame {

/// Throws the rigid bodies among this object's children out in the playfield's plane, each its
/// own way and spinning, so that the pieces of something broken bounce off the walls and the
/// floor instead of flying through them; the object is destroyed after `lifetime`.
class DebrisBurst : public engine::Component {
public:
    math::Vec2 speed{3, 6};  // world units per second, drawn per piece
    float upward = 2;        // added to every piece's upward speed
    float spin = 720;        // degrees per second at most, about each axis
    float lifetime = 1.3f;

    static void Reflect(engine::Reflector<DebrisBurst>& r);

    /// Takes the pieces of every burst still flying out of play at once and destroys them, so
    /// that a level built next begins in empty physics worlds; the rest of each effect (its
    /// particles, its sound) lives on to its own end.
    static void EndAllFlyingPieces();

protected:
    void Start() override;
    void Update() override;

private:
    void EndFlyingPieces();

    float age_ = 0;
    bool gone_ = false;
};

}  // namespace NewGame
