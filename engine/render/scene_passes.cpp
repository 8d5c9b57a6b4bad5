// The scene renderer's frame, one function per pass: view and light set-up, shadow map, opaque
// batches, terrain and sky, blended batches, effects (ground marks and particles).
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/lighting_glsl.h"
#include "engine/render/scene_renderer.h"

namespace engine::render {
namespace {

Vec3 RGB(Color c) {
  return {c.r, c.g, c.b};
}

}  // namespace

void SceneRenderer::Render(int width, int height) {
  stats_ = {};
  ++frame_;
  glViewport(0, 0, width, height);
  Camera* cam = Camera::Current();
  if (!cam || width <= 0 || height <= 0) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  stats_.camera = true;
  FrameView v = ViewOf(*cam, width, height);
  const Color bg = cam->backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  PickLight(v);
  Collect(v.eye, v.fwd, v.detail);
  PlanShadows(v);
  const Frustum lightFrustum = FrustumOf(v.lightViewProj);
  BuildBatches(FrustumOf(v.viewProj), v.shadows ? &lightFrustum : nullptr, v);
  if (v.shadows) ShadowPass(v);
  OpaquePass(v);
  GroundAndSkyPass(v);
  TransparentPass(v);
  EffectsPass(v);

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  stats_.batches = int(batches_.size());

  // Textures whose assets are gone are dropped now and then.
  if (frame_ % 300 == 0) textures_.Purge();
}

SceneRenderer::FrameView SceneRenderer::ViewOf(const Camera& cam, int width, int height) const {
  FrameView v;
  v.width = width;
  v.height = height;
  v.camera = &cam;
  v.detail = QualitySettings::current().detail;
  const Transform& ct = cam.transform();
  v.eye = ct.position();
  const Quat cq = ct.rotation();
  v.right = cq * Vec3::right();
  v.up = cq * Vec3::up();
  v.fwd = cq * Vec3::forward();
  v.aspect = float(width) / float(height);
  const float znear = std::max(cam.nearClipPlane, 0.01f);
  v.zfar = std::max(cam.farClipPlane, znear + 0.1f);
  v.viewProj = Mat4::Perspective(cam.FieldOfViewFor(v.aspect), v.aspect, znear, v.zfar) *
               Mat4::ViewFromBasis(v.eye, v.right, v.up, v.fwd);

  // The sky: the camera's own Skybox, else the scene's; neither means the background colour.
  if (auto* s = cam.GetComponent<Skybox>(); s && s->enabled() && s->material)
    v.sky = s->material.get();
  if (!v.sky && RenderSettings::skybox) v.sky = RenderSettings::skybox.get();
  // Without scene fog the sky's horizon colour hazes the distance, so each sky brings its own.
  v.fogOn = RenderSettings::fog || v.sky;
  v.fogColor =
      RenderSettings::fog || !v.sky ? RGB(RenderSettings::fogColor) : RGB(v.sky->skyHorizon);
  v.fogDensity = RenderSettings::fog ? 0.004f : 0.0025f;
  return v;
}

// The brightest enabled light; without one a soft default light keeps shapes readable.
void SceneRenderer::PickLight(FrameView& v) const {
  v.lightDir = Normalized(Vec3{0.3f, -1.0f, 0.5f});
  v.lightColor = {0.5f, 0.5f, 0.5f, 1};
  v.light = nullptr;
  for (Light* l : Engine::Get().FindObjectsOfType<Light>())
    if (!v.light || l->intensity > v.light->intensity) v.light = l;
  if (const Light* light = v.light) {
    v.lightDir = Normalized(light->transform().forward());
    if (Length(v.lightDir) < 0.5f) v.lightDir = Vec3{0, -1, 0};
    v.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                    light->color.b * light->intensity, 1};
  }
}

// Whether this frame casts shadows, and the light's view of a square around the camera's focus.
void SceneRenderer::PlanShadows(FrameView& v) const {
  v.shadows = QualitySettings::current().shadows && v.light && v.light->shadows && !items_.empty();
  v.shadowSize = v.detail ? 1024 : 512;
  if (!v.shadows) return;
  const float half = 40.0f;
  const Vec3 lightDir = v.lightDir;
  Vec3 centre = v.eye + v.fwd * std::min(half * 0.6f, v.zfar);
  Vec3 lu = std::fabs(lightDir.y) > 0.95f ? Vec3::forward() : Vec3::up();
  Vec3 lr = Normalized(Cross(lu, lightDir));
  lu = Cross(lightDir, lr);
  // Snap the centre to whole shadow texels so edges do not crawl as the camera moves, and to
  // steps of 32 of them (and 10 m along the light), so the light's view stays put for a while
  // and the still casters' depth is not drawn again every frame.
  const float step = 2 * half / float(v.shadowSize) * 32;
  float cx = std::floor(Dot(centre, lr) / step) * step;
  float cy = std::floor(Dot(centre, lu) / step) * step;
  float cz = std::floor(Dot(centre, lightDir) / 10.0f) * 10.0f;
  Vec3 snapped = lr * cx + lu * cy + lightDir * cz;
  v.lightViewProj = Mat4::Ortho(-half, half, -half, half, 0.1f, 400.0f) *
                    Mat4::ViewFromBasis(snapped - lightDir * 200.0f, lr, lu, lightDir);
}

