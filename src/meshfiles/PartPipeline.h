// Numbered pieces of work spread over worker threads, their results taken in order on the
// calling thread: while the caller writes piece k, the workers make the pieces after it. At
// most a few pieces per worker wait to be taken, so the memory held follows the size of a
// piece, not the number of pieces.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vw {

class PartPipeline {
 public:
  // Makes piece k; runs on a worker, several at once.
  using Make = std::function<std::string(size_t piece)>;
  // Takes piece k's result, in order of k, on the calling thread; false stops the run.
  using Take = std::function<bool(size_t piece, std::string& result)>;

  // True when every piece was taken; false when `take` stopped the run. An exception thrown
  // by `make` is thrown here once the workers have stopped.
  static bool Run(size_t count, const Make& make, const Take& take);
};

}  // namespace vw
