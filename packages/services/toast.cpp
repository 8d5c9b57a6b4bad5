#include "packages/services/toast.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/service_poll.h"
#include "engine/time.h"

namespace services {
namespace {

struct State {
  std::vector<ToastLine> visible;
  std::vector<std::string> history;
  State() {
    engine::AddServicePoller("toast", [this] {
      float dt = engine::Time::realDeltaTime;  // a platform toast fades over a held game too
      for (auto& t : visible) t.remaining -= dt;
      visible.erase(std::remove_if(visible.begin(), visible.end(),
                                   [](const ToastLine& t) { return t.remaining <= 0; }),
                    visible.end());
    });
  }
};

State& S() {
  static State s;
  return s;
}

void Show(const std::string& text, bool isLong) {
  engine::LogInfo("toast: " + text);
  // A toast waits for none before it: the newest replaces what is on screen, as on a phone.
  S().visible.clear();
  S().visible.push_back({text, isLong, isLong ? Toast::kLongSeconds : Toast::kShortSeconds});
  S().history.push_back(text);
}

}  // namespace

void Toast::ShowShort(const std::string& text) {
  Show(text, false);
}
void Toast::ShowLong(const std::string& text) {
  Show(text, true);
}
const std::vector<ToastLine>& Toast::visible() {
  return S().visible;
}
const std::vector<std::string>& Toast::history() {
  return S().history;
}
void Toast::Reset() {
  S().visible.clear();
  S().history.clear();
}

}  // namespace services