void SceneRenderer::EnsureShadowMap(int size) {
  if (shadowSize_ == size) return;
  if (!shadowTex_) glGenTextures(1, &shadowTex_);
  if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
  if (!static_.tex) glGenTextures(1, &static_.tex);
  if (!static_.fbo) glGenFramebuffers(1, &static_.fbo);
  static_.valid = false;
  glBindTexture(GL_TEXTURE_2D, static_.tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, static_.tex, 0);
  const GLenum noColour = GL_NONE;
  glDrawBuffers(1, &noColour);
  glReadBuffer(GL_NONE);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  // Unsigned ints: OpenGL ES takes no float data for a 24-bit depth texture.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  const GLenum none = GL_NONE;  // glDrawBuffer is not in OpenGL ES
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  shadowSize_ = size;
}

// Which casters the still casters' map already holds, and whether it must be drawn again: when
// the light's view or the map's size changed, or a caster in it moved or went. Casters that moved
// since the last frame (or are new) are drawn every frame over a copy of that map.
void SceneRenderer::PlanStaticShadows(const FrameView& v, const std::vector<const Item*>& casters,
                                      std::vector<const Item*>& moving,
                                      std::vector<const Item*>& still) {
  bool valid = static_.valid && static_.size == v.shadowSize &&
               std::equal(static_.lightViewProj.m, static_.lightViewProj.m + 16, v.lightViewProj.m);
  size_t held = 0;
  for (const Item* it : casters) {
    if (!valid) break;
    if (!static_.keys.count(it->key)) continue;
    if (it->moved) valid = false;
    ++held;
  }
  if (held != static_.keys.size()) valid = false;
  redrawStatic_ = !valid;
  if (valid) {
    for (const Item* it : casters)
      if (!static_.keys.count(it->key)) moving.push_back(it);
    return;
  }
  static_.keys.clear();
  for (const Item* it : casters) {
    (it->moved ? moving : still).push_back(it);
    if (!it->moved) static_.keys.insert(it->key);
  }
  static_.lightViewProj = v.lightViewProj;
  static_.size = v.shadowSize;
  static_.valid = true;
}

// Depth of the casters from the light, into the shadow map: the still casters' map (drawn again
// when it must be), then the moving casters over it. The caller's framebuffer and viewport come
// back afterwards.
void SceneRenderer::ShadowPass(const FrameView& v) {
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  EnsureShadowMap(v.shadowSize);
  glViewport(0, 0, v.shadowSize, v.shadowSize);
  // Depth writes need the depth test on; the canvases turn it off every frame.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  depth_.Use();
  depth_.Set("uViewProj", v.lightViewProj);
  auto draw = [this](const std::vector<Batch>& batches) {
    for (const Batch& b : batches) {
      BindInstances(b);
      glDrawElementsInstanced(GL_TRIANGLES, b.mesh->count, GL_UNSIGNED_INT, nullptr, b.count);
      ++DrawCounter::calls;
    }
  };
  if (redrawStatic_) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_.fbo);
    glClear(GL_DEPTH_BUFFER_BIT);
    draw(staticBatches_);
    stats_.staticShadowsRedrawn = true;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
  glBlitFramebuffer(0, 0, v.shadowSize, v.shadowSize, 0, 0, v.shadowSize, v.shadowSize,
                    GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  draw(shadowBatches_);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  glViewport(0, 0, v.width, v.height);
  stats_.shadows = true;
}

