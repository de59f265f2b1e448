#include "cli/branch_zoom.h"

#include <exception>

#include "os/console.h"
#include "os/file_io.h"

#include "zoom/zoom_image.h"

#include "cli/diagnostics.h"
#include "cli/status_marker.h"

namespace talvo {

namespace {

bool RunZoom(const Arguments& args, std::string& error, bool& parsed) {
  const std::string& mode = Argument(args, 6);
  const bool whole = mode == "/s";
  int32_t a = ParseArgument(args, 4, whole ? "NewWidth" : "DstX");
  int32_t b = ParseArgument(args, 5, whole ? "NewHeight" : "DstY");
  WriteWaitingText("Zooming Image..................<WAIT>");
  parsed = whole;
  if (whole) return ZoomImageSize(Argument(args, 2), Argument(args, 3), a, b, &error);
  int32_t n[6];
  const char* const names[6] = {"DstW", "DstH", "SrcX", "SrcY", "SrcW", "SrcH"};
  for (size_t i = 0; i < 6; ++i) n[i] = ParseArgument(args, 6 + i, names[i]);
  parsed = true;
  return ZoomImageRect(Argument(args, 2), Argument(args, 3), a, b, n[0], n[1], n[2], n[3], n[4],
                       n[5], &error);
}

// A bad number; a source (or, for a rectangle, a target) that is not there;
// otherwise the load, the scaling or the save failed.
ExitStatus ZoomFailure(const Arguments& args, bool parsed) {
  if (!parsed) return ExitStatus::BadArguments;
  const bool whole = Argument(args, 6) == "/s";
  if (!FileExists(Argument(args, 2)) || (!whole && !FileExists(Argument(args, 3))))
    return ExitStatus::InputMissing;
  return ExitStatus::WriteFailed;
}

}  // namespace

// Its own handler: a bad number is "<FAIL>", with no waiting text when it came
// before the waiting text was written; the zoom itself fails without throwing.
ExitStatus ZoomBranch(const Arguments& args, const Settings&) {
  bool ok = false;
  bool parsed = false;
  std::string error;
  try {
    ok = RunZoom(args, error, parsed);
  } catch (const std::exception& e) {
    error = e.what();
  }
  WriteResultMarker(ok);
  ConsoleLine("");
  if (!ok && !error.empty()) Diagnose("-z failed: " + error);
  return ok ? ExitStatus::Done : ZoomFailure(args, parsed);
}

}  // namespace talvo
