// HTTP GET in the browser: the page's fetch (Emscripten's fetch API) instead of libcurl on a
// worker. The browser follows redirects itself; the caps and time-out are the same settings.
// Answers are still handed over by the frame's service poll, so a callback runs in a frame after
// the request, as on the desktop.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/log.h"
#include "engine/net/http.h"
#include "engine/service_poll.h"
#include "engine/settings.h"

namespace engine {

struct HttpWorker {
  struct Job {
    std::shared_ptr<HttpRequest> request;
    size_t maxBytes = 0;
    emscripten_fetch_t* fetch = nullptr;
    bool cancelling = false;  // being closed by Cancel: the close's own error report is ignored
    std::string error, body;
    long status = 0;
  };
  std::vector<std::unique_ptr<Job>> running;
  std::vector<std::unique_ptr<Job>> finished;

  static HttpWorker& Get() {
    static HttpWorker w;
    return w;
  }
  HttpWorker() {
    AddServicePoller("http", [this] { Deliver(); });
  }

  static void Finish(emscripten_fetch_t* f, bool ok) {
    auto* job = static_cast<Job*>(f->userData);
    if (job->cancelling) return;
    job->status = long(f->status);
    if (ok && f->numBytes > job->maxBytes) {
      job->error = "the answer is larger than " + std::to_string(job->maxBytes) + " bytes";
    } else if (ok && f->status >= 400) {
      job->error = "HTTP " + std::to_string(f->status);
    } else if (!ok) {
      if (f->status >= 400)
        job->error = "HTTP " + std::to_string(f->status);
      else if (f->readyState == 4 && f->status == 0)
        job->error = "no connection (or the server refused the page's origin)";
      else
        job->error = "the request failed or timed out";
    } else {
      job->body.assign(f->data, size_t(f->numBytes));
    }
    emscripten_fetch_close(f);
    HttpWorker& w = Get();
    auto it = std::find_if(w.running.begin(), w.running.end(),
                           [job](const std::unique_ptr<Job>& j) { return j.get() == job; });
    if (it != w.running.end()) {
      w.finished.push_back(std::move(*it));
      w.running.erase(it);
    }
  }
  static void OnSuccess(emscripten_fetch_t* f) { Finish(f, true); }
  static void OnError(emscripten_fetch_t* f) { Finish(f, false); }
  void Deliver() {
    std::vector<std::unique_ptr<Job>> ready;
    ready.swap(finished);
    for (auto& job : ready) {
      HttpRequest& r = *job->request;
      r.error_ = std::move(job->error);
      r.body_ = std::move(job->body);
      r.status_ = job->status;
      r.done_ = true;
      if (!r.error_.empty()) LogDebug("http: " + r.url_ + ": " + r.error_);
      if (r.callback_) {
        auto cb = std::move(r.callback_);
        cb(r);
      }
    }
  }
};

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, Callback done) {
  auto r = std::make_shared<HttpRequest>();
  r->url_ = std::move(url);
  r->callback_ = std::move(done);
  auto job = std::make_unique<HttpWorker::Job>();
  job->request = r;
  long long maxBytes = Settings::Get().GetInt("http.max_bytes", 8 << 20);
  job->maxBytes = size_t(std::max(1LL, maxBytes));
  const long timeoutSeconds = std::max(1L, long(Settings::Get().GetFloat("http.timeout_s", 15)));
  HttpWorker& w = HttpWorker::Get();
  if (!IsWebAddress(r->url_)) {
    job->error = "only http and https addresses are fetched: '" + r->url_ + "'";
    w.finished.push_back(std::move(job));
    return r;
  }
  // The runner on Node has no browser fetch underneath: it answers as a machine offline would.
  if (!EM_ASM_INT({ return typeof XMLHttpRequest != 'undefined'; })) {
    job->error = "no connection (this runtime has no HTTP)";
    w.finished.push_back(std::move(job));
    return r;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = unsigned(timeoutSeconds * 1000);
  attr.onsuccess = &HttpWorker::OnSuccess;
  attr.onerror = &HttpWorker::OnError;
  attr.userData = job.get();
  HttpWorker::Job* started = job.get();
  w.running.push_back(std::move(job));
  started->fetch = emscripten_fetch(&attr, r->url_.c_str());
  return r;
}

void HttpRequest::Cancel() {
  if (done_) return;
  HttpWorker& w = HttpWorker::Get();
  auto mine = [this](const std::unique_ptr<HttpWorker::Job>& j) {
    return j->request.get() == this;
  };
  if (auto it = std::find_if(w.running.begin(), w.running.end(), mine); it != w.running.end()) {
    std::unique_ptr<HttpWorker::Job> job = std::move(*it);
    w.running.erase(it);
    job->cancelling = true;
    emscripten_fetch_close(job->fetch);  // aborts the browser's request
  }
  if (auto it = std::find_if(w.finished.begin(), w.finished.end(), mine); it != w.finished.end())
    w.finished.erase(it);
  error_ = "cancelled";
  body_.clear();
  done_ = true;
  callback_ = nullptr;
}

void HttpRequest::CancelAll() {
  HttpWorker& w = HttpWorker::Get();
  std::vector<std::shared_ptr<HttpRequest>> open;
  for (auto& j : w.running) open.push_back(j->request);
  for (auto& j : w.finished) open.push_back(j->request);
  for (auto& r : open) r->Cancel();
}

int HttpRequest::pending() {
  HttpWorker& w = HttpWorker::Get();
  return int(w.running.size() + w.finished.size());
}

// The browser answers only between frames: a blocking wait cannot be had here.
bool HttpRequest::WaitForAnswer(int) {
  PollServices();
  return done_;
}

}  // namespace engine
