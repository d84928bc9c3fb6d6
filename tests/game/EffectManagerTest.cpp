/*
 * Checks how an effect manager keeps ready-made copies of effect templates and hands them out by
 * name. The fixture registers two templates before it initializes the manager; the tests then
 * reserve copies, which become children of the manager's object, and ask for one at a world
 * position. A copy is free while it is inactive, so the tests steer the choice by switching copies
 * on and off.
 */
#include <nlohmann/json.hpp>

#include "game/EffectManager.h"
#include "support/EngineFixture.h"

using namespace engine;
using NewGame::EffectManager;

namespace {

class Effects : public testing_support::EngineTest {
protected:
    Effects() {
        manager_ = GameObject::Create("Effects")->AddComponent<EffectManager>();
        manager_->templates.push_back(
            ObjectTemplate::FromJson(Json::parse(R"({"name": "ConfettiEffect"})"), "a"));
        manager_->templates.push_back(
            ObjectTemplate::FromJson(Json::parse(R"({"name": "Stars"})"), "b"));
        manager_->Initialize();
    }
    std::vector<GameObject*> Copies() const {
        std::vector<GameObject*> out;
        for (size_t i = 0; i < manager_->gameObject()->childCount(); ++i)
            out.push_back(manager_->gameObject()->child(i));
        return out;
    }
    EffectManager* manager_;
};

}  // namespace

TEST_F(Effects, ReserveMakesInactiveNamedCopiesUnderTheManager) {
    manager_->Reserve("ConfettiEffect", 10);
    // A count of zero and a name without a template both add nothing, so the ten copies come from
    // the first call alone.
    manager_->Reserve("ConfettiEffect", 0);
    manager_->Reserve("Nothing", 3);
    auto copies = Copies();
    ASSERT_EQ(copies.size(), 10u);
    for (GameObject* c : copies) {
        EXPECT_EQ(c->name(), "ConfettiEffect");
        EXPECT_FALSE(c->activeSelf());
    }
    EXPECT_EQ(manager_->SetWorld("Nothing", {}), nullptr);
}

TEST_F(Effects, SetWorldUsesTheLastFreeCopyAndGrowsWhenAllAreBusy) {
    manager_->Reserve("Stars", 10);
    auto copies = Copies();
    for (GameObject* c : copies) c->SetActive(true);
    copies[3]->SetActive(false);
    copies[7]->SetActive(false);
    // Copies 3 and 7 are free; the later one is taken first.
    GameObject* shown = manager_->SetWorld("Stars", {1, 2, 3});
    EXPECT_EQ(shown, copies[7]);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(shown->transform()->position(), (Vec3{1, 2, 3}));
    manager_->SetWorld("Stars", {});  // takes 3
    // All ten are busy by now, so an eleventh is made and becomes the last child.
    GameObject* eleventh = manager_->SetWorld("Stars", {});
    EXPECT_EQ(Copies().size(), 11u);
    EXPECT_EQ(eleventh, Copies().back());
}

TEST_F(Effects, HierarchyPathLeavesOutTheRoot) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    GameObject* c = GameObject::Create("C", b->transform());
    // The root's name appears only when the path would otherwise be empty.
    EXPECT_EQ(EffectManager::GetHierarchyPath(*c), "B/C");
    EXPECT_EQ(EffectManager::GetHierarchyPath(*b), "B");
    EXPECT_EQ(EffectManager::GetHierarchyPath(*a), "A");
}
