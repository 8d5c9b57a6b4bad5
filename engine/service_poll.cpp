#include "engine/service_poll.h"

#include <exception>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

struct Poller {
  std::string name;
  std::function<void()> poll;
};

std::vector<Poller>& Pollers() {
  static std::vector<Poller> p;
  return p;
}

}  // namespace

void AddServicePoller(std::string name, std::function<void()> poll) {
  Pollers().push_back({std::move(name), std::move(poll)});
}

void PollServices() {
  // A poller may register another (a service started by an answer): index, not iterators.
  for (size_t i = 0; i < Pollers().size(); ++i) {
    try {
      auto poll = Pollers()[i].poll;
      poll();
    } catch (const std::exception& e) {
      LogError(Pollers()[i].name + ": " + e.what());
    }
  }
}

}  // namespace engine
