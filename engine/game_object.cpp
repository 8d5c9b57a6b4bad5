/*
 * Keeps the object tree, where each GameObject owns its children and components, and derives world
 * poses from it on demand. Local setters store their value and mark the subtree stale; the next
 * world read goes through World() to Refresh, which pulls the parent's pose first. World setters
 * convert into the parent's space and end in the local ones. SetParent, SetActive and
 * AttachComponent finish their own change before notifying the Engine, so its callbacks see the
 * new state, and they notify it only for objects already in the world.
 */
#include "engine/game_object.h"

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"

namespace engine {

// --- Transform ---

Transform* Transform::parent() const {
  return owner_->parent_ ? &owner_->parent_->transform : nullptr;
}

int Transform::childCount() const {
  return int(owner_->children_.size());
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &owner_->children_[size_t(index)]->transform;
}

// Consumes one path segment per turn. Empty segments and "." are skipped, so "/A//B/" finds the
// same object as "A/B", and an empty path gives this transform. Among siblings of equal name the
// first one not being destroyed wins; ".." above a root gives nullptr.
Transform* Transform::Find(std::string_view path) const {
  const GameObject* cur = owner_;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!cur->parent_) return nullptr;
      cur = cur->parent_;
      continue;
    }
    const GameObject* next = nullptr;
    for (auto& ch : cur->children_)
      if (ch->name == part && !ch->doomed_) {
        next = ch.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(&cur->transform);
}

void Transform::Refresh() const {
  const Vec3 x = localRotation_ * Vec3::right() * localScale_.x;
  const Vec3 y = localRotation_ * Vec3::up() * localScale_.y;
  const Vec3 z = localRotation_ * Vec3::forward() * localScale_.z;
  if (const GameObject* p = owner_->parent_) {
    // This read refreshes stale ancestors first, so a fresh transform never has a stale parent;
    // MarkStale's early stop depends on that.
    const WorldPose& pw = p->transform.World();
    auto apply = [&](Vec3 v) { return pw.axes[0] * v.x + pw.axes[1] * v.y + pw.axes[2] * v.z; };
    // The offset goes through the parent's axes, so its scale counts: parent at x = 10 with scale
    // 2 and local x = 3 gives 10 + 2 * 3 = 16.
    world_.position = pw.position + apply(localPosition_);
    world_.rotation = pw.rotation * localRotation_;
    world_.scale = Scale(pw.scale, localScale_);
    world_.axes[0] = apply(x);
    world_.axes[1] = apply(y);
    world_.axes[2] = apply(z);
  } else {
    world_.position = localPosition_;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
    world_.axes[0] = x;
    world_.axes[1] = y;
    world_.axes[2] = z;
  }
  stale_ = false;
}

void Transform::MarkStale() {
  // Counted before the early return, so a change to an already stale transform still shows in
  // changes().
  ++changes_;
  if (stale_) return;
  stale_ = true;
  for (auto& ch : owner_->children_) ch->transform.MarkStale();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkStale();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q;
  MarkStale();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkStale();
}

void Transform::SetLocalPositionAndRotation(Vec3 p, Quat q) {
  localPosition_ = p;
  localRotation_ = q;
  MarkStale();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  return position() + rotation() * Scale(lossyScale(), local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 d = Inverse(rotation()) * (world - position());
  Vec3 s = lossyScale();
  // An axis scaled to zero has no inverse; it yields 0 instead of a division by zero.
  return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
  const Transform* p = parent();
  // World rotation is parent * local, hence the parent's inverse on the left. Normalizing keeps
  // rounding errors from building up over repeated calls.
  SetLocalRotation(Normalized(p ? Inverse(p->rotation()) * world : world));
}

void Transform::LookAt(Vec3 target) {
  Vec3 d = target - position();
  if (Length(d) > 1e-6f) SetRotation(LookRotation(d));
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  GameObject* me = owner_;
  GameObject* np = newParent ? newParent->owner_ : nullptr;
  if (np == me->parent_) return;
  // Starts at the new parent itself, so parenting an object to itself is refused as well as a
  // cycle through a descendant.
  for (GameObject* g = np; g; g = g->parent_)
    if (g == me) {
      LogError("SetParent: '" + me->name + "' cannot go under '" + np->name +
               "', which is inside it; move '" + np->name + "' out of it first");
      return;
    }
  // Its destruction is already under way and takes the children along: moving one into it (or
  // the doomed object out) would lose or keep the wrong objects.
  if (me->doomed_ || (np && np->doomed_)) {
    GameObject* doomed = me->doomed_ ? me : np;
    LogError("SetParent: '" + doomed->name + "' is being destroyed; move '" + me->name +
             "' before calling Destroy");
    return;
  }
  // Pose and active state must be read while the old parent is still linked.
  Vec3 wp = position();
  Quat wr = rotation();
  bool wasActive = me->activeInHierarchy();

  std::unique_ptr<GameObject> owned;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == me) {
        // Ownership moves out first, so erasing the emptied slot doesn't destroy the object.
        owned = std::move(*it);
        list.erase(it);
        return true;
      }
    return false;
  };
  if (me->parent_) {
    take(me->parent_->children_);
  } else {
    Engine::Get().DetachRoot(me, owned);
  }
  if (!owned) return;
  GameObject::HierarchyChanged();
  me->parent_ = np;
  if (np) {
    np->children_.push_back(std::move(owned));
  } else {
    Engine::Get().AttachRoot(std::move(owned));
  }
  MarkStale();
  // Only position and rotation are restored. The local scale stays, so an object of scale 1 put
  // under a parent of scale 2 doubles in size.
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
  }
  if (me->inWorld_ && wasActive != me->activeInHierarchy()) Engine::Get().OnActiveChanged(me);
}

// --- GameObject ---

GameObject::GameObject(std::string n) : name(std::move(n)) {}

// Implicit destruction runs in reverse declaration order and would take components_ before
// children_; the explicit clears put the children first.
GameObject::~GameObject() {
  // Children and components go before the object's own id is released.
  children_.clear();
  components_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent the effective state is false before and after, so only the flag
  // changes and no callbacks run.
  bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = active;
  if (inWorld_ && parentActive) Engine::Get().OnActiveChanged(this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  HierarchyChanged();
  // Looked up by the dynamic type, so a component attached through a base pointer still gets its
  // own entry; a type set earlier is kept.
  if (!raw->type_) raw->type_ = Registry::Get().Find(std::type_index(typeid(*raw)));
  components_.push_back(std::move(component));
  if (inWorld_) Engine::Get().OnComponentAdded(raw);
  return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (auto& c : components_)
    if (!c->doomed_ && c->typeName() == typeName) return c.get();
  return nullptr;
}

bool GameObject::IsDoomed(const Component* c) {
  return c->doomed_;
}

}  // namespace engine
