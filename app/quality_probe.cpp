/*
 * Picks a quality level by timing real frames of the menu scene at falling levels. Update takes
 * one frame time per call and moves through waiting for the menu, then skipping, sampling and
 * judging each level in turn, with its progress kept in the members between calls. Finish ends the
 * run: it lets the render scale move again, applies the chosen level and passes it to the
 * preferences. Needed is a separate question for the caller, as Update does not ask it.
 */
#include "app/quality_probe.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/render/render_scale.h"
#include "engine/render_data/render_data.h"
#include "engine/scene_manager.h"
#include "engine/store/store.h"
#include "game/core/PrefsManager.h"

namespace app {

namespace {
constexpr int kTopLevel = 6;
constexpr double kBudget60 = 1000.0 / 60.0 * 1.1, kBudget30 = 1000.0 / 30.0 * 1.1;
}  // namespace

bool QualityProbe::Needed() {
  return !engine::Store::Get().HasKey("Quality");
}

void QualityProbe::Update(double frameSeconds) {
  if (done_) return;
  if (level_ < 0) {
    // The showroom is the menu scene: frames count from its first.
    if (engine::SceneManager::GetActiveScene().buildIndex !=
        engine::SceneManager::BuildIndexOf("menu")) {
      frames_ = 0;
      return;
    }
    if (++frames_ < kWarmFrames) return;
    // The view's own scaling would hide what each quality costs.
    engine::render::DynamicRenderScale::hold = true;
    level_ = kTopLevel;
    frames_ = 0;
    engine::QualitySettings::SetQualityLevel(level_);
    return;
  }
  // Calls 1 to 3 after a change are dropped and 4 to 15 are sampled, so a level costs 15 frames.
  if (++frames_ <= kSettleFrames) return;
  ms_.push_back(frameSeconds * 1000.0);
  if (int(ms_.size()) < kMeasureFrames) return;
  // The median keeps one hitch among the 12 samples from failing a level; nth_element puts just
  // index 6 in its sorted place.
  std::nth_element(ms_.begin(), ms_.begin() + long(ms_.size() / 2), ms_.end());
  const double median = ms_[ms_.size() / 2];
  ms_.clear();
  frames_ = 0;
  if (median <= kBudget60) return Finish(level_);
  // Levels fall, so the first to fit is the highest and must not be overwritten: medians of 40, 30
  // and 25 ms at levels 6, 5 and 4 keep 5.
  if (fits30_ < 0 && median <= kBudget30) fits30_ = level_;
  if (level_ == 0) return Finish(std::max(fits30_, 0));
  engine::QualitySettings::SetQualityLevel(--level_);
}

void QualityProbe::Finish(int level) {
  done_ = true;
  engine::render::DynamicRenderScale::hold = false;
  // The winner may lie above the level measured last, as when 30 fps fitted at 5 and the probe
  // went on down to 0, so it is set again here.
  engine::QualitySettings::SetQualityLevel(level);
  game::PrefsManager::SetGameQuality(level);
  engine::LogInfo("quality: " + std::to_string(level) + " chosen from the first run's frames");
}

}  // namespace app
