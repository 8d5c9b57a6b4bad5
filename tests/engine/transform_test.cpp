// Transforms: local and world pose under parents, the cached world pose kept right through moves,
// scales and reparenting, and Euler angles read back in 0..360.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/random.h"
#include "tests/engine/engine_fixture.h"

namespace transform_test {
using namespace engine;

// Sets local and world values on small object trees and compares what Transform reads back with
// hand-worked numbers, or with FromLocals, which recomputes a pose by walking up the parents.
// Angles are compared round the circle and rotations by how they turn the axes, so two Euler
// triples for one rotation can still match. Reads placed between writes matter: they fill the
// cached pose that the next write must make stale. The probe components report through static
// members, which outlive a test, so the tests set or clear them.
float AngleGap(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  // The short way round: 359.995 against 0 gives a d of 359.995 and a gap of 0.005.
  return std::min(d, 360.0f - d);
}
// The default argument is evaluated where the function is called, so a failure's trace names the
// caller's line.
void ExpectVec(Vec3 got, Vec3 want, float tol = 1e-4f, int line = __builtin_LINE()) {
  SCOPED_TRACE(line);
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}
// Compares angle by angle, so `want` must be the very triple that is read back, give or take whole
// turns.
void ExpectEuler(Vec3 got, Vec3 want) {
  for (float v : {got.x, got.y, got.z}) {
    // The range needs its own check, because AngleGap sees no difference between -90 and 270.
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 360.0f);
  }
  EXPECT_LT(AngleGap(got.x, want.x), 1e-2f) << got.x << " vs " << want.x;
  EXPECT_LT(AngleGap(got.y, want.y), 1e-2f) << got.y << " vs " << want.y;
  EXPECT_LT(AngleGap(got.z, want.z), 1e-2f) << got.z << " vs " << want.z;
}
// Same rotation: they turn the axes alike.
void ExpectSameRotation(Quat a, Quat b) {
  // A quaternion and its negative turn vectors alike, so comparing turned axes accepts both where
  // comparing components would not.
  for (Vec3 v : {Vec3::forward(), Vec3::up(), Vec3::right()}) ExpectVec(a * v, b * v, 1e-4f);
}

using Transforms = enginetest::EngineTest;

// The parent and child fields are set as local values; the last three are the child's expected
// world pose. The parent has no parent itself, so its local pose is also its world pose.
struct PoseCase {
  const char* name;
  Vec3 parentPos, parentEuler, parentScale;
  Vec3 childPos, childEuler, childScale;
  Vec3 worldPos, worldEuler, lossy;
};

