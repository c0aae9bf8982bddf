// The parameter file reader on any bytes: it never crashes, leaves the project as it was
// when it refuses a file, and what it reads the writer writes back in a form that reads
// to the same bytes again.
#include "model/errors.h"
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
  static const QByteArray startUpBytes = WriteParamFile(StartUp());
  // Two projects for the whole run: a fresh large table per input would cost page faults.
  static TProject* const project = new TProject;
  static TProject* const again = new TProject;
  *project = StartUp();
  try {
    ReadParamText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), *project);
  } catch (const EVialuError&) {
    if (WriteParamFile(*project) != startUpBytes) std::abort();  // a refused file changed the project
    return 0;
  }
  const QByteArray written = WriteParamFile(*project);
  *again = StartUp();
  ReadParamText(written, *again);  // what the writer wrote must read
  if (WriteParamFile(*again) != written) std::abort();
  return 0;
}
