// An HTTP server on 127.0.0.1 (a free port) for the tests of the HTTP client and the print
// upload. It records every request and gives every request the same configured answer. Its
// own thread serves; everything it shares with the test is behind a lock.
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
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

// A TCP socket bound to a free port of 127.0.0.1, listening with `backlog` unless it is
// negative; closed when it goes. port() is 0 when any step failed.
class LoopbackSocket {
 public:
  explicit LoopbackSocket(int backlog) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    address_.sin_family = AF_INET;
    address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof address_;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address_), sizeof address_) == 0 &&
        (backlog < 0 || ::listen(fd_, backlog) == 0) &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address_), &len) == 0)
      port_ = ntohs(address_.sin_port);
  }
  ~LoopbackSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  int fd() const { return fd_; }
  int port() const { return port_; }
  const sockaddr_in& address() const { return address_; }
  std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
  sockaddr_in address_{};
};

// A loopback port that refuses connections: bound, never listening, held while it lives.
class RefusingPort {
 public:
  std::string Endpoint() const { return socket_.Endpoint(); }

 private:
  LoopbackSocket socket_{-1};
};

// A TCP server on 127.0.0.1 for answers no HTTP server gives: every connection gets the
// same bytes, one at a time with a pause after each when asked, and is then held open until
// the server goes (or, with no bytes, held silent). Its own thread serves; a pipe ends it.
class RawServer {
 public:
  explicit RawServer(std::string bytes, std::chrono::milliseconds pause = std::chrono::milliseconds(0))
      : bytes_(std::move(bytes)), pause_(pause) {
    if (socket_.port() > 0 && ::pipe(stop_) == 0) thread_ = std::thread([this] { Serve(); });
  }
  ~RawServer() {
    if (thread_.joinable()) {
      const char bye = 0;
      if (::write(stop_[1], &bye, 1) == 1) thread_.join();
    }
    for (int fd : stop_)
      if (fd >= 0) ::close(fd);
  }
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  bool ok() const { return thread_.joinable(); }
  std::string Endpoint() const { return socket_.Endpoint(); }

 private:
  // Waits up to `ms` (-1: for ever) for `fd` to be readable; false when the server stops.
  bool Wait(int fd, int ms, bool& ready) {
    pollfd fds[2] = {{stop_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    const int n = ::poll(fds, fd >= 0 ? 2 : 1, ms);
    if (n > 0 && (fds[0].revents & POLLIN)) return false;
    ready = fd >= 0 && n > 0 && (fds[1].revents & POLLIN);
    return true;
  }
  void Serve() {
    std::vector<int> clients;
    bool ready = false;
    while (Wait(socket_.fd(), -1, ready)) {
      if (!ready) continue;
      const int client = ::accept(socket_.fd(), nullptr, nullptr);
      if (client < 0) continue;
      clients.push_back(client);
      bool going = true;
      for (size_t i = 0; i < bytes_.size() && going; ++i) {
        if (::send(client, &bytes_[i], 1, MSG_NOSIGNAL) != 1) break;
        if (pause_.count() > 0) going = Wait(-1, static_cast<int>(pause_.count()), ready);
      }
      if (!going) break;
    }
    for (int c : clients) ::close(c);
  }

  LoopbackSocket socket_{8};
  std::string bytes_;
  std::chrono::milliseconds pause_;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

// A loopback port whose queue of connections is full: a connection to it is never made, so
// only a connect time-out ends the attempt. Held while it lives.
class FullPort {
 public:
  FullPort() {
    if (socket_.port() == 0) return;
    // The queue of a backlog of 0 holds one connection; later ones wait for a SYN answer.
    for (int i = 0; i < 2; ++i) {
      const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      if (c < 0) continue;
      ::connect(c, reinterpret_cast<const sockaddr*>(&socket_.address()), sizeof(sockaddr_in));
      fillers_.push_back(c);
    }
  }
  ~FullPort() {
    for (int c : fillers_) ::close(c);
  }
  FullPort(const FullPort&) = delete;
  FullPort& operator=(const FullPort&) = delete;

  std::string Endpoint() const { return socket_.Endpoint(); }

 private:
  LoopbackSocket socket_{0};
  std::vector<int> fillers_;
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
