/*
 * Maps each command's outcome to an ExitStatus, and an ExitStatus to the process exit code. In the
 * switches, cases that only break fall through to the return after the switch, and so does any
 * value the switch does not name. ProcessExitCode takes ExitCodesWanted's answer: without it,
 * every status but Unhandled becomes 0.
 */
#include "cli/exit_status.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace talvo {

// Each listed fault breaks out of the switch, so every fault, and any other value, gives
// BadArguments.
ExitStatus ExitStatusOf(CommandLineFault fault) {
  switch (fault) {
    case CommandLineFault::NoArguments:
    case CommandLineFault::UnknownOption:
    case CommandLineFault::NotANumber: break;
  }
  return ExitStatus::BadArguments;
}

// FolderWritten, NoValue and NotAFolder all count as done, because -p finishes its job in each of
// them.
ExitStatus ExitStatusOf(InstallPathOutcome outcome) {
  switch (outcome) {
    case InstallPathOutcome::FolderWritten:
    case InstallPathOutcome::NoValue:
    case InstallPathOutcome::NotAFolder: return ExitStatus::Done;
    case InstallPathOutcome::RegistryError:
    case InstallPathOutcome::WriteFailed: return ExitStatus::Unhandled;
  }
  // Reached only for a value the switch does not name.
  return ExitStatus::Unhandled;
}

// For example, InputMissing gives 3 when codes are wanted and 0 otherwise, while Unhandled gives 1
// either way.
int ProcessExitCode(ExitStatus status, bool codes_wanted) {
  if (status == ExitStatus::Unhandled) return 1;
  return codes_wanted ? static_cast<int>(status) : 0;
}

// Only InvalidNumber maps to 2, and StreamWrite and FileCreate map to 4. Every other kind listed
// breaks out of the switch and gives 3.
ExitStatus ExitStatusOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::InvalidNumber: return ExitStatus::BadArguments;
    case ErrorKind::StreamWrite:
    case ErrorKind::FileCreate: return ExitStatus::WriteFailed;
    case ErrorKind::BitmapNotValid:
    case ErrorKind::StreamRead:
    case ErrorKind::FileOpen:
    case ErrorKind::InvalidPixelFormat:
    case ErrorKind::OutOfResources:
    case ErrorKind::Registry:
    case ErrorKind::IniFile:
    case ErrorKind::CodePage:
    case ErrorKind::Font:
    case ErrorKind::Other: break;
  }
  return ExitStatus::InputMissing;
}

// A failed save takes its code from the error kind it carries: a FileCreate error gives 4, a
// FileOpen error gives 3.
ExitStatus ExitStatusOf(const ReadFontFromResResult& result) {
  switch (result.outcome) {
    case ReadFontFromResOutcome::Saved: return ExitStatus::Done;
    case ReadFontFromResOutcome::SaveFailed: return ExitStatusOf(result.error_kind);
    case ReadFontFromResOutcome::NoResFile:
    case ReadFontFromResOutcome::CannotLock:
    case ReadFontFromResOutcome::RollbackRefused:
    case ReadFontFromResOutcome::NoImageResource:
    case ReadFontFromResOutcome::FramePastEnd:
    case ReadFontFromResOutcome::CannotRead:
    case ReadFontFromResOutcome::MayBeTorn: break;
  }
  return ExitStatus::InputMissing;
}

// A resource file, frame or image that is wrong gives 3. A lock, rollback, journal or write
// failure gives 4.
ExitStatus ExitStatusOf(FrameImportOutcome outcome) {
  switch (outcome) {
    case FrameImportOutcome::Written: return ExitStatus::Done;
    case FrameImportOutcome::NoResFile:
    case FrameImportOutcome::NoFrame:
    case FrameImportOutcome::CannotRead:
    case FrameImportOutcome::FrameMismatch: return ExitStatus::InputMissing;
    case FrameImportOutcome::CannotLock:
    case FrameImportOutcome::RollbackRefused:
    case FrameImportOutcome::JournalNotRemoved:
    case FrameImportOutcome::WriteFailed: return ExitStatus::WriteFailed;
  }
  return ExitStatus::WriteFailed;
}

