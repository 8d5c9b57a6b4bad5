#pragma once
// Components live on scene objects. Every component has the lifecycle callbacks; the engine calls
// them in the order its frame loop documents.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/object.h"

namespace engine {

class Collider;
struct Collision;
class Routine;
class RoutineHandle;
struct TypeInfo;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  // Components of one size are kept together (component_pool.h); the virtual destructor hands
  // the real size back.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size) noexcept;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const { return owner_->transform; }
  const std::string& name() const { return owner_->name; }
  const std::string& tag() const { return owner_->tag; }
  bool CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, on an object active in the hierarchy, and not yet destroyed.
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
  }

  // Delayed calls of a registered operation by name, in scaled time.
  void Invoke(std::string_view operation, float seconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view operation);
  bool IsInvoking(std::string_view operation) const;
  bool IsInvoking() const;

  // Timed routines; they stop when the object is deactivated or the component destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  const TypeInfo* typeInfo() const { return type_; }
  std::string_view typeName() const;

  // Lifecycle and reports. Empty by default.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  // The platform's focus and visibility (Application::SetFocused / SetVisible): sent at once to
  // every enabled component on an active object, also while the game is held.
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneBuilder;
  friend struct TypeInfo;
  friend class Registry;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;
  bool startQueued_ = false;
  bool doomed_ = false;
  int updateIndex_[3] = {-1, -1, -1};  // slot in the FixedUpdate, Update, LateUpdate lists
};

// A Behaviour is a component meant for game logic; the distinction is only one of intent.
using Behaviour = Component;

template <class T>
using ComponentRef = Ref<T>;

}  // namespace engine
