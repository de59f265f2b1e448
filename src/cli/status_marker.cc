#include "cli/status_marker.h"

#include <exception>

#include "base/errors.h"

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

namespace {

// A thrown error of no kind of this tool is an input that failed.
ExitStatus StatusOfError(const std::exception& e) {
  const auto* error = dynamic_cast<const Error*>(&e);
  return ExitStatusOf(error == nullptr ? ErrorKind::Other : error->Kind());
}

}  // namespace

ExitStatus RunBranchWithHandler(const std::function<ExitStatus()>& body) {
  ExitStatus status = ExitStatus::Done;
  try {
    status = body();
  } catch (const std::exception& e) {
    ConsoleLine("Parameter error.");
    ConsoleLine("");
    Diagnose(e.what());
    return StatusOfError(e);
  }
  ConsoleLine("");
  return status;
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
