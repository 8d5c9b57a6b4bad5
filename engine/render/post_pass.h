#pragma once
// Puts the offscreen 3D view on screen: scales it to the window and, where multisampling is too
// slow (software rendering), smooths edges with a luminance-edge filter instead.
#include "engine/render/gl_util.h"

namespace engine::render {

class PostPass {
 public:
  bool Init();
  void Shutdown();
  // Draws `texture` (w x h) over the whole bound framebuffer of dw x dh pixels.
  void Draw(GLuint texture, int w, int h, int dw, int dh, bool smoothEdges);

 private:
  Program program_;
  GLuint vao_ = 0;
};

}  // namespace engine::render
