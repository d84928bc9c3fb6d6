#include "platform/core/EngineCore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {
EngineCore* g_current = nullptr;
// Engines alive, oldest first; the newest is current unless one is shutting down.
std::vector<EngineCore*>& LiveEngines() {
    static std::vector<EngineCore*> engines;
    return engines;
}
constexpr uint8_t kPhaseSkipBit[3] = {1, 2, 4};  // matches Component's skip flags
}  // namespace

EngineCore::EngineCore() {
    LiveEngines().push_back(this);
    g_current = this;
    scenes_ = std::make_unique<SceneManager>();
}

void EngineCore::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // Everything torn down here talks to this engine, even when a newer one is current.
    EngineCore* current = g_current;
    g_current = this;
    // Scenes go first: their components may still talk to the systems while they shut down.
    scenes_->UnloadAll();
    FlushDestroyQueue();
    routines_.Collect();
    scenes_.reset();
    // Systems in reverse order, so a later one may use an earlier one as it goes.
    while (!systems_.empty()) systems_.pop_back();
    g_current = current;
}

EngineCore::~EngineCore() {
    Shutdown();
    std::erase(LiveEngines(), this);
    if (g_current == this) g_current = LiveEngines().empty() ? nullptr : LiveEngines().back();
}

EngineCore* EngineCore::Current() {
    return g_current;
}

EngineCore& EngineCore::Require(const char* who) {
    if (!g_current) {
        // Fatal, so it goes to the terminal whatever the log's sinks are.
        std::fprintf(stderr, "%s was used with no engine running\n", who);
        std::abort();
    }
    return *g_current;
}

void EngineCore::MissingSystem(const std::type_info& type) {
    std::fprintf(stderr, "the engine has no system of type %s\n", type.name());
    std::abort();
}

void EngineCore::Register(Component* c) {
    for (int p = 0; p < 3; ++p) {
        if (c->slots_[p] >= 0 || (c->skipped_ & kPhaseSkipBit[p])) continue;
        PhaseList& list = phases_[p];
        c->slots_[p] = static_cast<int>(list.items.size() + list.joining.size());
        (list.running ? list.joining : list.items).push_back(c);
    }
}

void EngineCore::Unregister(Component* c) {
    for (int p = 0; p < 3; ++p) {
        int slot = c->slots_[p];
        if (slot < 0) continue;
        PhaseList& list = phases_[p];
        const auto index = static_cast<size_t>(slot);
        if (index < list.items.size())
            list.items[index] = nullptr;
        else
            list.joining[index - list.items.size()] = nullptr;
        ++list.holes;
        c->slots_[p] = -1;
    }
    if (c->startQueued_) {
        c->startQueued_ = false;
        // Queued at most once, and most often lately: look from the back.
        auto it = std::find(pendingStarts_.rbegin(), pendingStarts_.rend(), c);
        if (it != pendingStarts_.rend()) *it = nullptr;
    }
}

void EngineCore::QueueStart(Component* c) {
    if (c->startQueued_ || c->started_) return;
    c->startQueued_ = true;
    pendingStarts_.push_back(c);
}

void EngineCore::RunPendingStarts() {
    // Starts may enable further components; those start in this same call.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (!c) continue;  // disabled or destroyed since it was queued
        c->startQueued_ = false;
        if (c->started_ || !c->live_) continue;
        c->started_ = true;
        c->Start();
        if (c->live_) Register(c);  // Start may have switched it off again
    }
    pendingStarts_.clear();
}

namespace {

// Calls `hook` on each of the `count` components at `items`; holes (null) are skipped. One loop
// per hook, so the loop does not ask which hook for every component.
template <class Hook>
void RunList(Component* const* items, size_t count, Hook hook) {
    // The list holds still during its pass, so its start stays in a register; a hook may still
    // empty a slot ahead, so each slot is read when its turn comes.
    for (size_t i = 0; i < count; ++i)
        if (Component* c = items[i]) hook(c);
}

}  // namespace

