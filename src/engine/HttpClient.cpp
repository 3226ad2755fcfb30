/*
 * Runs a form POST on curl's multi interface without a thread. PostForm builds a CurlRequest,
 * whose constructor sets the options and makes the first Poll; later Polls push the transfer on
 * while OnData collects the body. Success and failure alike go through Finish, which stores the
 * response, and then Release, which frees the handles. From then on Poll returns true at once.
 */
#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace vw {

namespace {

class CurlRequest final : public HttpRequest {
 public:
  CurlRequest(const std::string& url, const HttpFormFile& file, const HttpTimeouts& timeouts, size_t maxBytes)
      : timeouts_(timeouts), maxBytes_(maxBytes) {
    errorText_[0] = 0;
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
    if (!easy_ || !multi_) {
      Fail("cannot set up the HTTP request");
      return;
    }
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // At least 1, because curl reads 0 as its default connect timeout here and as no limit for the
    // total below.
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max<int64_t>(1, timeouts.connect.count())));
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max<int64_t>(1, timeouts.total.count())));
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlRequest::OnData);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    mime_ = curl_mime_init(easy_);
    curl_mimepart* part = curl_mime_addpart(mime_);
    curl_mime_name(part, file.fieldName.c_str());
    curl_mime_filename(part, file.fileName.c_str());
    curl_mime_type(part, file.contentType.c_str());
    // curl copies the content, so `file` need not outlive the constructor.
    curl_mime_data(part, file.content.data(), file.content.size());
    curl_easy_setopt(easy_, CURLOPT_MIMEPOST, mime_);
    // Without this curl waits for a "100 Continue" before sending a larger body.
    headers_ = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
      Fail("cannot start the HTTP request");
      return;
    }
    added_ = true;
    // Starts the transfer now rather than a frame later; the request may already be done when the
    // constructor returns.
    Poll();
  }

  ~CurlRequest() override { Release(); }

  bool Poll() override {
    // Release has cleared the handles by then, so curl must not be called again.
    if (done()) return true;
    int running = 0;
    CURLMcode mc = curl_multi_perform(multi_, &running);
    if (mc != CURLM_OK) {
      Fail(curl_multi_strerror(mc));
      return true;
    }
    if (running > 0) return false;
    CURLcode result = CURLE_OK;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy_) result = msg->data.result;
    // Tested first, since curl reports a transfer stopped by OnData as a mere write error.
    if (tooLarge_) {
      Fail("the answer is larger than " + std::to_string(maxBytes_) + " bytes");
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
      // The connect time stays 0 until a connection stands, which tells the two limits apart.
      curl_off_t connected = 0;
      curl_easy_getinfo(easy_, CURLINFO_CONNECT_TIME_T, &connected);
      Fail(connected > 0 ? "no complete answer within " + Seconds(timeouts_.total)
                         : "no connection within " + Seconds(timeouts_.connect),
           true);
    } else if (result != CURLE_OK) {
      Fail(errorText_[0] ? errorText_ : curl_easy_strerror(result));
    } else {
      HttpResponse r;
      curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &r.status);
      // An error status is still an answer: networkError stays false and the body is kept.
      if (r.status < 200 || r.status >= 300) r.error = "HTTP status " + std::to_string(r.status);
      r.body = std::move(body_);
      Finish(std::move(r));
      Release();
    }
    return true;
  }

 private:
  static size_t OnData(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<CurlRequest*>(self);
    const size_t n = size * count;
    // With a limit of 100 and 90 bytes held, a 10-byte chunk fits and an 11-byte chunk ends the
    // transfer.
    if (r->body_.size() + n > r->maxBytes_) {
      r->tooLarge_ = true;
      return 0;  // makes curl end the transfer
    }
    r->body_.append(data, n);
    return n;
  }

  // 1500 ms gives "1.5 s" and 10000 ms gives "10 s".
  static std::string Seconds(std::chrono::milliseconds t) {
    const double s = static_cast<double>(t.count()) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
  }

  void Fail(std::string error, bool timedOut = false) {
    HttpResponse r;
    r.networkError = true;
    r.timedOut = timedOut;
    r.error = std::move(error);
    Finish(std::move(r));
    Release();
  }

  // The handles and buffers go as soon as the answer is in.
  void Release() {
    // The easy handle leaves the multi handle before either is cleaned up. The pointers are nulled
    // below, so the destructor may call this again after an answer.
    if (multi_ && easy_ && added_) curl_multi_remove_handle(multi_, easy_);
    added_ = false;
    if (easy_) curl_easy_cleanup(easy_);
    if (multi_) curl_multi_cleanup(multi_);
    if (mime_) curl_mime_free(mime_);
    if (headers_) curl_slist_free_all(headers_);
    easy_ = nullptr;
    multi_ = nullptr;
    mime_ = nullptr;
    headers_ = nullptr;
    // Swapping with an empty string frees the memory; clear() could keep the capacity.
    std::string().swap(body_);
  }

  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  curl_mime* mime_ = nullptr;
  curl_slist* headers_ = nullptr;
  bool added_ = false;
  bool tooLarge_ = false;
  HttpTimeouts timeouts_;
  size_t maxBytes_;
  std::string body_;
  char errorText_[CURL_ERROR_SIZE];
};

}  // namespace

HttpClient::HttpClient() {
  // Global setup runs once per process, however many clients are made.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::unique_ptr<HttpRequest> HttpClient::PostForm(const std::string& url, const HttpFormFile& file,
                                                  const HttpTimeouts& timeouts) {
  return std::make_unique<CurlRequest>(url, file, timeouts, maxResponseBytes);
}

}  // namespace vw