TEST_F(Transforms, ChildPoseUnderAParent) {
  const Vec3 o{0, 0, 0}, one{1, 1, 1};
  // The last row shows the order of steps: {1, 0, 0} is scaled to {2, 0, 0}, turned 90 about y to
  // {0, 0, -2}, then moved by {1, 2, 3} to {1, 2, 1}.
  const PoseCase cases[] = {
      {"identity parent", o, o, one, {1, 2, 3}, o, one, {1, 2, 3}, o, one},
      {"moved parent", {10, 0, 0}, o, one, {1, 0, 0}, o, one, {11, 0, 0}, o, one},
      {"parent turned 90 about y",
       o,
       {0, 90, 0},
       one,
       {1, 0, 0},
       {0, 45, 0},
       one,
       {0, 0, -1},
       {0, 135, 0},
       one},
      {"parent pitched 90", o, {90, 0, 0}, one, {0, 0, 1}, o, one, {0, -1, 0}, {90, 0, 0}, one},
      {"parent rolled 90", o, {0, 0, 90}, one, {1, 0, 0}, o, one, {0, 1, 0}, {0, 0, 90}, one},
      {"turns add past 360", o, {0, 270, 0}, one, o, {0, 180, 0}, one, o, {0, 90, 0}, one},
      {"scaled parent", o, o, {2, 2, 2}, {1, 1, 1}, o, {1, 3, 1}, {2, 2, 2}, o, {2, 6, 2}},
      {"moved, turned and scaled",
       {1, 2, 3},
       {0, 90, 0},
       {2, 2, 2},
       {1, 0, 0},
       o,
       one,
       {1, 2, 1},
       {0, 90, 0},
       {2, 2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ResetAll();
    auto* parent = Engine::Get().CreateObject("Parent");
    auto* child = Engine::Get().CreateObject("Child", parent);
    parent->transform.SetLocalPosition(c.parentPos);
    parent->transform.SetLocalEulerAngles(c.parentEuler);
    parent->transform.SetLocalScale(c.parentScale);
    child->transform.SetLocalPosition(c.childPos);
    child->transform.SetLocalEulerAngles(c.childEuler);
    child->transform.SetLocalScale(c.childScale);
    Transform& t = child->transform;
    ExpectVec(t.position(), c.worldPos);
    ExpectEuler(t.eulerAngles(), c.worldEuler);
    ExpectVec(t.lossyScale(), c.lossy);
    ExpectEuler(t.localEulerAngles(), c.childEuler);

    // Setting the world pose back gives the same local pose.
    Vec3 localBefore = t.localPosition();
    t.SetPosition(t.position());
    ExpectVec(t.localPosition(), localBefore);
    // The setter has to undo the parent's move, turn and scale. In the last row {5, 6, 7} less {1,
    // 2, 3} is {4, 4, 4}, turned back {-4, 4, 4}, and halved gives a local {-2, 2, 2}.
    t.SetPosition({5, 6, 7});
    ExpectVec(t.position(), {5, 6, 7});
    // This is a world rotation: under the parent turned 90 about y, the child's local turn becomes
    // -60.
    t.SetEulerAngles({0, 30, 0});
    ExpectEuler(t.eulerAngles(), {0, 30, 0});
    ExpectVec(t.InverseTransformPoint(t.TransformPoint({1, 2, 3})), {1, 2, 3}, 1e-3f);
  }
}

TEST_F(Transforms, ThreeLevelsDeep) {
  auto* a = Engine::Get().CreateObject("A");
  auto* b = Engine::Get().CreateObject("B", a);
  auto* c = Engine::Get().CreateObject("C", b);
  a->transform.SetLocalEulerAngles({0, 90, 0});
  b->transform.SetLocalPosition({0, 0, 5});
  c->transform.SetLocalPosition({0, 0, 1});
  // B and C add up to {0, 0, 6} in A's space, and A's quarter turn about y carries +z to +x.
  ExpectVec(c->transform.position(), {6, 0, 0});
  ExpectVec(c->transform.forward(), {1, 0, 0});
  // Paths start at the transform they are called on, and each ".." climbs one parent.
  EXPECT_EQ(a->transform.Find("B/C"), &c->transform);
  EXPECT_EQ(c->transform.Find("../.."), &a->transform);
}

// The world pose from the local values alone, walking up the chain on every call: what the cache
// must agree with.
struct Uncached {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};
// Starts from the object's own values and applies the parents from the nearest up to the root. It
// ends only at a null parent, so the chain must hold no cycle.
Uncached FromLocals(const Transform& t) {
  Uncached u{t.localPosition(), t.localRotation(), t.localScale()};
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    // Scale, then turn, then move: any other order puts the child elsewhere once the parent has
    // both a turn and a scale.
    u.position = p->localPosition() + p->localRotation() * Scale(p->localScale(), u.position);
    // The parent's rotation goes on the left because it acts after the child's.
    u.rotation = p->localRotation() * u.rotation;
    // A plain per-axis product that ignores the rotations in between; lossyScale() is held to the
    // same rule.
    u.scale = Scale(p->localScale(), u.scale);
  }
  return u;
}

TEST_F(Transforms, MovedParentMovesCachedDescendants) {
  auto* root = Engine::Get().CreateObject("Root");
  auto* mid = Engine::Get().CreateObject("Mid", root);
  auto* leaf = Engine::Get().CreateObject("Leaf", mid);
  auto* other = Engine::Get().CreateObject("Other");
  mid->transform.SetLocalPosition({0, 0, 2});
  leaf->transform.SetLocalPosition({1, 0, 0});
  other->transform.SetLocalPosition({0, 10, 0});
  other->transform.SetLocalEulerAngles({0, 90, 0});
  ExpectVec(leaf->transform.position(), {1, 0, 2});  // now cached

  // From here only root is written, yet leaf, two levels down, has to give up its cached pose each
  // time.
  root->transform.SetLocalPosition({5, 0, 0});
  ExpectVec(leaf->transform.position(), {6, 0, 2});
  root->transform.SetLocalEulerAngles({0, 180, 0});
  // The half turn makes leaf's offset {1, 0, 2} into {-1, 0, -2}, added to root's {5, 0, 0}.
  // Doubling root's scale below doubles that offset, giving {3, 0, -4}.
  ExpectVec(leaf->transform.position(), {4, 0, -2});
  ExpectEuler(leaf->transform.eulerAngles(), {0, 180, 0});
  root->transform.SetLocalScale({2, 2, 2});
  ExpectVec(leaf->transform.position(), {3, 0, -4});
  ExpectVec(leaf->transform.lossyScale(), {2, 2, 2});

  // Under another parent with its local pose kept: the whole branch follows the new parent.
  mid->transform.SetParent(&other->transform, false);
  ExpectVec(leaf->transform.position(), {2, 10, -1});
  ExpectVec(leaf->transform.lossyScale(), {1, 1, 1});
  // And back with its world position and rotation kept (its scale is local): nothing below it
  // moves.
  root->transform.SetLocalScale({1, 1, 1});
  // Root is back at scale 1 by now; at 2, leaf would end up 2 away from mid instead of 1, and its
  // position could not hold.
  Vec3 before = leaf->transform.position();
  mid->transform.SetParent(&root->transform);
  ExpectVec(leaf->transform.position(), before);
  root->transform.Translate({0, 1, 0});
  ExpectVec(leaf->transform.position(), before + Vec3{0, 1, 0});
}

// Random moves, turns, scales and reparenting over a small tree, with world reads between them
// (so parts of the cache are fresh when the next change comes): every object's world pose must
// match the one walked up from the local values.
TEST_F(Transforms, CachedWorldPoseMatchesTheLocalChainThroughRandomChanges) {
  // A fixed seed replays the same changes on every run, so a failing step can be reproduced.
  Random::Seed(7);
  std::vector<GameObject*> objs;
  for (int i = 0; i < 8; ++i) {
    // A parent is picked only among objects made earlier, so the starting tree has no cycle. The
    // upper bound of an integer Range is exclusive, which keeps the index inside the list.
    GameObject* parent =
        i > 0 && Random::Range(0, 3) > 0 ? objs[size_t(Random::Range(0, i))] : nullptr;
    objs.push_back(Engine::Get().CreateObject("O" + std::to_string(i), parent));
  }
  auto pick = [&] { return objs[size_t(Random::Range(0, int(objs.size())))]; };
  auto vec = [](float r) {
    return Vec3{Random::Range(-r, r), Random::Range(-r, r), Random::Range(-r, r)};
  };
  for (int step = 0; step < 400; ++step) {
    Transform& t = pick()->transform;
    switch (Random::Range(0, 7)) {
      case 0:
        t.SetLocalPosition(vec(5));
        break;
      case 1:
        t.SetLocalEulerAngles(vec(180));
        break;
      case 2:
        // Each axis lands between 1.1 and 1.9, so no scale is zero and SetPosition can always be
        // worked back through the parents.
        t.SetLocalScale(Vec3{0.5f, 0.5f, 0.5f} + vec(0.4f) + Vec3{1, 1, 1});
        break;
      case 3:
        t.SetPosition(vec(5));
        break;
      case 4:
        t.SetRotation(FromEuler(vec(180)));
        break;
      case 5: {
        // One time in four the object goes to the scene root. Otherwise the pick may be the object
        // itself or one below it; such a move has to be refused, or FromLocals would never finish.
        GameObject* np = Random::Range(0, 4) == 0 ? nullptr : pick();
        t.SetParent(np ? &np->transform : nullptr, Random::Range(0, 2) == 0);
        break;
      }
      // Range(0, 7) gives 0 to 6, so this branch takes just the 6.
      default:
        t.Translate(vec(1));
        break;
    }
    // Read a few, so the next change meets fresh entries.
    for (int r = 0; r < 3; ++r) (void)pick()->transform.position();
    // The check reads every pose and so freshens the whole cache. Done at each step, it would
    // leave no partly stale cache for the next change to meet.
    if (step % 20 != 19) continue;
    for (GameObject* g : objs) {
      SCOPED_TRACE(testing::Message() << "step " << step << ", " << g->name);
      Uncached want = FromLocals(g->transform);
      // Every level scales, turns and adds, so rounding grows along the chain and positions get a
      // wider tolerance.
      ExpectVec(g->transform.position(), want.position, 2e-3f);
      ExpectSameRotation(g->transform.rotation(), want.rotation);
      ExpectVec(g->transform.lossyScale(), want.scale, 1e-4f);
    }
  }
}

// One behaviour reads a grandchild's world pose and then moves its root; a later one in the same
// pass reads the grandchild again and must see the move.
class MovesRoot : public Component {
 public:
  // Update uses both pointers unchecked, so the test must set them before a frame runs.
  static inline GameObject* root = nullptr;
  static inline GameObject* watched = nullptr;
  static inline Vec3 seenBefore, seenAfter;
  void Update() override {
    // This read also puts the pose in the cache, so the move below has something to make stale.
    seenBefore = watched->transform.position();
    root->transform.Translate({0, 0, 3});
    seenAfter = watched->transform.position();
  }
};
class ReadsAfter : public Component {
 public:
  static inline Vec3 seen;
  void Update() override { seen = MovesRoot::watched->transform.position(); }
};

TEST_F(Transforms, AWriteDuringAnUpdatePassIsSeenLaterInThePass) {
  auto* first = Engine::Get().CreateObject("First");
  auto* root = Engine::Get().CreateObject("Root");
  auto* mid = Engine::Get().CreateObject("Mid", root);
  auto* leaf = Engine::Get().CreateObject("Leaf", mid);
  leaf->transform.SetLocalPosition({1, 0, 0});
  MovesRoot::root = root;
  MovesRoot::watched = leaf;
  // MovesRoot has to update before ReadsAfter: the other way round, `seen` would be {1, 0, 0}
  // after the first frame instead of {1, 0, 3}.
  first->AddComponent<MovesRoot>();
  leaf->AddComponent<ReadsAfter>();
  Frames(1);
  ExpectVec(MovesRoot::seenBefore, {1, 0, 0});
  ExpectVec(MovesRoot::seenAfter, {1, 0, 3});
  ExpectVec(ReadsAfter::seen, {1, 0, 3});
  Frames(1);
  ExpectVec(ReadsAfter::seen, {1, 0, 6});
  // The statics outlast this test, so they are not left pointing at its objects.
  MovesRoot::root = MovesRoot::watched = nullptr;
}

struct EulerCase {
  Vec3 set, readBack;
};

TEST_F(Transforms, EulerAnglesReadBackIn0To360) {
  // The tiny negative angle tests the upper end of the range: 360 plus something like -0.00001
  // rounds to 360.0f, which ExpectEuler rejects.
  const EulerCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}},           {{0, -90, 0}, {0, 270, 0}}, {{-30, 0, 0}, {330, 0, 0}},
      {{0, 450, 0}, {0, 90, 0}},        {{0, 0, -45}, {0, 0, 315}}, {{10, 20, 30}, {10, 20, 30}},
      {{80, 200, 300}, {80, 200, 300}}, {{-89, 0, 0}, {271, 0, 0}}, {{0, -0.0001f, 0}, {0, 0, 0}},
      {{0, 720, -720}, {0, 0, 0}},      {{90, 30, 0}, {90, 30, 0}}, {{270, 0, 0}, {270, 0, 0}},
  };
  auto* g = Engine::Get().CreateObject("G");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << c.set.x << " " << c.set.y << " " << c.set.z);
    g->transform.SetLocalEulerAngles(c.set);
    ExpectEuler(g->transform.localEulerAngles(), c.readBack);
    ExpectSameRotation(FromEuler(g->transform.localEulerAngles()), FromEuler(c.set));
  }
  // Past the poles the angles read back differently but name the same rotation.
  for (Vec3 e : {Vec3{120, 0, 0}, Vec3{90, 30, 20}, Vec3{-90, 10, 10}, Vec3{200, 100, 50}}) {
    g->transform.SetLocalEulerAngles(e);
    Vec3 back = g->transform.localEulerAngles();
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    // Only the rotation can be compared here: 120 about x, for one, is the same turn as 60, 180,
    // 180.
    ExpectSameRotation(FromEuler(back), FromEuler(e));
  }
}

