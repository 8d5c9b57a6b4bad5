#pragma once
// The OpenGL entry points: through libepoxy on the desktop, WebGL 2 (OpenGL ES 3.0) in the browser.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// The extension list needs the core types first.
#include <GLES2/gl2ext.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::render {
// Whether the current context offers the extension.
bool HasGlExtension(const char* name);
}  // namespace engine::render
