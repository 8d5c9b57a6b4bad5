#pragma once
// Dialog transitions: each object with a UiTransition that appears in the layout fades in and grows
// from the theme's start scale to full size over the theme's seconds of real time. Only drawing
// reads this; layout, hit tests and focus use the final rectangles, so no press or key waits.
#include <unordered_map>

#include "engine/object.h"
#include "engine/ui/ui_layout.h"

namespace engine {

struct UiAppearance {
  float alpha = 1;
  float scale = 1;  // about the dialog's centre
  bool done() const { return alpha >= 1 && scale == 1; }
};

class UiTransitions {
 public:
  // Notes which marked dialogs are shown in `layout` at real time `now`; one that was not shown at
  // the last call starts its transition now.
  void Update(const UiLayout& layout, double now, float seconds, float fromScale);
  // How a marked dialog looks now; anything else looks as laid out.
  UiAppearance Of(const GameObject* object) const;
  void Clear() { shown_.clear(); }

 private:
  struct Entry {
    double since = 0;
    int seen = 0;
  };
  std::unordered_map<const GameObject*, Entry> shown_;
  std::unordered_map<const GameObject*, UiAppearance> now_;
  int pass_ = 0;
};

}  // namespace engine