TEST_F(Transforms, ReparentingKeepsTheWorldPoseWhenAsked) {
  auto* a = Engine::Get().CreateObject("A");
  auto* b = Engine::Get().CreateObject("B");
  auto* kid = Engine::Get().CreateObject("Kid", a);
  a->transform.SetLocalPosition({10, 0, 0});
  b->transform.SetLocalPosition({0, 5, 0});
  b->transform.SetLocalEulerAngles({0, 90, 0});
  kid->transform.SetLocalPosition({1, 0, 0});

  kid->transform.SetParent(&b->transform);  // keeps the world pose
  EXPECT_EQ(kid->parent(), b);
  ExpectVec(kid->transform.position(), {11, 0, 0});
  // The world rotation stays at zero although B is turned 90, so Kid's local turn becomes -90
  // about y and its local position {0, -5, 11}.
  ExpectEuler(kid->transform.eulerAngles(), {0, 0, 0});
  kid->transform.SetParent(&a->transform, false);  // keeps the local pose
  ExpectVec(kid->transform.position(), a->transform.TransformPoint(kid->transform.localPosition()));
  kid->transform.SetParent(nullptr);
  EXPECT_EQ(kid->parent(), nullptr);
  // A, B and Kid: the count is right only if Kid was added to the roots exactly once.
  EXPECT_EQ(Engine::Get().sceneRoots().size(), 3u);
  EXPECT_EQ(Engine::Get().Find("/Kid"), kid);

  // Puts Kid above A, so that the next call would close a loop.
  a->transform.SetParent(&kid->transform);
  kid->transform.SetParent(&a->transform);  // would make a cycle: refused
  EXPECT_EQ(kid->parent(), nullptr);
  EXPECT_TRUE(LogContains("'Kid' cannot go under 'A', which is inside it"));
  EXPECT_EQ(a->parent(), kid);
}

