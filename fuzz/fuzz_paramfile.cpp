// The parameter file reader on any bytes: it never crashes, always leaves a film that
// plays, and what it reads the writer writes back in a form that reads to the same bytes
// again.
#include "session/paramfile.h"
#include "timeline/keyframes.h"

#include <cstdlib>

namespace {

// The project as start-up leaves it: two key frames and their frame table.
const TProject& StartUp() {
  static const TProject* project = [] {
    auto* p = new TProject;
    ResetKeyFrames(*p);
    BuildFrameTable(*p);
    return p;
  }();
  return *project;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two projects for the whole run: a fresh large table per input would cost page faults.
  static TProject* const project = new TProject;
  static TProject* const again = new TProject;
  *project = StartUp();
  ReadParamText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), *project);
  // Whatever the file held, the film plays.
  const TKeyFrameTable& keys = project->Keys;
  if (keys.Count < 2 || keys.Count > kKeyFrameCapacity || keys.T[0] != 0 ||
      keys.T[keys.Count - 1] != project->TotalFrames || project->Frames.Last < project->TotalFrames)
    std::abort();
  for (int k = 1; k < keys.Count; ++k)
    if (keys.T[k - 1] >= keys.T[k]) std::abort();
  const QByteArray written = WriteParamFile(*project);
  *again = StartUp();
  ReadParamText(written, *again);  // what the writer wrote must read
  if (WriteParamFile(*again) != written) std::abort();
  return 0;
}
