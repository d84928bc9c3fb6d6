#pragma once

#include <string>
#include <vector>

#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Collision.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "support/EngineFixture.h"

namespace physics3d_test {

using engine::GameObject;
using math::Quat;
using math::Vec3;

constexpr float kStep = 0.02f;  // one frame of this length runs exactly one fixed step

/// Writes down every 3D contact callback its object receives.
class ContactLog : public engine::Component {
public:
    struct Entry {
        std::string what;   // "enter", "stay", "exit"
        std::string other;  // name of the other collider's object
        std::vector<engine::ContactPoint> points;
        engine::Transform* otherTransform = nullptr;
        engine::Collider* ownCollider = nullptr;  // the receiving side's
    };
    std::vector<Entry> entries;

    int Count(const std::string& what) const {
        int n = 0;
        for (const Entry& e : entries) n += e.what == what;
        return n;
    }

    void OnCollisionEnter(const engine::Collision& c) override { Record("enter", c); }
    void OnCollisionStay(const engine::Collision& c) override { Record("stay", c); }
    void OnCollisionExit(const engine::Collision& c) override { Record("exit", c); }

private:
    void Record(const char* what, const engine::Collision& c) {
        Entry e{what, c.gameObject()->name(), {}, c.transform(), c.thisCollider()};
        for (int i = 0; i < c.contactCount(); ++i) e.points.push_back(c.GetContact(i));
        entries.push_back(std::move(e));
    }
};

class Physics3DTest : public testing_support::EngineTest {
protected:
    void Steps(int n) { Frames(n, kStep); }

    static GameObject* Object(const std::string& name, Vec3 at, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent ? parent->transform() : nullptr);
        o->transform()->SetPosition(at);
        return o;
    }
    /// A dynamic box of `size` with a body of `mass`.
    static GameObject* Crate(const std::string& name, Vec3 at, Vec3 size = Vec3::One(),
                             float mass = 1) {
        GameObject* o = Object(name, at);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        o->AddComponent<engine::Rigidbody>()->SetMass(mass);
        return o;
    }
    /// Fixed scenery: a box without a body, its top at y = 0 unless placed elsewhere.
    static GameObject* Floor(const std::string& name = "floor", Vec3 at = {0, -0.5f, 0}) {
        GameObject* o = Object(name, at);
        o->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
        return o;
    }
    engine::Physics3DWorld& World() { return *engine::Physics3DWorld::Current(); }
};

}  // namespace physics3d_test
