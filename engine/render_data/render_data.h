#pragma once
// What the renderer draws, as scene data: meshes with shared materials, cameras, the sky,
// one directional light, particle systems, animators and the graphics quality level.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/component.h"
#include "engine/render_data/particle_system.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  std::string mesh = "box";  // box, cylinder, wedge, plane, sphere, loft or a named mesh
  std::shared_ptr<Material> material;
  // Mesh size in object space before the transform's scale (a box of 1 x 1 x 1 by default).
  Vec3 size = {1, 1, 1};
  Vec3 offset = {0, 0, 0};
  bool castShadows = true;
  // The loft mesh's shape: side-profile sections [z, yBottom, yTop] in the unit box, the top's
  // narrowing and the long edges' bevel (both shares of the half width).
  std::vector<Vec3> profile;
  float taper = 0;
  float bevel = 0;
};

class Camera : public Component {
 public:
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  int depth = 0;  // the enabled camera with the highest depth is the one drawn
  // A window narrower than this width / height widens the view upwards and downwards, so what
  // the camera frames side to side stays in view (a 4:3 window shows the same as 16:9); 0: off.
  float minAspect = 0;
  // The vertical field of view drawn in a window of this aspect, in degrees.
  float FieldOfViewFor(float aspect) const;
  Color backgroundColor = {0.2f, 0.3f, 0.4f, 1};
  bool isMain() const { return CompareTag("MainCamera"); }
  // The enabled camera drawn this frame (highest depth), or nullptr.
  static Camera* Current();
  static Camera* main();
};

// The sky of a camera.
class Skybox : public Component {
 public:
  std::shared_ptr<Material> material;
};

struct RenderSettings {
  static inline std::shared_ptr<Material> skybox;
  static inline Color ambientLight = {0.4f, 0.4f, 0.45f, 1};
  static inline bool fog = false;
  static inline Color fogColor = {0.8f, 0.8f, 0.85f, 1};
};

class Light : public Component {
 public:
  Color color = {1, 0.97f, 0.9f, 1};
  float intensity = 1;
  bool shadows = true;
};

class Animator : public Component {
 public:
  std::map<std::string, int> integers;  // declared parameters with their start values
  std::string state;                    // free text the renderer may show
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetTrigger(const std::string& name) { triggers.push_back(name); }
  std::vector<std::string> triggers;
};

// The engine's quality table: levels 0..6 and what each turns on.
struct QualityLevel {
  std::string name;
  float resolutionScale;
  int antiAliasing;  // samples
  bool shadows;
  bool detail;
};

struct QualitySettings {
  static const std::vector<QualityLevel>& levels();
  static std::vector<std::string> names();
  static int GetQualityLevel();
  // Out-of-range levels are clamped to 0..6.
  static void SetQualityLevel(int level);
  static const QualityLevel& current();
};

}  // namespace engine