// Sets the mesh program's frame uniforms, then draws the opaque batches nearest first.
void SceneRenderer::OpaquePass(const FrameView& v) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  mesh_.Use();
  mesh_.Set("uViewProj", v.viewProj);
  SetLight(mesh_, v.lightViewProj, v.lightDir, RGB(v.lightColor), RGB(RenderSettings::ambientLight),
           v.shadows);
  SetFog(mesh_, v.fogOn, v.fogColor, v.fogDensity, v.eye);
  mesh_.Set("uDetail", v.detail ? 1 : 0);
  mesh_.Set("uShadowTexel", Vec2{1.0f / float(v.shadowSize), 1.0f / float(v.shadowSize)});
  // Sky and ground tint the ambient by a third of their hue, at unchanged brightness.
  auto tint = [](Color c) {
    float l = std::max(0.3f * c.r + 0.59f * c.g + 0.11f * c.b, 0.05f);
    return Vec3{0.7f + 0.3f * c.r / l, 0.7f + 0.3f * c.g / l, 0.7f + 0.3f * c.b / l};
  };
  const Vec3 skyAmb = v.sky ? tint(v.sky->skyTop) * 1.0f : Vec3{1, 1, 1};
  const Vec3 groundAmb = (v.sky ? tint(v.sky->ground) : Vec3{1, 1, 1}) * 0.75f;
  mesh_.Set("uSkyAmbient", skyAmb);
  mesh_.Set("uGroundAmbient", groundAmb);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, v.shadows ? shadowTex_ : 0);
  glActiveTexture(GL_TEXTURE0);
  Bound bound;
  DrawBatches(0, opaqueBatches_, bound);
}

// Terrains after the other opaque work, as the ground goes last; then the sky, so only pixels
// nothing covered are shaded.
void SceneRenderer::GroundAndSkyPass(const FrameView& v) {
  glDisable(GL_CULL_FACE);
  TerrainFrame tf{v.viewProj,  v.lightViewProj,   v.shadows ? shadowTex_ : 0u,
                  v.lightDir,  RGB(v.lightColor), RGB(RenderSettings::ambientLight),
                  v.eye,       v.fogColor,        v.fogOn,
                  v.fogDensity};
  stats_.terrains = terrain_.Draw(tf, textures_, v.detail);
  glEnable(GL_CULL_FACE);
  if (v.sky) {
    const Material& sky = *v.sky;
    const float tanHalf = std::tan(v.camera->FieldOfViewFor(v.aspect) * kDeg2Rad * 0.5f);
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    sky_.Use();
    sky_.Set("uRight", v.right);
    sky_.Set("uUp", v.up);
    sky_.Set("uForward", v.fwd);
    sky_.Set("uTan", Vec2{tanHalf * v.aspect, tanHalf});
    sky_.Set("uTop", RGB(sky.skyTop));
    sky_.Set("uHorizon", RGB(sky.skyHorizon));
    sky_.Set("uGround", RGB(sky.ground));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++DrawCounter::calls;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
  }
  mesh_.Use();
  glBindVertexArray(0);
}

// Blended batches back to front, over everything opaque, without writing depth.
void SceneRenderer::TransparentPass(const FrameView&) {
  if (opaqueBatches_ == batches_.size()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  Bound bound;
  DrawBatches(opaqueBatches_, batches_.size(), bound);
}

void SceneRenderer::DrawBatches(size_t from, size_t to, Bound& bound) {
  for (size_t i = from; i < to; ++i) {
    const Batch& b = batches_[i];
    if (b.material != bound.material) {
      const Material& m = *b.material;
      mesh_.Set("uColor", m.color);
      mesh_.Set("uShininess", 8.0f + 266.0f * m.smoothness * m.smoothness);
      mesh_.Set("uSpecular", 0.4f * m.smoothness);
      mesh_.Set("uLit", m.shader == "unlit" || m.shader == "sky" ? 0 : 1);
      mesh_.Set("uUvTransform", m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
      bound.material = b.material;
    }
    if (b.texture != bound.texture) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      mesh_.Set("uHasTex", b.texture != textures_.white() ? 1 : 0);
      bound.texture = b.texture;
    }
    if (int(b.flip) != bound.flip) {
      glFrontFace(b.flip ? GL_CCW : GL_CW);
      bound.flip = b.flip;
    }
    BindInstances(b);
    glDrawElementsInstanced(GL_TRIANGLES, b.mesh->count, GL_UNSIGNED_INT, nullptr, b.count);
    ++DrawCounter::calls;
  }
}

void SceneRenderer::BindInstances(const Batch& b) {
  glBindVertexArray(b.mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  auto base = size_t(b.first) * kInstanceFloats * sizeof(float);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          (void*)(base + c * 4 * sizeof(float)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                          (void*)(base + (16 + c * 3) * sizeof(float)));
}

void SceneRenderer::EffectsPass(const FrameView& v) {
  effects_.Draw(
      {v.viewProj, v.eye, v.right, v.up, v.fwd, v.detail, v.fogOn, v.fogColor, v.fogDensity});
}

}  // namespace engine::render
