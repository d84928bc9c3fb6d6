/*
 * Checks when the engine calls component hooks, and in what order, as objects are created,
 * switched on and off, and destroyed. Recorder components append their tag and hook name to one
 * global list; a test changes objects, runs frames and compares the list with what it expects,
 * clearing it between phases. Later tests cover references to destroyed objects, the cap on fixed
 * steps, searches through the hierarchy and reparenting.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Shared by all recorders, so the entries show the order between objects as well as within one.
std::vector<std::string> g_calls;
// Handed over through a global because a recorder can log Awake and OnEnable inside AddComponent,
// before the caller has a pointer through which to set its tag.
std::string g_nextTag;

class Recorder : public Component {
public:
    std::string tag = g_nextTag;
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(tag + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// Sets the tag before adding the component, since the recorder copies it while it is being
// constructed.
Recorder* AddRecorder(GameObject* o, std::string tag) {
    g_nextTag = std::move(tag);
    return o->AddComponent<Recorder>();
}

class Lifecycle : public testing_support::EngineTest {
protected:
    // The list outlives each test, so entries from the one before have to go.
    Lifecycle() { g_calls.clear(); }
};

}  // namespace

TEST_F(Lifecycle, HooksRunInTheDocumentedOrder) {
    GameObject* parent = GameObject::Create("parent");
    // Switched off before any recorder is added, so that Awake and OnEnable are held back until
    // SetActive(true).
    parent->SetActive(false);
    AddRecorder(parent, "p");
    GameObject* child = GameObject::Create("child", parent->transform());
    AddRecorder(child, "c");
    EXPECT_TRUE(g_calls.empty()) << "inactive objects get no hooks";

    parent->SetActive(true);
    // The parent gets both of its hooks before the child gets its first.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    g_calls.clear();

    Frames(1, 0.02f);  // exactly one fixed step
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"p.Start", "c.Start", "p.FixedUpdate", "c.FixedUpdate",
                                        "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}));
    g_calls.clear();

    Object::Destroy(parent);
    EXPECT_TRUE(g_calls.empty()) << "destruction waits for the end of the frame";
    // Taken after Destroy, while the object still exists; it goes stale only once the frame has
    // ended.
    Ref<GameObject> ref(parent);
    Frames(1, 0.001f);
    EXPECT_FALSE(ref);
    // Objects waiting for destruction still get this frame's Update and LateUpdate. FixedUpdate is
    // missing because 0.001 s does not fill a 0.02 s step. OnDisable reaches both objects before
    // either gets OnDestroy.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Update", "c.Update", "p.LateUpdate",
                                                 "c.LateUpdate", "p.OnDisable", "c.OnDisable",
                                                 "p.OnDestroy", "c.OnDestroy"}));
}

TEST_F(Lifecycle, DestroyedFromAnotherUpdateGetsNoFurtherCallbacksAndTwiceIsHarmless) {
    struct Killer : Component {
        Ref<GameObject> victim;
        void Update() override {
            // This Update runs in both frames, so Destroy is called four times in all, yet b may
            // log only one OnDestroy.
            Object::Destroy(victim.get());
            Object::Destroy(victim.get());
        }
    };
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->AddComponent<Killer>()->victim = b;
    AddRecorder(b, "b");
    g_calls.clear();
    Frames(1, 0.001f);
    Frames(1, 0.001f);
    int updates = 0;
    for (const auto& c : g_calls) updates += c == "b.Update";
    // Zero or one: the test leaves open whether b is still updated in the frame that destroys it.
    EXPECT_LE(updates, 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "b.OnDestroy"), 1);
}

TEST_F(Lifecycle, ObjectsCreatedDuringUpdateStartUpdatingNextFrame) {
    struct Spawner : Component {
        int spawned = 0;
        void Update() override {
            // Spawns on the first Update only, so the second frame shows the hooks of a single
            // late object.
            if (spawned++ == 0) AddRecorder(GameObject::Create("late"), "late");
        }
    };
    GameObject::Create("spawner")->AddComponent<Spawner>();
    Frames(1, 0.001f);
    // Awake and OnEnable run at once, inside the spawner's Update; Start waits for the next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}))
        << "no LateUpdate before it has started";
    g_calls.clear();
    Frames(1, 0.001f);
    EXPECT_EQ(g_calls.front(), "late.Start");
}

namespace {

// Switches its recorders back on from its Update once `fire` is set, and then the one at
// `thenOff` off again, within the same pass.
struct Switcher : Component {
    std::vector<Recorder*> others;
    // Cleared as soon as it is acted on, so one setting causes one round of switching.
    bool fire = false;
    // An index into `others`; a negative value leaves them all on.
    int thenOff = -1;
    void Update() override {
        if (!fire) return;
        fire = false;
        for (Recorder* r : others) r->SetEnabled(true);
        if (thenOff >= 0) others[static_cast<size_t>(thenOff)]->SetEnabled(false);
    }
};

}  // namespace

TEST_F(Lifecycle, ComponentsEnabledDuringUpdateJoinFromTheNextPassWhileTheListGrows) {
    // Enough started components switched back on from one Update that the list they join has
    // to grow while the pass walks it.
    auto* switcher = GameObject::Create("switcher")->AddComponent<Switcher>();
    for (int i = 0; i < 300; ++i)
        switcher->others.push_back(AddRecorder(GameObject::Create("r"), "r"));
    // Lets the recorders run Start now, so that switching them on later concerns components that
    // have already started.
    Frames(1, 0.001f);
    for (Recorder* r : switcher->others) r->SetEnabled(false);
    Frames(1, 0.001f);  // their places in the lists are compacted away
    g_calls.clear();
    switcher->fire = true;
    Frames(1, 0.001f);
    // The Update pass was under way when they were switched on, so they miss it, but the
    // LateUpdate pass begins afterwards and reaches all 300.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Update"), 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.LateUpdate"), 300);
    g_calls.clear();
    Frames(1, 0.001f);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Update"), 300);
}

TEST_F(Lifecycle, ComponentsSwitchedOnAndOffWithinOnePassKeepTheirPlacesInTheLists) {
    // Switched on during Update, one of them off again before the pass ends: the others join
    // in order, and each keeps a place that later switching off finds.
    auto* switcher = GameObject::Create("switcher")->AddComponent<Switcher>();
    // Picks r1, the middle one, so that there is a neighbour on each side whose place could be
    // disturbed.
    switcher->thenOff = 1;
    for (const char* tag : {"r0", "r1", "r2"})
        switcher->others.push_back(AddRecorder(GameObject::Create(tag), tag));
    Frames(1, 0.001f);
    for (Recorder* r : switcher->others) r->SetEnabled(false);
    Frames(1, 0.001f);  // their places in the lists are compacted away
    switcher->fire = true;
    // Gives the tags that logged a hook, in call order. The dot is part of the match, so "Update"
    // does not also pick up "r0.LateUpdate" or "r0.FixedUpdate".
    auto hooksOf = [](const std::string& hook) {
        std::vector<std::string> tags;
        for (const auto& call : g_calls)
            if (call.ends_with("." + hook)) tags.push_back(call.substr(0, call.find('.')));
        return tags;
    };
    const std::vector<std::string> joined{"r0", "r2"};
    g_calls.clear();
    Frames(1, 0.001f);
    EXPECT_TRUE(hooksOf("Update").empty());
    EXPECT_EQ(hooksOf("LateUpdate"), joined);
    g_calls.clear();
    Frames(1, 0.001f);
    EXPECT_EQ(hooksOf("Update"), joined);
    // If r1's short stay had left r0 or r2 with a wrong place, this would take out the wrong entry
    // or none; only r2 may remain.
    switcher->others[0]->SetEnabled(false);
    g_calls.clear();
    Frames(1, 0.001f);
    EXPECT_EQ(hooksOf("Update"), std::vector<std::string>{"r2"});
    EXPECT_EQ(hooksOf("LateUpdate"), std::vector<std::string>{"r2"});
}

TEST_F(Lifecycle, StaleReferenceReadsAsNoneEvenWhenTheSlotIsReused) {
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> ref(a);
    // A transform goes with its object, so a reference to it has to go stale as well.
    Ref<Transform> tref(a->transform());
    Object::DestroyImmediate(a);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(tref);
    GameObject* b = GameObject::Create("b");  // takes the freed slot
    EXPECT_FALSE(ref);
    EXPECT_EQ(Ref<GameObject>(b).get(), b);
}

TEST_F(Lifecycle, FrameHitchRunsNoMoreFixedStepsThanTheMaximumDeltaAllows) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    Frames(1, 1.0f);          // a one-second hitch
    EXPECT_EQ(c->steps, 16);  // (1/3 s) / 0.02 s
    // The cap applies to the scaled delta only; the unscaled one reports the whole hitch.
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    EXPECT_NEAR(Time::deltaTime(), 1.f / 3.f, 1e-6);
}

TEST_F(Lifecycle, HierarchyQueriesWalkDepthFirstAndHonourInactive) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* a1 = GameObject::Create("a1", a->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    // Added in a different order from the hierarchy, so the expected result can only come from
    // walking the tree, not from the order of creation.
    AddRecorder(root, "root");
    AddRecorder(a1, "a1");
    AddRecorder(b, "b");
    AddRecorder(a, "a");
    a->SetActive(false);
    std::vector<Recorder*> found;
    root->GetComponentsInChildren(found, true);
    std::vector<std::string> tags;
    for (auto* r : found) tags.push_back(r->tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"root", "a", "a1", "b"}));
    // Reuses the filled vector: a size of 2, for root and b, shows that the search replaces the
    // four earlier results instead of adding to them.
    root->GetComponentsInChildren(found, false);
    EXPECT_EQ(found.size(), 2u);
    // A path search from a transform does reach inactive objects, unlike the search by name below.
    EXPECT_EQ(root->transform()->Find("a/a1"), a1->transform());
    EXPECT_EQ(GameObject::Find("a1"), nullptr) << "inactive objects are not found by name";
    EXPECT_EQ(GameObject::Find("b"), b);
}

TEST_F(Lifecycle, ReparentingKeepsWorldOrLocalPlacement) {
    GameObject* p = GameObject::Create("p");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetRotation(Quat::Euler(0, 0, 90));
    GameObject* c = GameObject::Create("c");
    c->transform()->SetPosition({1, 2, 3});
    // With true the world position stays at (1, 2, 3) and the local placement is recomputed; with
    // false, as for d below, the local values stay and the object moves in the world.
    c->transform()->SetParent(p->transform(), true);
    Vec3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    EXPECT_NEAR(w.z, 3, 1e-5);
    GameObject* d = GameObject::Create("d");
    d->transform()->SetPosition({1, 0, 0});
    d->transform()->SetParent(p->transform(), false);
    Vec3 dw = d->transform()->position();  // local (1,0,0) turned by 90 about z, then moved
    EXPECT_NEAR(dw.x, 10, 1e-5);
    EXPECT_NEAR(dw.y, 1, 1e-5);
}
