#pragma once
// Marks laid on the ground (tyre marks): strips of quads, one strip per track, kept in world
// space in a ring of at most `maxSegments` quads (half below detail quality), so a long drive
// reuses the oldest. Each quad fades out over `lifetime` seconds of game time.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class GroundMarks : public Component {
 public:
  Color color = {0.07f, 0.07f, 0.07f, 0.6f};
  float width = 0.3f;     // metres across a strip
  float lifetime = 20;    // seconds a quad takes to fade away
  float step = 0.35f;     // metres a wheel rolls between two points of its strip
  int maxSegments = 512;  // quads kept in all

  struct Segment {
    Vec3 corner[4];  // previous left, previous right, next right, next left
    float alpha = 0;
    float born = 0;
  };

  // The wheel on `track` (0..15) is at `point` on ground with `normal`, moving along `along`;
  // `strength` 0..1 scales the mark's opacity. Points closer than `step` to the last one wait.
  void Lay(int track, Vec3 point, Vec3 normal, Vec3 along, float strength);
  // The wheel on `track` stops marking; its next Lay starts a new strip.
  void Lift(int track);
  void Clear();
  // Quads in the ring, oldest first once it has wrapped; their opacity is still to fade by age.
  const std::vector<Segment>& segments() const { return segments_; }
  int capacity() const;
  // The opacity of `s` now (0 once it has faded).
  float AlphaNow(const Segment& s) const;

 private:
  struct Track {
    bool down = false;
    Vec3 point, left, right;
  };
  std::vector<Segment> segments_;
  size_t next_ = 0;
  std::vector<Track> tracks_;
};

}  // namespace engine
