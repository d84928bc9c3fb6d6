#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {
class CanvasScaler;
}
namespace Brisquel::HyperCasual {
class CpiTestKit;
}

namespace NewGame {

class GameManager;
class GameSettings;

/// Starts everything when the game scene starts: frame rate, single touch, canvas fitting and
/// the level loop.
class Main : public engine::Component {
public:
    static Main* instance();
    static NewGame::GameManager* GameManager();
    static const NewGame::GameSettings* GameSettings();
    static Brisquel::HyperCasual::CpiTestKit* CpiTestKit();

    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::Reflector<Main>& r);

private:
    void StartGame();

    engine::Ref<NewGame::GameManager> gameManager;
    engine::Ref<engine::CanvasScaler> canvasScaler;
    engine::Ref<Brisquel::HyperCasual::CpiTestKit> cpiTestKit;
    std::shared_ptr<NewGame::GameSettings> gameSettings;
};

}  // namespace NewGame
