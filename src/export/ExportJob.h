// One file export at a time, run on a worker thread over a snapshot of the model, so that the
// frames go on while a large model is written. The worker touches nothing but its snapshot,
// its files and the log (which is thread-safe); what it reports goes through the job's own
// shared record, read each frame on the main thread.
//
// Once an export has run for kProgressDelay seconds of frame time, the progress bar (if the
// scene gave one) shows, its fill stretched to the share done and its label naming the file.
// When the worker is done, the next frame joins it, hides the bar and posts a message: a
// success naming the file written, or the failure's reason. A second export asked for while
// one runs is refused with a message; the first goes on.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/Component.h"
#include "export/ModelExport.h"
#include "export/ModelSnapshot.h"

namespace vw {

class GameObject;
class RectTransform;
class Text;

class ExportJob : public Component {
 public:
  static constexpr double kProgressDelay = 0.5;

  // Set in the scene; any may be null.
  GameObject* progressBar = nullptr;
  RectTransform* progressFill = nullptr;  // a child of the bar, stretched from its left edge
  Text* progressLabel = nullptr;

  ~ExportJob() override;

  // The work of a job, run on the worker: true when `output` was written; it reports its
  // share done to `progress` and a failure's text to `failure`.
  using Work = std::function<bool(const std::function<void(float)>& progress, std::string* failure)>;

  // Starts writing `model` as `format` to the path `chosen` (its extension replaced). False,
  // with a failure message, while another export runs.
  bool Start(ModelSnapshot model, ExportFormat format, const std::string& chosen,
             const ExportOptions& options);
  // The same for any work that writes the file `output`.
  bool Start(const std::string& output, Work work);
  bool running() const { return worker_.joinable(); }
  // Share done of the running export, 0 to 1.
  float progress() const;
  // Waits for the worker and finishes the export at once, as the next frame would: for the
  // command line and for tests that must not depend on the worker's speed.
  void Finish();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  struct Shared {
    Work work;
    std::atomic<float> progress{0};
    std::atomic<bool> done{false};
    bool written = false;  // read only after `done`
    std::string failure;
  };
  void Complete();
  void ShowProgress(bool shown);

  std::thread worker_;
  std::shared_ptr<Shared> shared_;
  std::string output_;
  double started_ = 0;
};

}  // namespace vw
