// 3D text labels are hidden behind still geometry (walls, buildings), not behind moving bodies
// or the parts of their own object.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render_data/text_mesh.h"
#include "engine_fixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vec3;

class TextMeshTest : public enginetest::EngineTest {
 protected:
  static GameObject* Box(const char* name, Vec3 at, Vec3 size, bool moving = false,
                         GameObject* parent = nullptr) {
    GameObject* g = Engine::Get().CreateObject(name, parent);
    g->transform.SetLocalPosition(at);
    if (moving) g->AddComponent<engine::Rigidbody>()->useGravity = false;
    g->AddComponent<engine::BoxCollider>()->size = size;
    return g;
  }
};

TEST_F(TextMeshTest, HiddenOnlyBehindStillGeometryThatIsNotItsOwn) {
  // A racer 30 m ahead of the eye, its label 3 m over it; a collider of its own stands in the way.
  GameObject* racer = Box("Racer", {0, 1, 30}, {2, 2, 5}, true);
  GameObject* label = Engine::Get().CreateObject("Label", racer);
  auto* text = label->AddComponent<engine::TextMesh>();
  text->text = "2";
  text->offset = {0, 3, 0};
  Box("Cab", {0, 1.5f, -2}, {2, 1, 1}, false, racer);
  const Vec3 eye{0, 4, 0};
  Frames(1);
  EXPECT_FALSE(text->HiddenFrom(eye)) << "nothing but its own parts in the way";

  GameObject* crate = Box("Crate", {0, 4, 15}, {3, 3, 3}, true);
  Frames(1);
  EXPECT_FALSE(text->HiddenFrom(eye)) << "a moving body comes and goes";

  crate->SetActive(false);
  GameObject* wall = Box("Wall", {0, 5, 15}, {20, 10, 1});
  Frames(1);
  EXPECT_TRUE(text->HiddenFrom(eye)) << "a wall between";
  EXPECT_FALSE(text->HiddenFrom({0, 4, 20})) << "seen from the near side of the wall";

  wall->SetActive(false);
  Frames(1);
  EXPECT_FALSE(text->HiddenFrom(eye));
}

}  // namespace
