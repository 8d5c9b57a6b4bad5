#pragma once
// A small HTTP server on 127.0.0.1 that a test starts for itself (cpp-httplib), on a port the
// system picks. Handlers run on the server's threads; the counters are safe to read from the test.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackServer {
 public:
  LoopbackServer() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    // One handler for every path, registered before the server runs; the socket is bound and
    // listening already, so a request made before the thread gets going waits in the backlog.
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> g(lock_);
      ++hits_[req.path];
      auto it = answers_.find(req.path);
      if (it == answers_.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.status;
      res.set_content(it->second.body, it->second.type.c_str());
    });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LoopbackServer() {
    // A stop that comes before the listening loop has begun would be missed, and join would wait
    // for ever: let the loop begin first.
    while (!server_.is_running()) std::this_thread::yield();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Answers GET `path` with `body` (replacing an earlier answer for it).
  void Serve(const std::string& path, std::string body, int status = 200,
             std::string type = "application/octet-stream") {
    std::lock_guard<std::mutex> g(lock_);
    answers_[path] = {std::move(body), status, std::move(type)};
  }

  int hits(const std::string& path) {
    std::lock_guard<std::mutex> g(lock_);
    return hits_[path];
  }

  httplib::Server& server() { return server_; }

 private:
  struct Answer {
    std::string body;
    int status = 200;
    std::string type;
  };
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex lock_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, int> hits_;
};

// A TCP port on 127.0.0.1 that takes connections and never answers: the kernel completes the
// handshake from the listen backlog, nothing ever reads the request.
class StalledServer {
 public:
  StalledServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 &&
        ::listen(fd_, 64) == 0 && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port_ = ntohs(a.sin_port);
  }
  ~StalledServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  StalledServer(const StalledServer&) = delete;
  StalledServer& operator=(const StalledServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace testsupport
