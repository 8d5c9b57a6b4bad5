#pragma once
// HTTP GET on a worker thread (libcurl). The answer is handed to the main thread by the frame's
// service poll, so `isDone` turns true, and the callback runs, in a frame after the request.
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
  // large, a refused scheme).
  const std::string& error() const { return error_; }
  long responseCode() const { return status_; }
  const std::string& text() const { return body_; }
  std::vector<std::uint8_t> data() const { return {body_.begin(), body_.end()}; }

  // Tests: runs the service poll until this request is answered or `maxMs` of real time passed.
  bool WaitForAnswer(int maxMs);

  // Requests still on the worker (for tests and clean shutdown).
  static int pending();

 private:
  friend struct HttpWorker;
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
