// One HTTP request in flight, advanced by polling on the main thread (no threads of its own).
// HttpClient starts real ones; tests derive fakes that finish when they choose.
#pragma once

#include <string>
#include <utility>

namespace vw {

struct HttpResponse {
  // No HTTP answer at all: refused, unreachable, failed TLS, out of time, or an answer over
  // the size limit.
  bool networkError = false;
  // The network error was a time limit.
  bool timedOut = false;
  // The HTTP status; 0 without an answer.
  long status = 0;
  // What went wrong, when something did: the transport's own description, or "HTTP status N".
  std::string error;
  // The answer's bytes (also for an error status).
  std::string body;

  // Only a 2xx answer is a success: a redirect's body is no answer to the request.
  bool Failed() const { return networkError || status < 200 || status >= 300; }
};

class HttpRequest {
 public:
  virtual ~HttpRequest() = default;

  // Advances the transfer without blocking; true once it is over, after which response() is
  // final. Call once per frame.
  virtual bool Poll() = 0;

  bool done() const { return done_; }
  const HttpResponse& response() const { return response_; }

 protected:
  void Finish(HttpResponse response) {
    response_ = std::move(response);
    done_ = true;
  }

 private:
  HttpResponse response_;
  bool done_ = false;
};

}  // namespace vw
