/*
 * Runs -z. RunZoom parses the numbers and calls ZoomImageSize when argument 6 is /s, or
 * ZoomImageRect otherwise. ZoomBranch wraps it in its own try block instead of
 * RunBranchWithHandler. Any std::exception becomes a "-z failed" line and the NotANumber exit
 * status; otherwise ReportZoom describes the ZoomResult's outcome.
 */
#include "cli/branch_zoom.h"

#include <exception>

#include "os/console.h"
#include "os/file_io.h"

#include "zoom/zoom_image.h"

#include "cli/diagnostics.h"
#include "cli/status_marker.h"

namespace talvo {

namespace {

ZoomResult RunZoom(const Arguments& args, const std::string& saves_folder) {
  const std::string& mode = Argument(args, 6);
  const bool whole = mode == "/s";
  // In the /s form arguments 4 and 5 are the new size; otherwise they are the destination
  // position, and arguments 6 to 11 follow.
  int32_t a = ParseArgument(args, 4, whole ? "NewWidth" : "DstX");
  int32_t b = ParseArgument(args, 5, whole ? "NewHeight" : "DstY");
  // The waiting text follows only the first two numbers, so a bad one among the six rectangle
  // numbers fails after it is shown.
  WriteWaitingText("Zooming Image..................<WAIT>");
  if (whole) return ZoomImageSize(Argument(args, 2), Argument(args, 3), a, b, saves_folder);
  int32_t n[6];
  const char* const names[6] = {"DstW", "DstH", "SrcX", "SrcY", "SrcW", "SrcH"};
  // names[i] labels argument 6 + i, from DstW at 6 to SrcH at 11.
  for (size_t i = 0; i < 6; ++i) n[i] = ParseArgument(args, 6 + i, names[i]);
  return ZoomImageRect(Argument(args, 2), Argument(args, 3), a, b, n[0], n[1], n[2], n[3], n[4],
                       n[5], saves_folder);
}

void ReportZoom(const ZoomResult& r) {
  const std::string& file = r.file;
  switch (r.outcome) {
    case ZoomOutcome::Saved:
      if (r.saved_in_place) DiagnoseSavedInPlace(file);
      break;
    case ZoomOutcome::SourceMissing: Diagnose("-z: no source image at " + file); break;
    case ZoomOutcome::TargetMissing:
      Diagnose("-z: no image at " + file + " to copy into; nothing was created");
      break;
    case ZoomOutcome::CannotOpen: Diagnose("-z: cannot open " + file + ": " + r.reason); break;
    case ZoomOutcome::NotValid:
      Diagnose("-z: " + file + " is not a BMP image that can be read: " + r.reason);
      break;
    case ZoomOutcome::CannotLock:
      Diagnose("-z: cannot open " + file + " for update. " + r.reason);
      break;
    case ZoomOutcome::NegativeSize:
      Diagnose("-z: a new width or height below 0 is refused unless the other is 0; " + file +
               " was not written");
      break;
    case ZoomOutcome::FormatNotSet:
      Diagnose("-z: the source's pixel format (a bit-field layout) cannot be written to " + file);
      break;
    case ZoomOutcome::OutOfMemory:
      Diagnose("-z: not enough memory for " + r.step + " (" + file + "); " + "nothing was written");
      break;
    case ZoomOutcome::SaveFailed: Diagnose("-z: saving " + file + " failed: " + r.reason); break;
    case ZoomOutcome::Failed:
      Diagnose("-z: " + r.step + " " + file + " failed: " + r.reason);
      break;
  }
}

}  // namespace

// Its own handler: a bad number is "<FAIL>", with no waiting text when it came
// before the waiting text was written; the zoom itself fails without throwing.
ExitStatus ZoomBranch(const Arguments& args, const ToolPaths& paths, const Settings&) {
  ZoomResult result;
  std::string error;
  try {
    result = RunZoom(args, paths.saves_folder);
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Success needs both no exception and the Saved outcome.
  const bool ok = error.empty() && result.outcome == ZoomOutcome::Saved;
  WriteResultMarker(ok);
  ConsoleLine("");
  if (!error.empty()) Diagnose("-z failed: " + error);
  else ReportZoom(result);
  // Every caught exception is reported as NotANumber, whatever its source.
  if (!error.empty()) return ExitStatusOf(CommandLineFault::NotANumber);
  return ExitStatusOf(result.outcome);
}

}  // namespace talvo