TEST_F(Transforms, LookAtAndDirections) {
  auto* g = Engine::Get().CreateObject("G");
  g->transform.LookAt({5, 0, 0});
  ExpectVec(g->transform.forward(), {1, 0, 0});
  ExpectEuler(g->transform.eulerAngles(), {0, 90, 0});
  g->transform.LookAt({0, 5, 5});
  ExpectVec(g->transform.forward(), Normalized(Vec3{0, 1, 1}));
  // A positive x angle tips forward downwards, so looking up by 45 degrees is -45, read back as
  // 315.
  ExpectEuler(g->transform.eulerAngles(), {315, 0, 0});
  g->transform.SetEulerAngles({0, 0, 0});
  g->transform.Rotate({0, 90, 0});
  ExpectVec(g->transform.right(), {0, 0, -1});
  g->transform.Translate({1, 2, 3});
  // Translate moved along the scene's axes: along the object's own, after the quarter turn, it
  // would have ended at {3, 2, -1}.
  ExpectVec(g->transform.position(), {1, 2, 3});
}

// Counts its callbacks; `leaveOn` makes it move its own object to the scene root from one.
class Mover : public Component {
 public:
  // Holds the name of the callback to leave from; empty means stay put.
  static inline std::string leaveOn;
  // Kept by object name: the components are gone once their objects are destroyed.
  static inline std::map<std::string, int> enables, disables, destroys;
  void OnEnable() override {
    ++enables[name()];
    // Runs while the engine is walking the old parent's children. A walk by index over the live
    // list would then find B in A's place and skip it.
    if (leaveOn == "OnEnable") transform().SetParent(nullptr);
  }
  void OnDisable() override {
    ++disables[name()];
    if (leaveOn == "OnDisable") transform().SetParent(nullptr);
  }
  void OnDestroy() override { ++destroys[name()]; }
};

