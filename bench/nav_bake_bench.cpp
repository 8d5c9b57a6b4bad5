// Navigation bake against the map's size: a town of blocks on a 25 m grid (the same density at
// every size) on one ground slab, baked at 100, 200, 400 and 800 m across, with the cell size the
// bake picks (coarser on larger maps) and with a fixed 0.5 m cell (four times the cells for four
// times the area). Figures: the bake's milliseconds at each size, and how much dearer four times
// the area is (goal: at most 4.5x).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/navigation/nav_mesh.h"

namespace {

engine::NavGeometry Town(float size) {
  engine::NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {}, {size / 2, 0.5f, size / 2});
  const float pitch = 25;
  for (float x = -size / 2 + pitch / 2; x < size / 2; x += pitch)
    for (float z = -size / 2 + pitch / 2; z < size / 2; z += pitch) {
      // Blocks of a few sizes, some turned, so outlines are not all alike.
      int k = int((x + size) * 7 + (z + size) * 13) % 4;
      engine::Vec3 half{4.0f + k, 3, 5.0f - k * 0.5f};
      engine::Quat q = engine::FromEuler({0, k == 3 ? 30.0f : 0.0f, 0});
      g.AddBox({x, 3, z}, q, half);
    }
  return g;
}

double BakeMs(float size, int rounds) {
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    engine::NavMesh::Get().Bake(Town(size), false);
    ms.push_back(engine::NavMesh::Get().lastBakeMilliseconds());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

double Series(const char* name, float cellSize, int rounds) {
  engine::NavMesh::settings.cellSize = cellSize;
  double prev = 0, ratio = 0;
  for (float size : {100.0f, 200.0f, 400.0f, 800.0f}) {
    double ms = BakeMs(size, rounds);
    std::printf("nav_bake_%s_%dm: %.1f ms (%d polygons)\n", name, int(size), ms,
                engine::NavMesh::Get().polygonCount());
    if (prev > 0) ratio = ms / prev;
    prev = ms;
  }
  engine::NavMesh::Get().Clear();
  std::printf("nav_bake_%s_area_x4_ratio: %.2f x (400 -> 800 m; goal at most 4.5)\n", name, ratio);
  return ratio;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  Series("picked_cell", 0, rounds);
  Series("cell_0.5m", 0.5f, rounds);
  return 0;
}
