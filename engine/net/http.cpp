/*
 * Downloads web addresses one at a time on a single worker thread and hands the results to the
 * main thread. A request becomes a job that goes through the queue, is fetched, and lands in the
 * finished list, which the service poll empties. The worker writes only to the job; the request's
 * result fields change on the main thread, so readers there need no lock. One mutex guards the
 * queue, the finished list, the in-flight count and the stop flag.
 */
#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/log.h"
#include "engine/service_poll.h"
#include "engine/settings.h"

namespace engine {

// Only the address is lowered before comparing, so the prefixes passed to the lambda must be lower
// case themselves.
bool IsWebAddress(const std::string& url) {
  auto starts = [&](const char* p) {
    size_t n = std::char_traits<char>::length(p);
    if (url.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

namespace {

struct Job {
  // Keeps the request alive until it is answered, even if the caller drops its own pointer.
  std::shared_ptr<HttpRequest> request;
  size_t maxBytes;
  long timeoutSeconds;
  // Filled on the worker, copied into the request on the main thread.
  std::string error, body;
  long status = 0;
};

struct Sink {
  std::string* body;
  size_t maxBytes;
  bool tooLarge = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t n = size * count;
  // The limit is tested before appending, so the body never grows past it: with a limit of 10 and
  // 8 bytes held, a chunk of 3 is refused whole.
  if (sink->body->size() + n > sink->maxBytes) {
    sink->tooLarge = true;
    return 0;  // stops the transfer
  }
  sink->body->append(data, n);
  return n;
}

void Fetch(Job& job) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    job.error = "cannot start a download";
    return;
  }
  Sink sink{&job.body, job.maxBytes};
  char message[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, job.request->url().c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // The address check before queueing sees only the first address; this holds redirects to the
  // same schemes.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, job.timeoutSeconds);
  // Keeps libcurl from using signals for time-outs, which do not mix with a threaded program.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Refuses early when the server announces the size; Write covers answers whose length is not
  // known beforehand.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &job.status);
  curl_easy_cleanup(curl);
  // Tested first, because a transfer stopped by Write also comes back as a curl error, with a less
  // useful message.
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    job.error = "the answer is larger than " + std::to_string(job.maxBytes) + " bytes";
  } else if (rc != CURLE_OK) {
    job.error = message[0] ? message : curl_easy_strerror(rc);
  } else if (job.status >= 400) {
    job.error = "HTTP " + std::to_string(job.status);
  }
  // A failed request carries no partial body or error page, though its status is kept.
  if (!job.error.empty()) job.body.clear();
}

}  // namespace

// One worker thread for the whole run, started by the first request.
struct HttpWorker {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::shared_ptr<Job>> queue;
  std::vector<std::shared_ptr<Job>> finished;
  int inFlight = 0;
  std::thread thread;
  bool stopping = false;

  static HttpWorker& Get() {
    static HttpWorker w;
    return w;
  }

  HttpWorker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Started in the body, when every member the thread uses has been initialised.
    thread = std::thread([this] { Run(); });
    AddServicePoller("http", [this] { Deliver(); });
  }
  // The flag is set under the lock so the worker cannot miss it between testing and sleeping. The
  // join waits for a transfer in progress, up to its time-out; jobs still queued are dropped.
  ~HttpWorker() {
    {
      std::lock_guard<std::mutex> g(lock);
      stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
  }

  void Run() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock<std::mutex> g(lock);
        wake.wait(g, [&] { return stopping || !queue.empty(); });
        if (stopping) return;
        job = queue.front();
        queue.pop_front();
      }
      // Runs without the lock, so the main thread can queue requests and collect answers during a
      // slow transfer.
      Fetch(*job);
      std::lock_guard<std::mutex> g(lock);
      finished.push_back(job);
    }
  }

  // Main thread: answers that came in since the last frame.
  void Deliver() {
    std::vector<std::shared_ptr<Job>> ready;
    {
      std::lock_guard<std::mutex> g(lock);
      // Taking the list out lets callbacks run unlocked; a callback that starts another request
      // locks this same mutex.
      ready.swap(finished);
      inFlight -= int(ready.size());
    }
    for (auto& job : ready) {
      HttpRequest& r = *job->request;
      r.error_ = std::move(job->error);
      r.body_ = std::move(job->body);
      r.status_ = job->status;
      r.done_ = true;
      if (!r.error_.empty()) LogDebug("http: " + r.url_ + ": " + r.error_);
      if (r.callback_) {
        // Moved out so that it runs once and its captures are freed afterwards, even if they hold
        // the request itself.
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
  auto job = std::make_shared<Job>();
  job->request = r;
  long long maxBytes = Settings::Get().GetInt("http.max_bytes", 8 << 20);
  job->maxBytes = size_t(std::max(1LL, maxBytes));
  // A fraction is cut off, so 0.5 would become 0, which libcurl takes as no time-out; the minimum
  // of 1 prevents that.
  job->timeoutSeconds = std::max(1L, long(Settings::Get().GetFloat("http.timeout_s", 15)));
  HttpWorker& w = HttpWorker::Get();
  std::lock_guard<std::mutex> g(w.lock);
  ++w.inFlight;
  if (!IsWebAddress(r->url_)) {
    // Refused here, still answered in a later frame like any other failure.
    job->error = "only http and https addresses are fetched: '" + r->url_ + "'";
    w.finished.push_back(job);
    return r;
  }
  w.queue.push_back(job);
  w.wake.notify_one();
  return r;
}

// Counts requests until they are delivered, so a finished download waiting for the next poll is
// still included.
int HttpRequest::pending() {
  HttpWorker& w = HttpWorker::Get();
  std::lock_guard<std::mutex> g(w.lock);
  return w.inFlight;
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
