#pragma once

#include <vector>

#include "math/ColorRGBA.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

class PipeCannon;

namespace engine {
class Image;
}  // namespace engine

namespace NewGame {

class GameManager;
class Level;

/// Shows the level's balls as a row of pips at the foot of the screen, lit for the ones in the
/// cannon and dim for the ones still out, on a warning colour while any is out; a volley fired
/// before every ball is back is called out as partial for a moment. It only recolours pictures
/// laid out once, so it costs nothing in steady frames.
class VolleyCounter : public engine::Component {
public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::Image> background;
    std::vector<engine::Ref<engine::Image>> pips;  // as many as are shown at most
    engine::Ref<engine::GameObject> title;         // "BALLS"
    engine::Ref<engine::GameObject> partialTitle;  // "PARTIAL!", in its place
    float pipSpacing = 30;
    math::ColorRGBA fullColor{0.18f, 0.2f, 0.31f, 0.85f};
    math::ColorRGBA partialColor{0.95f, 0.55f, 0.1f, 0.95f};
    math::ColorRGBA loadedPip{1, 1, 1, 1};
    math::ColorRGBA outPip{1, 1, 1, 0.3f};
    float partialNoticeSeconds = 1.5f;

    /// The balls now in the cannon, and in the level.
    int Loaded() const { return loaded_; }
    int Total() const { return total_; }
    /// A partial volley is being called out; `Fired()` balls of `Total()` went.
    bool ShowsPartialVolley() const { return noticeLeft_ > 0; }
    int Fired() const { return fired_; }

    static void Reflect(engine::Reflector<VolleyCounter>& r);

protected:
    void Update() override;

private:
    void StartLevel(Level* level);
    void Count();
    void Show();

    engine::Ref<Level> level_;
    engine::Ref<PipeCannon> cannon_;
    int loaded_ = -1;
    int total_ = -1;
    int fired_ = 0;
    bool wasShooting_ = false;
    float noticeLeft_ = 0;
    bool shownNotice_ = false;
};

}  // namespace NewGame
