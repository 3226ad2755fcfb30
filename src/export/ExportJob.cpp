/*
 * Start puts the work and its results in a record shared with a new worker thread, Update polls
 * that record each frame, and Complete posts the outcome and drops it. A joinable worker_ is what
 * counts as running, so both finishing paths join before they call Complete.
 */
#include "export/ExportJob.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Services.h"
#include "engine/Text.h"
#include "engine/Time.h"

namespace vw {

ExportJob::~ExportJob() {
  // Destroying a joinable std::thread would terminate the program.
  if (worker_.joinable()) worker_.join();
}

bool ExportJob::Start(ModelSnapshot model, ExportFormat format, const std::string& chosen,
                      const ExportOptions& options) {
  // Shared, so that copying the std::function copies a pointer and not the voxels.
  auto snapshot = std::make_shared<const ModelSnapshot>(std::move(model));
  return Start(
      ModelExport::OutputPath(format, chosen),
      [snapshot, format, chosen, options](const std::function<void(float)>& progress, std::string* failure) {
        return ModelExport::Write(*snapshot, format, chosen, options, progress, failure);
      });
}

bool ExportJob::Start(const std::string& output, Work work) {
  if (running()) {
    engine().services().messages.Failure("Cannot export " + output + ": " + output_ +
                                         " is still being written");
    return false;
  }
  shared_ = std::make_shared<Shared>();
  shared_->work = std::move(work);
  output_ = output;
  started_ = time().unscaledTime;
  // The worker keeps its own reference to the record and does not touch the job.
  std::shared_ptr<Shared> shared = shared_;
  worker_ = std::thread([shared] {
    shared->written = shared->work(
        [&](float f) { shared->progress.store(std::clamp(f, 0.0f, 1.0f), std::memory_order_relaxed); },
        &shared->failure);
    // The snapshot can be large; it goes with the worker, not with the next frame.
    shared->work = nullptr;
    // Must stay the last step: the release store makes `written` and `failure` visible to the
    // acquire load in Update.
    shared->done.store(true, std::memory_order_release);
  });
  return true;
}

float ExportJob::progress() const { return shared_ ? shared_->progress.load(std::memory_order_relaxed) : 0; }

void ExportJob::Finish() {
  if (!running()) return;
  worker_.join();
  Complete();
}

void ExportJob::Update() {
  if (!running()) return;
  if (shared_->done.load(std::memory_order_acquire)) {
    worker_.join();
    Complete();
    return;
  }
  // An export finished within the delay never shows the bar.
  if (time().unscaledTime - started_ < kProgressDelay) return;
  ShowProgress(true);
  const float f = progress();
  // The share is the right anchor: at 0.25 the fill covers the left quarter. The label cuts
  // fractions off, so it reads 100% only at 1.
  if (progressFill) progressFill->Stretch({0, 0}, {f, 1});
  if (progressLabel)
    progressLabel->text = "Writing " + output_ + " " + std::to_string(static_cast<int>(f * 100)) + "%";
}

void ExportJob::OnDestroy() {
  // Waits for the worker but posts no message, since Complete is not called.
  if (worker_.joinable()) worker_.join();
}

void ExportJob::Complete() {
  ShowProgress(false);
  Messages& messages = engine().services().messages;
  if (shared_->written) {
    messages.Success("Exported " + output_);
  } else {
    messages.Failure(shared_->failure.empty() ? "Could not export " + output_ : shared_->failure);
  }
  // Without a record, progress() reads 0 until the next Start.
  shared_.reset();
}

void ExportJob::ShowProgress(bool shown) {
  if (progressBar && progressBar->activeSelf() != shown) progressBar->SetActive(shown);
}

}  // namespace vw
