#include "cli/status_marker.h"

#include <exception>

#include "os/console.h"

#include "cli/diagnostics.h"

namespace talvo {

void WriteWaitingText(const std::string& text) {
  ConsoleWrite(text);
  ConsoleFlush();
}

void WriteResultMarker(bool ok) {
  ConsoleWrite("\b\b\b\b\b\b");
  ConsoleFlush();
  ConsoleLine(ok ? "< OK >" : "<FAIL>");
}

void RunBranchWithHandler(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ConsoleLine("Parameter error.");
    ConsoleLine("");
    Diagnose(e.what());
    return;
  }
  ConsoleLine("");
}

std::string ZeroPadded(int32_t value, int digits) {
  // Widen first so that the most negative value negates safely.
  int64_t wide = value;
  std::string magnitude = std::to_string(wide < 0 ? -wide : wide);
  if (magnitude.size() < static_cast<size_t>(digits)) {
    magnitude.insert(0, static_cast<size_t>(digits) - magnitude.size(), '0');
  }
  return wide < 0 ? "-" + magnitude : magnitude;
}

}  // namespace talvo
