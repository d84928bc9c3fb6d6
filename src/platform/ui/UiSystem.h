#pragma once

#include <functional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/render/RenderFrame.h"

namespace engine {

/// Moves on with every layout of the user interface (graphics drawn in it carry it).
extern uint64_t g_layoutStamp;

struct PointerSample;
class BaseRaycaster;
class Canvas;
class Component;
class EventSystem;
class Graphic;
class GameObject;

/// Runs the user interface: lays out every canvas and delivers pointer events at the start of
/// each frame (after input), and draws the canvases over the scene when the frame is rendered.
class UiSystem final : public EngineSystem, public OverlaySource {
public:
    ~UiSystem() override;
    void BeginFrame() override;
    void EndFrame() override;
    void BuildOverlay(OverlayList& out, int width, int height) override;

    /// Lays out every canvas for the current screen now.
    void LayOut();

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void AddRaycaster(BaseRaycaster* r);
    void RemoveRaycaster(BaseRaycaster* r);
    void SetEventSystem(EventSystem* e);
    void ClearEventSystem(EventSystem* e);
    EventSystem* eventSystem() const { return eventSystem_; }
    /// Where the event system's pointer samples come from; empty reads the engine's input.
    std::function<PointerSample()> pointerSource;
    const std::vector<BaseRaycaster*>& raycasters() const { return raycasters_; }
    /// The graphics of `canvas` in draw order as of the last layout.
    const std::vector<Graphic*>& GraphicsOf(const Canvas* canvas) const;
    /// Position of `canvas` in the draw order of canvases (later on top).
    int RenderOrderOf(const Canvas* canvas) const;

private:
    // What the layout walk needs to know of a component's type, found once per type.
    struct TypeRoles {
        const std::type_info* type;
        bool rect, graphic;
    };
    const TypeRoles& RolesOf(const Component& c);
    void Collect(GameObject* o, std::vector<Graphic*>& out);
    const std::vector<Canvas*>& SortedCanvases();
    void ClearLists();

    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> sorted_;
    std::vector<BaseRaycaster*> raycasters_;
    EventSystem* eventSystem_ = nullptr;
    std::unordered_map<const Canvas*, std::vector<Graphic*>> graphics_;
    std::vector<const Canvas*> order_;
    std::vector<TypeRoles> roles_;
    bool registered_ = false;
};

}  // namespace engine
