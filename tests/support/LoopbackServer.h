// An HTTP server on 127.0.0.1 (a free port) for the tests of the HTTP client and the print
// upload. It records every request and gives every request the same configured answer. Its
// own thread serves; everything it shares with the test is behind a lock.
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vw {

class LoopbackServer {
 public:
  struct Received {
    std::string method, path, target, contentType;
    httplib::Params params;
    std::vector<httplib::MultipartFormData> files;
  };
  struct Answer {
    int status = 200;
    std::string body = "{}";
    std::string contentType = "application/json";
  };

  LoopbackServer() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      Received r{req.method, req.path, req.target, req.get_header_value("Content-Type"), req.params, {}};
      for (const auto& [name, file] : req.files) r.files.push_back(file);
      received_.push_back(std::move(r));
      res.status = answer_.status;
      res.set_content(answer_.body, answer_.contentType.c_str());
    };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is ignored until the listening loop runs, so a test that ends at once would
    // otherwise leave the destructor joining a server that never stops.
    if (port_ > 0)
      for (int i = 0; i < 5000 && !server_.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool ok() const { return port_ > 0; }
  std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void SetAnswer(Answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = std::move(answer);
  }
  std::vector<Received> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  mutable std::mutex mutex_;
  std::vector<Received> received_;
  Answer answer_;
};

// A loopback port that refuses connections: bound, never listening, held while it lives.
class RefusingPort {
 public:
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
      port_ = ntohs(addr.sin_port);
  }
  ~RefusingPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Polls until `poll` reports the end, sleeping briefly between polls while the server's
// thread answers; false when it never ends (bounded, so a hang fails instead of blocking).
template <class Poll>
bool PollUntilDone(Poll&& poll) {
  for (int i = 0; i < 2000; ++i) {
    if (poll()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace vw
