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
// The request has the settings' time limits (connectTimeout, totalTimeout) and can be
// cancelled while it is on its way, which closes its connection.
//
// The answer: a 2xx answer whose body is a JSON object with a string member "redir", the
// address of the order page, opened through Services::OpenURL. The address comes from
// outside, so it is opened only when it is an absolute http or https address without user
// information (the opener is a command of the platform). Every failure — settings missing,
// network failure, a time limit passed, an answer other than 2xx (a redirect included), a
// body that is not a JSON object, no usable "redir" — opens nothing and is posted as a
// failure among the messages of Services (and so logged); the private key never reaches
// either. An opened page and a cancel are posted too.
#pragma once

#include <memory>
#include <string>

#include "engine/HttpRequest.h"
#include "engine/Services.h"
#include "export/PrintServiceSettings.h"

namespace vw {

class PrintUpload {
 public:
  enum class State { Idle, Sending, Opened, Failed, Cancelled };

  explicit PrintUpload(Services& services) : services_(services) {}

  // Sends `stlText` with the settings of the data folder (or those given). False, with an
  // error logged and nothing sent, when the settings are incomplete, the text is empty (a
  // failed MakeText) or this upload has started before.
  bool Start(const std::string& stlText);
  bool Start(const std::string& stlText, const PrintServiceSettings& settings);

  // Advances the request; true once the upload is over (at once when it never started). The
  // call that sees the answer arrive handles it, and releases the request.
  bool Poll();
  // Abandons the request while it is being sent: nothing is opened, and Poll reports the end.
  // Nothing at any other time.
  void Cancel();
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