void EngineCore::RunPhase(UpdatePhase phase) {
    PhaseList& list = phases_[static_cast<int>(phase)];
    // Components enabled during this pass wait in `joining` and run from the next pass on; a
    // pass nested in a hook (a frame run from inside one) leaves the merge to the outer pass.
    const bool outermost = !list.running;
    list.running = true;
    Component* const* items = list.items.data();
    const size_t count = list.items.size();
    switch (phase) {
        case UpdatePhase::Update:
            RunList(items, count, [](Component* c) { c->Update(); });
            break;
        case UpdatePhase::FixedUpdate:
            RunList(items, count, [](Component* c) { c->FixedUpdate(); });
            break;
        case UpdatePhase::LateUpdate:
            RunList(items, count, [](Component* c) { c->LateUpdate(); });
            break;
    }
    if (!outermost) return;
    list.running = false;
    list.items.insert(list.items.end(), list.joining.begin(), list.joining.end());
    list.joining.clear();
}

void EngineCore::NoteSkipped(Component* c) {
    for (int p = 0; p < 3; ++p)
        if (c->slots_[p] >= 0 && (c->skipped_ & kPhaseSkipBit[p])) ++phases_[p].holes;
}

void EngineCore::Compact(PhaseList& list, UpdatePhase phase) {
    if (list.holes == 0) return;
    int p = static_cast<int>(phase);
    size_t out = 0;
    for (Component* c : list.items) {
        if (!c) continue;
        if (c->skipped_ & kPhaseSkipBit[p]) {
            c->slots_[p] = -1;
            continue;
        }
        c->slots_[p] = static_cast<int>(out);
        list.items[out++] = c;
    }
    list.items.resize(out);
    list.holes = 0;
}

void EngineCore::FixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    // A small tolerance keeps 60 Hz frames from drifting a step late through rounding.
    while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        RunPendingStarts();
        time_.inFixedStep = true;
        time_.fixedTime += time_.fixedDeltaTime;
        RunPhase(UpdatePhase::FixedUpdate);
        for (const auto& s : systems_) s->FixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
    }
}

void EngineCore::Frame(float unscaledDelta) {
    inFrame_ = true;
    if (!(unscaledDelta >= 0)) unscaledDelta = 0;  // also NaN
    time_.frameCount++;
    time_.unscaledDeltaTime = unscaledDelta;
    time_.unscaledTime += unscaledDelta;
    time_.realtimeSinceStartup += unscaledDelta;
    time_.deltaTime = std::min(unscaledDelta, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;

    for (const auto& s : systems_) s->BeginFrame();
    RunPendingStarts();
    FixedSteps();
    RunPendingStarts();
    RunPhase(UpdatePhase::Update);
    routines_.ResumeFramePass();
    for (const auto& s : systems_) s->AfterRoutines();
    RunPhase(UpdatePhase::LateUpdate);
    for (const auto& s : systems_) s->Render();
    routines_.ResumeEndOfFramePass();
    FlushDestroyQueue();
    for (int p = 0; p < 3; ++p) Compact(phases_[p], static_cast<UpdatePhase>(p));
    if (endOfFrameAction_) {
        auto action = std::move(endOfFrameAction_);
        endOfFrameAction_ = nullptr;
        action();
    }
    for (const auto& s : systems_) s->EndFrame();
    inFrame_ = false;
}

void EngineCore::RunFrames(int count, float delta) {
    for (int i = 0; i < count && !quitRequested_; ++i) Frame(delta);
}

void EngineCore::QueueDestroy(Object* object) {
    destroyQueue_.push_back(object->Handle());
}

void EngineCore::FlushDestroyQueue() {
    // Destroy hooks may queue more; they go in this same flush.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        if (Object* o = Object::Resolve(destroyQueue_[i])) o->DestroyNow();
    }
    destroyQueue_.clear();
}

void EngineCore::ReplaceEndOfFrameAction(std::function<void()> action) {
    if (!inFrame_) {
        action();
        return;
    }
    endOfFrameAction_ = std::move(action);
}

namespace {

void CollectLive(GameObject* o, std::vector<ObjectHandle>& out) {
    if (!o->activeInHierarchy()) return;
    for (const auto& c : o->components())
        if (c->isActiveAndEnabled()) out.push_back(c->Handle());
    for (size_t i = 0; i < o->childCount(); ++i) CollectLive(o->child(i), out);
}

}  // namespace

void EngineCore::BroadcastApplicationPause(bool paused) {
    std::vector<ObjectHandle> live;
    for (Scene* scene : scenes_->Loaded())
        for (size_t i = 0; i < scene->rootCount(); ++i) CollectLive(scene->root(i), live);
    for (ObjectHandle h : live)
        if (auto* c = static_cast<Component*>(Object::Resolve(h))) c->OnApplicationPause(paused);
}

}  // namespace engine
