/*
 * Builds small 2D physics scenes for tests and keeps a record of what the engine reported. A test
 * makes objects through the static builders, advances time in fixed steps, and then reads the
 * bodies or a log component that it added to an object. The log turns callbacks into entries in
 * order of arrival, so counts, order and details can be compared once the steps are over. Add the
 * log before stepping, since it knows nothing of earlier callbacks.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "support/EngineFixture.h"

namespace physics2d_test {

using engine::GameObject;
using math::Vec2;
using math::Vec3;

constexpr float kStep = 0.02f;  // one frame of this length runs exactly one fixed step

/// Writes down every 2D contact and trigger callback its object receives.
class ContactLog : public engine::Component {
public:
    struct Entry {
        std::string what;   // "enter", "stay", "exit", "trigger enter", ...
        std::string other;  // name of the other collider's object
        Vec2 relativeVelocity;
        std::vector<engine::ContactPoint2D> points;
        engine::Transform* otherTransform = nullptr;
        engine::Collider2D* ownCollider = nullptr;  // the receiving side, as the callback names it
        engine::Rigidbody2D* ownBody = nullptr;
    };
    std::vector<Entry> entries;

    int Count(const std::string& what) const {
        int n = 0;
        // The whole text has to match, so counting "enter" leaves "trigger enter" out.
        for (const Entry& e : entries) n += e.what == what;
        return n;
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const Entry& e : entries) out.push_back(e.what);
        return out;
    }

    void OnCollisionEnter2D(const engine::Collision2D& c) override { Record("enter", c); }
    void OnCollisionStay2D(const engine::Collision2D& c) override { Record("stay", c); }
    void OnCollisionExit2D(const engine::Collision2D& c) override { Record("exit", c); }
    void OnTriggerEnter2D(engine::Collider2D* other) override { Record("trigger enter", other); }
    void OnTriggerStay2D(engine::Collider2D* other) override { Record("trigger stay", other); }
    void OnTriggerExit2D(engine::Collider2D* other) override { Record("trigger exit", other); }

private:
    void Record(const char* what, const engine::Collision2D& c) {
        Entry e{what,          c.gameObject()->name(), c.relativeVelocity(), {},
                c.transform(), c.otherCollider(),      c.otherRigidbody()};
        // Copied out point by point, so that a test can read them after the callback has returned.
        for (int i = 0; i < c.contactCount(); ++i) e.points.push_back(c.GetContact(i));
        entries.push_back(std::move(e));
    }
    void Record(const char* what, engine::Collider2D* other) {
        // A trigger callback passes just the other collider, so the velocity and points stay empty
        // and the three pointers null; don't read them from a trigger entry.
        entries.push_back({what, other->gameObject()->name(), {}, {}, nullptr, nullptr, nullptr});
    }
};

class Physics2DTest : public testing_support::EngineTest {
protected:
    void Steps(int n) { Frames(n, kStep); }

    static GameObject* Object(const std::string& name, Vec2 at, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent ? parent->transform() : nullptr);
        // Set after the parent is attached, so `at` is a place in the world and not an offset from
        // the parent.
        o->transform()->SetPosition(Vec3(at, 0));
        return o;
    }
    static engine::Rigidbody2D* Body(
        GameObject* o, engine::RigidbodyType2D type = engine::RigidbodyType2D::Dynamic) {
        auto* rb = o->AddComponent<engine::Rigidbody2D>();
        rb->SetBodyType(type);
        return rb;
    }
    /// A dynamic ball of radius 0.25.
    static GameObject* Ball(const std::string& name, Vec2 at, float radius = 0.25f) {
        GameObject* o = Object(name, at);
        Body(o);
        o->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
        return o;
    }
    /// A box without a body: fixed in the world.
    static GameObject* Ground(const std::string& name, Vec2 at, Vec2 size) {
        GameObject* o = Object(name, at);
        o->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        return o;
    }
    // Dereferenced without a check, so a current world has to exist when a test calls this.
    engine::Physics2DWorld& World() { return *engine::Physics2DWorld::Current(); }
};

}  // namespace physics2d_test
