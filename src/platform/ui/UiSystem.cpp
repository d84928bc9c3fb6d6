/*
 * Keeps the list of canvases and, per outermost canvas, its active graphics in draw order. LayOut
 * rebuilds these lists through SortedCanvases and Collect. It runs at the start of a frame, before
 * events are processed, and again in BuildOverlay, so drawing sees changes made in between.
 * Canvases, raycasters and the event system are held as raw pointers and must be removed before
 * they die.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/EngineCore.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {

uint64_t g_layoutStamp = 1;

UiSystem::~UiSystem() {
    EngineCore* engine = EngineCore::Current();
    if (RenderSystem* r = engine ? engine->FindSystem<RenderSystem>() : nullptr)
        r->RemoveOverlaySource(this);
}

void UiSystem::AddCanvas(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    if (!registered_) {
        if (EngineCore* engine = EngineCore::Current())
            engine->System<RenderSystem>().AddOverlaySource(this);
        registered_ = true;
    }
}

void UiSystem::RemoveCanvas(Canvas* c) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
    graphics_.erase(c);
    order_.erase(std::remove(order_.begin(), order_.end(), c), order_.end());
}

void UiSystem::AddRaycaster(BaseRaycaster* r) {
    if (std::find(raycasters_.begin(), raycasters_.end(), r) == raycasters_.end())
        raycasters_.push_back(r);
}

void UiSystem::RemoveRaycaster(BaseRaycaster* r) {
    raycasters_.erase(std::remove(raycasters_.begin(), raycasters_.end(), r), raycasters_.end());
}

void UiSystem::SetEventSystem(EventSystem* e) {
    eventSystem_ = e;
}
// Ignores a caller that is not the current event system, so an old one going away does not unset
// its replacement.
void UiSystem::ClearEventSystem(EventSystem* e) {
    if (eventSystem_ == e) eventSystem_ = nullptr;
}

const std::vector<Graphic*>& UiSystem::GraphicsOf(const Canvas* canvas) const {
    static const std::vector<Graphic*> none;
    auto it = graphics_.find(canvas);
    return it == graphics_.end() ? none : it->second;
}

// An unknown canvas gives 0, the same as the bottom one.
int UiSystem::RenderOrderOf(const Canvas* canvas) const {
    auto it = std::find(order_.begin(), order_.end(), canvas);
    return it == order_.end() ? 0 : static_cast<int>(it - order_.begin());
}

// The returned list is a reused member, overwritten by the next call. Equal sorting orders keep
// the order in which canvases were added: 5, 0, 5 becomes 0, 5, 5 with the two fives unswapped.
const std::vector<Canvas*>& UiSystem::SortedCanvases() {
    std::vector<Canvas*>& roots = sorted_;
    roots.clear();
    for (Canvas* c : canvases_) {
        // A canvas inside another is part of the outer one's tree.
        bool nested = false;
        for (GameObject* o = c->gameObject()->parent(); o && !nested; o = o->parent())
            nested = o->GetComponent<Canvas>() != nullptr;
        if (!nested) roots.push_back(c);
    }
    // Insertion sort: stable, and unlike std::stable_sort it needs no scratch memory.
    for (size_t i = 1; i < roots.size(); ++i)
        for (size_t j = i; j > 0 && roots[j]->sortingOrder < roots[j - 1]->sortingOrder; --j)
            std::swap(roots[j], roots[j - 1]);
    return roots;
}

// The reference points into a vector that may grow on the next call, so use it before asking about
// another component.
const UiSystem::TypeRoles& UiSystem::RolesOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    for (const TypeRoles& known : roles_)
        if (known.type == type) return known;
    if (roles_.empty()) roles_.reserve(64);  // types first met in play need no allocation
    roles_.push_back({type, dynamic_cast<const RectTransform*>(&c) != nullptr,
                      dynamic_cast<const Graphic*>(&c) != nullptr});
    return roles_.back();
}

// Walks the tree parent first, so children are drawn over their parents. An inactive object hides
// its whole subtree. Graphics under a nested canvas land in the outer canvas's list.
void UiSystem::Collect(GameObject* o, std::vector<Graphic*>& out) {
    if (!o->activeSelf()) return;
    // One look at each component's type: its first rectangle still there (as
    // GetComponent<RectTransform>) and its graphics, without a cast tried on every one.
    RectTransform* rect = nullptr;
    for (const auto& c : o->components()) {
        const TypeRoles& roles = RolesOf(*c);
        if (roles.rect && !rect && !c->IsDestroying()) rect = static_cast<RectTransform*>(c.get());
        if (!roles.graphic) continue;
        if (auto* g = static_cast<Graphic*>(c.get()); g->isActiveAndEnabled()) {
            // The depth is the graphic's index in the canvas's list; graphics skipped in this walk
            // keep their old stamp.
            g->depth_ = static_cast<int>(out.size());
            g->layoutStamp_ = g_layoutStamp;
            out.push_back(g);
        }
    }
    // A parent's rectangle is refreshed before the walk goes down to its children.
    if (rect) rect->Refresh();
    for (size_t i = 0; i < o->childCount(); ++i) Collect(o->child(i), out);
}

void UiSystem::ClearLists() {
    // The lists keep their storage from frame to frame: a steady screen allocates nothing.
    for (auto& [canvas, list] : graphics_) list.clear();
    order_.clear();
}

void UiSystem::LayOut() {
    ClearLists();
    ++g_layoutStamp;
    for (Canvas* c : SortedCanvases()) {
        // The canvas is fitted before Collect refreshes the rectangles inside it.
        c->FitToScreen();
        std::vector<Graphic*>& list = graphics_[c];
        Collect(c->gameObject(), list);
        order_.push_back(c);
    }
}

void UiSystem::EndFrame() {
    // Objects destroyed this frame are gone now: the lists are made again before they are read.
    ClearLists();
}

void UiSystem::BeginFrame() {
    // Layout comes first so that event handling finds this frame's rectangles and lists; it
    // happens even without an event system.
    LayOut();
    if (eventSystem_ && eventSystem_->isActiveAndEnabled()) eventSystem_->Process();
}

// The size arguments are unused, as FitToScreen handles the size. Canvases are drawn in ascending
// order, later ones on top.
void UiSystem::BuildOverlay(OverlayList& out, int, int) {
    LayOut();
    for (const Canvas* c : order_) {
        for (Graphic* g : graphics_[c]) {
            RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            UiDrawContext ctx(out, g->transform()->localToWorldMatrix(), 1);
            g->Populate(ctx, rt->rect());
        }
    }
}

}  // namespace engine
