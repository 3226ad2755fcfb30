// The engine's HTTP client: one multipart form POST at a time per request, through libcurl's
// non-blocking interface, polled once per frame from the main thread.
//
// Only http and https addresses are fetched and redirects are not followed (a 3xx answer is
// an answer like any other, and not a success). Answers larger than maxResponseBytes end the
// request as a network error, and so do the time limits: no connection within `connect`, or
// no complete answer within `total` (from the start, connecting included). A request is
// abandoned, its connection closed, by destroying it. Tests substitute a fake by deriving
// from this class and overriding PostForm.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "engine/HttpRequest.h"

namespace vw {

// The one file part of a multipart/form-data body.
struct HttpFormFile {
  std::string fieldName;
  std::string fileName;
  std::string contentType;
  std::string content;  // bytes
};

struct HttpTimeouts {
  std::chrono::milliseconds connect{10'000};
  std::chrono::milliseconds total{120'000};
};

class HttpClient {
 public:
  HttpClient();
  virtual ~HttpClient() = default;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts the POST and returns at once; never null. A request that cannot even be set up
  // comes back already finished with a network error.
  virtual std::unique_ptr<HttpRequest> PostForm(const std::string& url, const HttpFormFile& file,
                                                const HttpTimeouts& timeouts);

  size_t maxResponseBytes = size_t{1} << 20;
};

}  // namespace vw