// NegativeSize is the only argument fault. Unreadable or missing inputs give 3, and every other
// failure gives 4.
ExitStatus ExitStatusOf(ZoomOutcome outcome) {
  switch (outcome) {
    case ZoomOutcome::Saved: return ExitStatus::Done;
    case ZoomOutcome::NegativeSize: return ExitStatus::BadArguments;
    case ZoomOutcome::SourceMissing:
    case ZoomOutcome::TargetMissing:
    case ZoomOutcome::CannotOpen:
    case ZoomOutcome::NotValid: return ExitStatus::InputMissing;
    case ZoomOutcome::CannotLock:
    case ZoomOutcome::FormatNotSet:
    case ZoomOutcome::OutOfMemory:
    case ZoomOutcome::SaveFailed:
    case ZoomOutcome::Failed: return ExitStatus::WriteFailed;
  }
  return ExitStatus::WriteFailed;
}

// A sheet saved in place still counts as done; DiagnoseSavedInPlace only reports how it was saved.
ExitStatus ExitStatusOf(FontTableOutcome outcome) {
  switch (outcome) {
    case FontTableOutcome::Saved:
    case FontTableOutcome::SavedInPlace:
    case FontTableOutcome::Drawn: return ExitStatus::Done;
    case FontTableOutcome::StartPastTable: return ExitStatus::BadArguments;
    case FontTableOutcome::MissingCodeTable:
    case FontTableOutcome::MissingSheet:
    case FontTableOutcome::CodeTableUnreadable:
    case FontTableOutcome::SheetUnreadable:
    case FontTableOutcome::FontUnavailable: return ExitStatus::InputMissing;
    case FontTableOutcome::SheetLocked:
    case FontTableOutcome::DrawingFailed:
    case FontTableOutcome::SaveFailed: return ExitStatus::WriteFailed;
  }
  return ExitStatus::WriteFailed;
}

ExitStatus ExitStatusOf(const FontTableResult& result, const CellTally& tally) {
  const ExitStatus drawn = ExitStatusOf(result.outcome);
  // When nothing lies outside the sheet, or the draw itself failed, the draw's own code stands.
  if (drawn != ExitStatus::Done || tally.outside == 0) return drawn;
  // A range whose every cell lies off the sheet draws nothing: the sheet is
  // too small for it (the start said which size holds it). A sheet that
  // holds only some of the range is saved, but is not all it should be.
  if (tally.drawn == 0 && tally.off_sheet == tally.outside) return ExitStatus::BadArguments;
  return ExitStatus::DoubtfulCells;
}

ExitStatus ExitStatusOf(const FontCheckResult& result, const FontTableRequest& request) {
  switch (result.outcome) {
    // An undrawn check reports whatever the drawing's own outcome maps to.
    case FontCheckOutcome::NotDrawn: return ExitStatusOf(result.drawing.outcome);
    case FontCheckOutcome::OutputIsInput: return ExitStatus::BadArguments;
    case FontCheckOutcome::ReportFailed:
    case FontCheckOutcome::ProofFailed: return ExitStatus::WriteFailed;
    case FontCheckOutcome::Checked: break;
  }
  // An empty range, or cells of no pixels, leave nothing to check.
  if (static_cast<uint16_t>(request.start_id) > static_cast<uint16_t>(request.end_id) ||
      request.cell_size == 0)
    return ExitStatus::BadArguments;
  // Only a check that finished with a non-empty range and non-zero cells reaches here.
  return result.tally.doubtful > 0 ? ExitStatus::DoubtfulCells : ExitStatus::Done;
}

ExitStatus ExitStatusOf(const TranslationResult& result) {
  switch (result.outcome) {
    case TranslationOutcome::Checked: break;
    case TranslationOutcome::OutputIsInput: return ExitStatus::BadArguments;
    case TranslationOutcome::MissingCodeTable:
    case TranslationOutcome::CodeTableUnreadable:
    case TranslationOutcome::MissingSheet:
    case TranslationOutcome::SheetUnreadable:
    case TranslationOutcome::MissingTranslation:
    case TranslationOutcome::TranslationUnreadable:
    case TranslationOutcome::NotText:
    case TranslationOutcome::NoText:
    case TranslationOutcome::CodePageUnavailable: return ExitStatus::InputMissing;
    case TranslationOutcome::ReportFailed:
    case TranslationOutcome::ProofFailed: return ExitStatus::WriteFailed;
  }
  // Checked, or any value the switch does not name, ends here. A single character the game cannot
  // show turns 0 into 5.
  return result.cannot_show > 0 ? ExitStatus::DoubtfulCells : ExitStatus::Done;
}

bool ExitCodesWanted() {
  const char* value = std::getenv("TALVOFONT_EXIT_CODES");
  // Only the exact text "1" counts: "true", "01" or an unset variable all give false.
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace talvo
