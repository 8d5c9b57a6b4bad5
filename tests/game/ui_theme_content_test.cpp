// Every shipped screen draws in the theme: each image names a style the theme has, each icon a
// glyph the renderer draws, and each text one of the theme's type sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/scene_manager.h"
#include "engine/ui/ui_theme.h"
#include "engine/ui/widgets.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

// Loads five scenes one after another through the scene manager and walks the objects of each,
// holding what its widgets ask for against the current theme and the known icon glyphs. A mismatch
// is recorded with the object's path and the walk goes on, so one run reports the whole set; a
// scene that fails to load ends the test.
class UiThemeContent : public GameplaySceneTest {};

// Climbs to the root, putting each name in front: Label under Panel gives "/Panel/Label", and null
// gives an empty string.
std::string PathOf(const engine::GameObject* g) {
  std::string p;
  for (; g; g = g->parent()) p = "/" + g->name + p;
  return p;
}

TEST_F(UiThemeContent, EveryScreenUsesTheThemesStylesGlyphsAndTypeSizes) {
  const engine::UiTheme& theme = engine::CurrentUiTheme();
  ASSERT_FALSE(theme.typeSizes.empty()) << "the shipped theme lists its type sizes";
  for (const char* scene : {"splash", "menu", "gameplay", "ads_test_menu", "ads_test_gameplay"}) {
    SCOPED_TRACE(scene);
    engine::SceneManager::LoadScene(std::string(scene));
    ASSERT_TRUE(engine::SceneManager::ProcessPendingLoads()) << engine::SceneManager::lastError();
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, scene);
    int texts = 0;
    engine::Engine::Get().VisitObjects([&](engine::GameObject& g) {
      for (const engine::Image* img : g.GetComponents<engine::Image>())
        if (!img->style.empty() && !theme.styles.count(img->style))
          ADD_FAILURE() << PathOf(&g) << ": no style '" << img->style << "' in the theme";
      for (const engine::Icon* icon : g.GetComponents<engine::Icon>())
        if (!engine::Icon::Known(icon->glyph))
          ADD_FAILURE() << PathOf(&g) << ": no glyph '" << icon->glyph << "'";
      for (const engine::Text* t : g.GetComponents<engine::Text>()) {
        ++texts;
        if (std::find(theme.typeSizes.begin(), theme.typeSizes.end(), t->fontSize) ==
            theme.typeSizes.end())
          ADD_FAILURE() << PathOf(&g) << ": font size " << t->fontSize << " is not a type size";
      }
    });
    // Without this a scene that came up with no text would pass the size check unexamined.
    EXPECT_GT(texts, 0);
  }
}

}  // namespace
}  // namespace game
