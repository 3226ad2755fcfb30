/*
 * An upload moves one way, from Idle, through Sending if a request goes out, to Opened, Failed or
 * Cancelled, so each object serves a single attempt. Start checks the settings and the text before
 * it creates a request. Poll then drives that request and passes its response to Handle, which
 * extracts the page address and opens it.
 */
#include "export/PrintUpload.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "export/WebAddress.h"

namespace vw {

namespace {

// Outside text made safe for one log line.
std::string Quoted(std::string_view text) {
  constexpr size_t kMax = 200;
  std::string out = "\"";
  for (size_t i = 0; i < text.size() && i < kMax; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Control characters become question marks, so a line break in the text cannot split the log
    // entry; bytes from 0x80 up pass unchanged.
    out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  }
  if (text.size() > kMax) out += "...";
  return out + "\"";
}

}  // namespace

bool PrintUpload::Start(const std::string& stlText) {
  return Start(stlText, PrintServiceSettings::Load(services_.persistentDataPath));
}

bool PrintUpload::Start(const std::string& stlText, const PrintServiceSettings& settings) {
  if (state_ != State::Idle) {
    Log::Error("Print upload: this upload has already been started");
    return false;
  }
  if (std::string problem = settings.Problem(); !problem.empty()) {
    // Failing here also uses the object up: a later Start is refused, and Poll reports the end at
    // once.
    state_ = State::Failed;
    services_.messages.Failure("Print upload not sent: " + problem);
    return false;
  }
  if (stlText.empty()) {
    state_ = State::Failed;
    services_.messages.Failure("Print upload not sent: there is no model text to send");
    return false;
  }
  settings_ = settings;
  Log::Info("Print upload to " + settings_.MaskedUrl());
  // Rounding keeps a product that lands just below a whole number from losing a millisecond; 0.1
  // seconds becomes 100.
  const auto ms = [](double seconds) { return std::chrono::milliseconds(std::llround(seconds * 1000)); };
  request_ = services_.Http().PostForm(settings_.UploadUrl(),
                                       HttpFormFile{"files", "mesh.stl", "application/octet-stream", stlText},
                                       {ms(settings_.connectTimeout), ms(settings_.totalTimeout)});
  state_ = State::Sending;
  return true;
}

void PrintUpload::Cancel() {
  if (state_ != State::Sending) return;
  request_.reset();
  state_ = State::Cancelled;
  services_.messages.Note("Print upload cancelled");
}

bool PrintUpload::Poll() {
  // In the Sending state request_ is set, so this test also guards the dereference below.
  if (state_ != State::Sending) return true;
  if (!request_->Poll()) return false;
  Handle(request_->response());
  request_.reset();
  return true;
}

void PrintUpload::Handle(const HttpResponse& response) {
  // Set up front so that each early return leaves the upload failed; only a usable address changes
  // it to Opened.
  state_ = State::Failed;
  if (response.Failed()) {
    services_.messages.Failure("Print upload to " + settings_.MaskedUrl() +
                               " failed: " + settings_.Mask(response.error));
    return;
  }
  std::string address, error;
  if (!ReadRedirect(response.body, address, error)) {
    services_.messages.Failure("Print upload to " + settings_.MaskedUrl() + ": " + settings_.Mask(error));
    return;
  }
  state_ = State::Opened;
  services_.messages.Success("The print service's order page is open in the browser");
  services_.OpenURL(address);
}

bool PrintUpload::ReadRedirect(const std::string& body, std::string& address, std::string& error) {
  // Exceptions are turned off, so malformed text from the service yields a discarded value instead
  // of throwing out of Poll.
  nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded()) {
    error = "the answer is not JSON";
    return false;
  }
  if (!json.is_object()) {
    error = "the answer is not a JSON object";
    return false;
  }
  auto it = json.find("redir");
  if (it == json.end() || !it->is_string()) {
    error = "the answer has no \"redir\" address";
    return false;
  }
  const std::string& value = it->get_ref<const std::string&>();
  if (!WebAddress::IsAbsoluteHttp(value)) {
    error =
        "ignoring the answer's \"redir\", which is not an http or https address without user information: " +
        Quoted(value);
    return false;
  }
  // `value` refers into `json`, so the text is copied out before that is destroyed. On the failing
  // paths `address` keeps what it held.
  address = value;
  return true;
}

}  // namespace vw
