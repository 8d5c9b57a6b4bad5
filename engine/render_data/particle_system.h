#pragma once
// A particle system: round billboards born at the system's object (at `rate` per second while it
// plays, `burst` at once when it starts) or wherever a caller emits them, flying with their own
// velocity under gravity and drag, growing or shrinking and fading over a short life. Particles
// live in world space unless `localSpace` keeps them riding with the object. The pool is bounded
// by `maxParticles`; a full pool drops the oldest. Below detail quality there are half as many.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

struct Particle {
  Vec3 position;  // world space, or the object's space when the system is local
  Vec3 velocity;
  float age = 0;
  float life = 1;
};

class ParticleSystem : public Component {
 public:
  bool playOnAwake = false;
  bool looping = true;
  float duration = 1;  // seconds a system that does not loop emits for
  float rate = 20;     // particles per second while playing
  int burst = 0;       // particles at once when it starts playing
  Color startColor = {1, 1, 1, 1};
  // Negative red: the start colour, fading out.
  Color endColor = {-1, 0, 0, 0};
  float startSize = 0.3f;  // half the billboard's width, metres
  float endSize = -1;      // negative: 40 % of startSize
  float lifetime = 0.8f;   // seconds, each particle
  // Velocity at birth in the object's axes, plus up to `spread` m/s in a random direction.
  Vec3 velocity = {0, 1.5f, 0};
  float spread = 1.2f;
  float radius = 0;   // births scattered over a sphere this wide around the emitter
  float gravity = 0;  // m/s^2 pulling down
  float drag = 0;     // share of the velocity lost per second
  bool localSpace = false;
  bool additive = false;  // light adds up (flames, sparkles) instead of covering
  int maxParticles = 64;

  void Play();
  // Stops emitting; particles in the air fade out over their life.
  void Stop();
  // Removes every particle at once.
  void Clear();
  bool isPlaying() const;
  // `count` particles at the emitter now (fewer below detail quality).
  void Emit(int count);
  // `count` particles at a world point, each with `extraVelocity` added to its own.
  void EmitAt(Vec3 worldPoint, Vec3 extraVelocity, int count);

  void Awake() override;
  void Update() override;

  const std::vector<Particle>& particles() const { return particles_; }
  // The pool's bound at the current quality.
  int capacity() const;
  float SizeAt(float t) const;  // t: age over life, 0..1
  Color ColorAt(float t) const;

  bool playing = false;
  float playStartedAt = 0;

 private:
  void Spawn(Vec3 at, Vec3 extraVelocity, bool local);
  float Random01();
  std::vector<Particle> particles_;
  size_t oldest_ = 0;  // where the next birth goes once the pool is full
  float owed_ = 0;     // fractional births carried to the next frame
  uint32_t rng_ = 0;
};

}  // namespace engine
