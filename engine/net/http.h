#pragma once
// HTTP GET on a worker thread (libcurl). The answer is handed to the main thread by the frame's
// service poll, so `isDone` turns true, and the callback runs, in a frame after the request.
// Transfers run side by side, so one that stalls holds up no other, and each can be cancelled.
// Only http and https are fetched (redirects included). Settings: "http.max_bytes" (a body past
// it is refused, default 8 MiB) and "http.timeout_s" (whole request, default 15).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class HttpRequest {
 public:
  using Callback = std::function<void(const HttpRequest&)>;
  // Starts the download; `done` (optional) runs on the main thread with the finished request.
  static std::shared_ptr<HttpRequest> Get(std::string url, Callback done = {});

  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  // Empty on success; else what went wrong (no connection, an HTTP status of 400 or more, too
  // large, a refused scheme, "cancelled").
  const std::string& error() const { return error_; }
  long responseCode() const { return status_; }
  const std::string& text() const { return body_; }
  std::vector<std::uint8_t> data() const { return {body_.begin(), body_.end()}; }

  // Main thread: stops the transfer. The request is done at once with the error "cancelled" and
  // its callback never runs. Nothing happens to a request that is already done.
  void Cancel();
  // Cancels every request not yet done (the game quits: nothing waits for the network).
  static void CancelAll();

  // Tests: runs the service poll until this request is answered or `maxMs` of real time passed.
  bool WaitForAnswer(int maxMs);

  // Requests not yet done.
  static int pending();

 private:
  friend struct HttpWorker;
  std::uint64_t id_ = 0;
  std::string url_;
  Callback callback_;
  std::string error_;
  std::string body_;
  long status_ = 0;
  bool done_ = false;
};

// True when `url` starts with http:// or https:// (any case).
bool IsWebAddress(const std::string& url);

}  // namespace engine
