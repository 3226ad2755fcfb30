// One upload of a model to the print service and the handling of its answer. The print
// control starts one per press and polls it once per frame, so the preview keeps turning:
//
//   PrintUpload upload(engine().services());
//   if (!upload.Start(StlWriter::MakeText(previewMesh))) co_return;
//   while (!upload.Poll()) co_await NextFrame{};
//
// The request: POST to PrintServiceSettings::UploadUrl(), a multipart/form-data body of one
// part — field "files", file name "mesh.stl", content type "application/octet-stream", the
// text STL byte for byte — sent through Services::Http().
//
// The answer: a JSON object whose string member "redir" is the address of the order page,
// opened through Services::OpenURL. The address comes from outside, so it is opened only when
// it is an absolute http or https address (the opener is a command of the platform). Every
// failure — settings missing, network failure, HTTP error status, an answer that is not a
// JSON object, no usable "redir" — opens nothing and is logged as an error; the private key
// never reaches the log.
#pragma once

#include <memory>
#include <string>

#include "engine/HttpRequest.h"
#include "engine/Services.h"
#include "export/PrintServiceSettings.h"

namespace vw {

class PrintUpload {
 public:
  enum class State { Idle, Sending, Opened, Failed };

  explicit PrintUpload(Services& services) : services_(services) {}

  // Sends `stlText` with the settings of the data folder (or those given). False, with an
  // error logged and nothing sent, when the settings are incomplete, the text is empty (a
  // failed MakeText) or this upload has started before.
  bool Start(const std::string& stlText);
  bool Start(const std::string& stlText, const PrintServiceSettings& settings);

  // Advances the request; true once the upload is over (at once when it never started). The
  // call that sees the answer arrive handles it, and releases the request.
  bool Poll();
  State state() const { return state_; }

  // The page address in an answer body; false with `error` set when the body is not a JSON
  // object with a string member "redir" holding a web address.
  static bool ReadRedirect(const std::string& body, std::string& address, std::string& error);

 private:
  void Handle(const HttpResponse& response);

  Services& services_;
  PrintServiceSettings settings_;
  std::unique_ptr<HttpRequest> request_;
  State state_ = State::Idle;
};

}  // namespace vw
