#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/log.h"
#include "engine/service_poll.h"
#include "engine/settings.h"

namespace engine {

namespace {

struct Job {
  std::shared_ptr<HttpRequest> request;
  std::uint64_t id = 0;
  std::string url;
  size_t maxBytes = 0;
  long timeoutSeconds = 0;
  // Filled on the worker, copied into the request on the main thread.
  std::string error, body;
  long status = 0;
  bool tooLarge = false;
  char message[CURL_ERROR_SIZE] = {};
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* job = static_cast<Job*>(user);
  size_t n = size * count;
  if (job->body.size() + n > job->maxBytes) {
    job->tooLarge = true;
    return 0;  // stops the transfer
  }
  job->body.append(data, n);
  return n;
}

CURL* Prepare(Job& job) {
  CURL* curl = curl_easy_init();
  if (!curl) return nullptr;
  curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, job.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Requests are few and far between: no connection is kept open for a next one.
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, job.message);
  curl_easy_setopt(curl, CURLOPT_PRIVATE, &job);
  return curl;
}

void Conclude(Job& job, CURL* curl, CURLcode rc) {
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &job.status);
  if (job.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    job.error = "the answer is larger than " + std::to_string(job.maxBytes) + " bytes";
  } else if (rc != CURLE_OK) {
    job.error = job.message[0] ? job.message : curl_easy_strerror(rc);
  } else if (job.status >= 400) {
    job.error = "HTTP " + std::to_string(job.status);
  }
  if (!job.error.empty()) job.body.clear();
}

}  // namespace

// One worker thread for the whole run, started by the first request. It drives every transfer
// at once through one curl multi handle and sleeps in curl's poll, which a new request, a
// cancel or the end of the run wakes.
struct HttpWorker {
  std::mutex lock;
  // Under `lock`: handed between the threads.
  std::deque<std::shared_ptr<Job>> queue;
  std::vector<std::uint64_t> cancelled;
  std::vector<std::shared_ptr<Job>> finished;
  bool stopping = false;
  // Main thread only: requests not yet done, by id.
  std::map<std::uint64_t, std::weak_ptr<HttpRequest>> open;
  std::uint64_t nextId = 1;

  CURLM* multi = nullptr;
  std::thread thread;

  static inline bool started = false;
  static HttpWorker& Get() {
    static HttpWorker w;
    return w;
  }

  HttpWorker() {
    started = true;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
    thread = std::thread([this] { Run(); });
    AddServicePoller("http", [this] { Deliver(); });
  }
  // The end of the run: transfers still going are dropped, so exit never waits for a server.
  ~HttpWorker() {
    {
      std::lock_guard<std::mutex> g(lock);
      stopping = true;
    }
    curl_multi_wakeup(multi);
    if (thread.joinable()) thread.join();
    curl_multi_cleanup(multi);
  }

  void Run() {
    std::map<std::uint64_t, std::pair<CURL*, std::shared_ptr<Job>>> active;
    auto drop = [&](auto it) {
      curl_multi_remove_handle(multi, it->second.first);
      curl_easy_cleanup(it->second.first);
      return active.erase(it);
    };
    for (;;) {
      std::deque<std::shared_ptr<Job>> incoming;
      std::vector<std::uint64_t> cancels;
      {
        std::lock_guard<std::mutex> g(lock);
        if (stopping) break;
        incoming.swap(queue);
        cancels.swap(cancelled);
      }
      std::vector<std::shared_ptr<Job>> done;
      for (auto& job : incoming) {
        CURL* curl = Prepare(*job);
        if (!curl || curl_multi_add_handle(multi, curl) != CURLM_OK) {
          if (curl) curl_easy_cleanup(curl);
          job->error = "cannot start a download";
          done.push_back(job);
          continue;
        }
        active.emplace(job->id, std::pair{curl, job});
      }
      // A cancel always follows its request into `queue`, so its transfer is active by now
      // unless it has already ended.
      for (std::uint64_t id : cancels)
        if (auto it = active.find(id); it != active.end()) drop(it);
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        Job* raw = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &raw);
        auto it = raw ? active.find(raw->id) : active.end();
        if (it == active.end()) continue;
        Conclude(*it->second.second, m->easy_handle, m->data.result);
        done.push_back(it->second.second);
        drop(it);
      }
      if (!done.empty()) {
        std::lock_guard<std::mutex> g(lock);
        for (auto& job : done) finished.push_back(std::move(job));
      }
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    while (!active.empty()) drop(active.begin());
  }

  // Main thread: answers that came in since the last frame.
  void Deliver() {
    std::vector<std::shared_ptr<Job>> ready;
    {
      std::lock_guard<std::mutex> g(lock);
      ready.swap(finished);
    }
    for (auto& job : ready) {
      HttpRequest& r = *job->request;
      if (r.done_) continue;  // cancelled while it was on its way
      open.erase(r.id_);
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

  void Cancel(HttpRequest& r) {
    if (r.done_) return;
    r.done_ = true;
    r.error_ = "cancelled";
    r.body_.clear();
    r.callback_ = {};
    open.erase(r.id_);
    {
      std::lock_guard<std::mutex> g(lock);
      cancelled.push_back(r.id_);
    }
    curl_multi_wakeup(multi);
  }
};

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, Callback done) {
  HttpWorker& w = HttpWorker::Get();
  auto r = std::make_shared<HttpRequest>();
  r->id_ = w.nextId++;
  r->url_ = std::move(url);
  r->callback_ = std::move(done);
  auto job = std::make_shared<Job>();
  job->request = r;
  job->id = r->id_;
  job->url = r->url_;
  long long maxBytes = Settings::Get().GetInt("http.max_bytes", 8 << 20);
  job->maxBytes = size_t(std::max(1LL, maxBytes));
  job->timeoutSeconds = std::max(1L, long(Settings::Get().GetFloat("http.timeout_s", 15)));
  w.open[r->id_] = r;
  std::lock_guard<std::mutex> g(w.lock);
  if (!IsWebAddress(r->url_)) {
    // Refused here, still answered in a later frame like any other failure.
    job->error = "only http and https addresses are fetched: '" + r->url_ + "'";
    w.finished.push_back(job);
    return r;
  }
  w.queue.push_back(job);
  curl_multi_wakeup(w.multi);
  return r;
}

void HttpRequest::Cancel() {
  HttpWorker::Get().Cancel(*this);
}

void HttpRequest::CancelAll() {
  if (!HttpWorker::started) return;  // nothing was ever asked
  HttpWorker& w = HttpWorker::Get();
  // Every request not yet done is held by its job, whether or not its caller kept it.
  std::vector<std::shared_ptr<HttpRequest>> live;
  for (auto& [id, weak] : w.open)
    if (auto r = weak.lock()) live.push_back(std::move(r));
  for (auto& r : live) r->Cancel();
  w.open.clear();
}

int HttpRequest::pending() {
  return int(HttpWorker::Get().open.size());
}

// Call it on the main thread: it runs the service poll itself, and with it other requests'
// callbacks.
bool HttpRequest::WaitForAnswer(int maxMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  while (!done_ && std::chrono::steady_clock::now() < until) {
    PollServices();
    if (!done_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done_;
}

}  // namespace engine