TEST_F(Transforms, ReparentingDuringAWalkSkipsNoSibling) {
  for (const char* when : {"OnEnable", "OnDisable"}) {
    SCOPED_TRACE(when);
    ResetAll();
    ClearLog();
    Mover::leaveOn = "";
    // Cleared after ResetAll, so any callbacks it causes on the previous round's objects are not
    // counted.
    Mover::enables.clear();
    Mover::disables.clear();
    Mover::destroys.clear();
    auto* p = Engine::Get().CreateObject("P");
    // Inactive while the children are built, so their Movers are all enabled later, in the one
    // walk under test.
    p->SetActive(false);
    GameObject* a = nullptr;
    for (const char* n : {"A", "B", "C"}) {
      GameObject* g = Engine::Get().CreateObject(n, p);
      g->AddComponent<Mover>();
      // The first child is the one that leaves, since its going shifts both siblings still to be
      // visited.
      if (!a) a = g;
    }
    Mover::leaveOn = when;
    if (std::string(when) == "OnEnable") {
      p->SetActive(true);  // A leaves as it is enabled
      EXPECT_EQ(a->parent(), nullptr);
      // Exactly one: zero means a child was skipped, two that it was visited again.
      for (const char* n : {"A", "B", "C"}) EXPECT_EQ(Mover::enables[n], 1) << n;
    } else {
      p->SetActive(true);
      Destroy(p);
      Frames(1);  // A tries to leave as the destruction disables it: refused, with the fix named
      EXPECT_TRUE(LogContains("'A' is being destroyed; move 'A' before calling Destroy"));
      for (const char* n : {"A", "B", "C"}) {
        EXPECT_EQ(Mover::disables[n], 1) << n;
        EXPECT_EQ(Mover::destroys[n], 1) << n;
      }
      // The refused move must not have saved A from going with its parent.
      EXPECT_EQ(Engine::Get().Find("/A"), nullptr);
    }
  }
  // Left set, it would make Movers in a later test leave their parents too.
  Mover::leaveOn = "";
}

}  // namespace transform_test
