// The probe in a browser: no ICMP there, so the round trip is that of a HEAD request to the
// page's own address (never cached). The simulated answer of "network.ping_ms" is the same as on
// the desktop.
#include <emscripten/emscripten.h>

#include <atomic>

#include "engine/log.h"
#include "engine/net/ping.h"
#include "engine/settings.h"
#include "engine/time.h"

namespace engine {
namespace {
std::atomic<unsigned short> g_sequence{0};
}  // namespace

Ping::Ping(std::string address) : ip_(std::move(address)) {
  int simulated = Settings::Get().GetInt("network.ping_ms", -1);
  if (simulated >= 0) {
    method_ = Method::Simulated;
    simulatedMs_ = simulated;
    simulatedDue_ = Time::unscaledTime + float(simulated) / 1000.0f;
    return;
  }
  sequence_ = ++g_sequence;
  const int started = EM_ASM_INT(
      {
        if (typeof location == 'undefined' || typeof fetch != 'function') return 0;
        const probes = Module.haulerProbes = Module.haulerProbes || {};
        const t0 = performance.now();
        probes[$0] = -1;
        const url = location.href.split('#')[0];
        fetch(url, {method : 'HEAD', cache : 'no-store'})
            .then(function() { probes[$0] = Math.max(0, Math.round(performance.now() - t0)); })
            .catch(function() { delete probes[$0]; });
        return 1;
      },
      int(sequence_));
  if (started) {
    method_ = Method::Origin;
  } else {
    LogWarning("ping: this runtime has no page to reach; the ping never completes");
  }
}

Ping::~Ping() {
  if (method_ == Method::Origin)
    EM_ASM(
        {
          if (Module.haulerProbes) delete Module.haulerProbes[$0];
        },
        int(sequence_));
}

void Ping::Send(unsigned) {}
void Ping::Receive() {}

bool Ping::isDone() {
  if (done_) return true;
  if (method_ == Method::Simulated) {
    if (Time::Reached(Time::unscaledTime, simulatedDue_)) {
      time_ = simulatedMs_;
      done_ = true;
    }
    return done_;
  }
  if (method_ != Method::Origin) return false;
  const int ms = EM_ASM_INT(
      {
        const v = Module.haulerProbes && Module.haulerProbes[$0];
        return typeof v == 'number' ? v : -1;
      },
      int(sequence_));
  if (ms >= 0) {
    time_ = ms;
    done_ = true;
  }
  return done_;
}

// The answer arrives only between frames: nothing to wait for inside one.
bool Ping::WaitForAnswer(int) {
  return isDone();
}

}  // namespace engine
