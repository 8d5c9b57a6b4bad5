#pragma once
// Scene objects: name, tag, layer, own active flag, ordered children, a transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Component;
class GameObject;

// Position, rotation and scale relative to the parent. World values are cached: every change of
// a local value or of the parent marks this transform and everything below it stale, and a read
// recomputes only what is stale, from the root down. Main thread only: a read may fill the cache.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;
  int childCount() const;
  Transform* GetChild(int index) const;
  // Path of child names separated by '/', relative to this transform; nullptr when absent.
  Transform* Find(std::string_view path) const;

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  void SetLocalPositionAndRotation(Vec3 p, Quat q);

  Vec3 position() const { return World().position; }
  void SetPosition(Vec3 world);
  Quat rotation() const { return World().rotation; }
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return ToEuler(rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(FromEuler(degrees)); }
  Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }
  Vec3 lossyScale() const { return World().scale; }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(Vec3 eulerDegrees) {
    SetLocalRotation(Normalized(localRotation_ * FromEuler(eulerDegrees)));
  }
  void LookAt(Vec3 worldTarget);

  // Moves this object under a new parent (nullptr: a scene root), keeping its world pose when
  // asked.
  void SetParent(Transform* parent, bool keepWorld = true);

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneBuilder;
  struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;    // lossy: the product of the local scales
    Vec3 axes[3];  // the full linear part (rotation and scale, skew included), by column
  };
  const WorldPose& World() const {
    if (stale_) Refresh();
    return world_;
  }
  void Refresh() const;
  // Stale implies every descendant is stale too, so the walk stops at the first stale one.
  void MarkStale();

 public:
  // Counts every transform change anywhere, so a reader can tell that nothing moved since it
  // looked.
  static uint64_t changes() { return changes_; }

 private:
  static inline uint64_t changes_ = 0;

  GameObject* owner_;
  Vec3 localPosition_ = {};
  Quat localRotation_ = {};
  Vec3 localScale_ = Vec3::one();
  mutable WorldPose world_;
  mutable bool stale_ = true;
};

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform transform{this};

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Activation changes run the enable/disable callbacks of the whole subtree at once.
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  GameObject* parent() const { return parent_; }
  // The top of its hierarchy (itself when it has no parent).
  const GameObject* root() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g;
  }
  GameObject* root() {
    return const_cast<GameObject*>(static_cast<const GameObject*>(this)->root());
  }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDoomed(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDoomed(c.get())) out.push_back(t);
    return out;
  }
  // Depth first over this object and its descendants; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  // Adds a component; on an active object it is created and enabled at once.
  template <class T>
  T* AddComponent() {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    AttachComponent(std::move(owned));
    return raw;
  }
  Component* AttachComponent(std::unique_ptr<Component> component);
  Component* GetComponentByTypeName(std::string_view typeName) const;

  bool survivesSceneChange() const { return survives_; }

  // Counts changes of the object tree (objects and components added, destroyed or moved), so a
  // component that caches what it found in the tree knows when to look again.
  static uint64_t hierarchyVersion() { return hierarchyVersion_; }
  static void HierarchyChanged() { ++hierarchyVersion_; }
  bool destroyRequested() const { return doomed_; }

 private:
  friend class Transform;
  friend class Component;
  friend class Engine;
  friend class SceneBuilder;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  static bool IsDoomed(const Component* c);

  static inline uint64_t hierarchyVersion_ = 0;
  bool activeSelf_ = true;
  bool survives_ = false;
  bool doomed_ = false;
  bool inWorld_ = false;  // false while a scene file is still being built
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

using GameObjectRef = Ref<GameObject>;

}  // namespace engine
