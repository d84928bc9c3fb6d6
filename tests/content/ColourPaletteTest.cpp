// The colour-blind palette of the shipped game, switched from the pause menu: every recoloured
// kind changes on screen at once, keeps the palette in objects made after the shared materials
// were released (the next level), keeps it across sessions through the settings store, and
// comes back to exactly the files' colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/PlayedGame.h"
#include "game/ColourPalette.h"
#include "game/PlayerSettings.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/Instantiate.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Text.h"

using namespace engine;
using namespace NewGame;

namespace {

struct Kind {
    const char* name;
    const char* objectTemplate;
    const char* renderer;  // path below the template's root; empty: the root itself
};

// One renderer of every kind the palette recolours. The face bumper keeps its colours: its face
// tells it apart, and its own run-time copy shows the damage it takes.
const std::vector<Kind> kKinds = {
    {"cuff", "templates/RagdollRestraint.json", "Block"},
    {"bumper", "templates/NormalBumper.json", "Body"},
    {"trampoline", "templates/Trampoline.json", "Pad"},
    {"accelerator plate", "templates/AcceleratorField.json", "Plate"},
    {"accelerator chevron", "templates/AcceleratorField.json", "ChevronHigh/Left"},
    {"block", "templates/BlockWithFragments.json", "Intact"},
    {"block's edge", "templates/BlockWithFragments.json", "Edge"},
    {"cracked block", "templates/BlockWithFragments.json", "Cracked2/Piece3"},
    {"gate post", "templates/MultipleGate.json", "PostLeft"},
    {"gate curtain", "templates/MultipleGate.json", "Curtain"},
    {"shield", "templates/CircleShield.json", "Segment8"},
    {"spinner", "templates/Spinner.json", "BladeB"},
    {"flipper", "templates/Flipper.json", "RightPaddle/Visual"},
    {"ball", "templates/ball.json", ""},
};

const PaletteColour* SafeColourOf(const std::string& material) {
    for (const PaletteColour& entry : ColourPalette::SafeColours())
        if (entry.material == material) return &entry;
    return nullptr;
}

std::shared_ptr<Material> AsInFile(const std::string& path) {
    auto file = Resources::Resolve(path);
    return file ? Material::LoadFromFile(*file, path) : nullptr;
}

class ColourPaletteGame : public content_test::PlayedGame {
protected:
    // A fresh copy of every kind in the level, as a level built now would hold it.
    std::vector<MeshRenderer*> MakeEveryKind() {
        std::vector<MeshRenderer*> renderers;
        for (const Kind& kind : kKinds) {
            auto tpl = Resources::Load<ObjectTemplate>(kind.objectTemplate);
            EXPECT_NE(tpl, nullptr) << kind.name;
            GameObject* o = tpl ? Instantiate(*tpl, level()->transform()) : nullptr;
            Transform* at = o && *kind.renderer ? o->transform()->Find(kind.renderer)
                                                : (o ? o->transform() : nullptr);
            MeshRenderer* r = at ? at->gameObject()->GetComponent<MeshRenderer>() : nullptr;
            EXPECT_NE(r, nullptr) << kind.name;
            renderers.push_back(r);
        }
        return renderers;
    }
    void ExpectPalette(const std::vector<MeshRenderer*>& renderers, Palette palette) {
        ASSERT_EQ(renderers.size(), kKinds.size());
        for (size_t i = 0; i < kKinds.size(); ++i) {
            SCOPED_TRACE(kKinds[i].name);
            ASSERT_NE(renderers[i], nullptr);
            std::shared_ptr<Material> shown = renderers[i]->sharedMaterial();
            ASSERT_NE(shown, nullptr);
            std::shared_ptr<Material> file = AsInFile(shown->assetPath());
            ASSERT_NE(file, nullptr) << shown->assetPath();
            const PaletteColour* safe = SafeColourOf(shown->assetPath());
            ASSERT_NE(safe, nullptr) << shown->assetPath() << " is not in the palette";
            if (palette == Palette::Standard) {
                EXPECT_EQ(shown->color(), file->color());
                EXPECT_EQ(shown->emissionColor(), file->emissionColor());
                continue;
            }
            math::ColorRGBA want = safe->baseColor;
            want.a = file->color().a;  // a see-through surface stays see-through
            EXPECT_EQ(shown->color(), want);
            EXPECT_EQ(shown->emissionColor(), safe->emissionColor);
            EXPECT_NE(shown->color(), file->color()) << "the palette changes nothing here";
        }
    }
    void SwitchPaletteFromTheMenu() {
        input().KeyDown(Key::Escape);
        Frames(1);
        input().KeyUp(Key::Escape);
        Frames(1);
        Tap(CentreOf("Canvas/PauseMenu/Panel/Card/Palette"));
        Tap(CentreOf("Canvas/PauseMenu/Panel/Card/Resume"));
    }
    std::string PaletteLabel() const {
        return Find("Canvas/PauseMenu/Panel/Card/Palette/Label")->GetComponent<Text>()->text;
    }
};

TEST_F(ColourPaletteGame, TheStandardPaletteIsTheFilesColours) {
    StartGame(2);
    EXPECT_EQ(PlayerSettings::ChosenPalette(), Palette::Standard);
    EXPECT_EQ(PaletteLabel(), "COLOUR-BLIND: OFF");
    ExpectPalette(MakeEveryKind(), Palette::Standard);
}

TEST_F(ColourPaletteGame, TheMenuRecoloursWhatIsShownAndEveryLevelAfter) {
    StartGame(2);
    std::vector<MeshRenderer*> onScreen = MakeEveryKind();
    SwitchPaletteFromTheMenu();
    EXPECT_EQ(PaletteLabel(), "COLOUR-BLIND: ON");
    ExpectPalette(onScreen, Palette::ColourBlindSafe);

    // The level built again (with what was made in it), after unused assets were released as
    // after a completed level.
    manager_->OnRetryButton();
    FramesUntilNewLevel(10);
    Resources::UnloadUnusedAssets();
    ExpectPalette(MakeEveryKind(), Palette::ColourBlindSafe);

    // The next session starts with it.
    Relaunch();
    EXPECT_EQ(Settings::GetInt(PlayerSettings::kPaletteKey, -1), 1);
    StartGame(3);
    EXPECT_EQ(PaletteLabel(), "COLOUR-BLIND: ON");
    ExpectPalette(MakeEveryKind(), Palette::ColourBlindSafe);

    // And back: the files' colours exactly, on screen at once.
    std::vector<MeshRenderer*> again = MakeEveryKind();
    SwitchPaletteFromTheMenu();
    EXPECT_EQ(PaletteLabel(), "COLOUR-BLIND: OFF");
    ExpectPalette(again, Palette::Standard);
    EXPECT_EQ(log_.Dump().find("colour palette"), std::string::npos) << log_.Dump();
}

// Between levels the game releases what nothing holds; a recoloured material that went would
// come back in the file's colours in the next level that uses it.
TEST_F(ColourPaletteGame, AMaterialNothingHoldsKeepsThePaletteThroughARelease) {
    for (const PaletteColour& entry : ColourPalette::SafeColours()) {
        SCOPED_TRACE(std::string(entry.material));
        ColourPalette::Apply(Palette::ColourBlindSafe);
        Resources::UnloadUnusedAssets();
        auto material = Resources::Load<Material>(entry.material);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->emissionColor(), entry.emissionColor);
        ColourPalette::Apply(Palette::Standard);
        Resources::UnloadUnusedAssets();
        EXPECT_EQ(Resources::Load<Material>(entry.material)->color(),
                  AsInFile(std::string(entry.material))->color());
    }
}

}  // namespace
