#include "cli/exit_status.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

// A thrown error ends its branch with the code of its kind: the codes a script
// sees must not move when a kind's console name or message does.
TEST(ExitStatusOf, ErrorKinds) {
  const struct {
    ErrorKind kind;
    ExitStatus status;
  } cases[] = {
      {ErrorKind::InvalidNumber, ExitStatus::BadArguments},
      {ErrorKind::StreamWrite, ExitStatus::WriteFailed},
      {ErrorKind::FileCreate, ExitStatus::WriteFailed},
      {ErrorKind::FileOpen, ExitStatus::InputMissing},
      {ErrorKind::StreamRead, ExitStatus::InputMissing},
      {ErrorKind::BitmapNotValid, ExitStatus::InputMissing},
      {ErrorKind::OutOfResources, ExitStatus::InputMissing},
      {ErrorKind::Font, ExitStatus::InputMissing},
      {ErrorKind::CodePage, ExitStatus::InputMissing},
      {ErrorKind::Other, ExitStatus::InputMissing},
  };
  for (const auto& c : cases) EXPECT_EQ(ExitStatusOf(c.kind), c.status) << ErrorKindName(c.kind);
}

// A command line that is wrong is 2 whatever is wrong with it; -p ends with 0
// unless it could not handle an error, whose report ends the run with 1.
TEST(ExitStatusOf, CommandLineAndImport) {
  for (CommandLineFault fault : {CommandLineFault::NoArguments, CommandLineFault::UnknownOption,
                                 CommandLineFault::NotANumber})
    EXPECT_EQ(ExitStatusOf(fault), ExitStatus::BadArguments) << static_cast<int>(fault);
  const struct {
    InstallPathOutcome outcome;
    ExitStatus status;
  } cases[] = {
      {InstallPathOutcome::FolderWritten, ExitStatus::Done},
      {InstallPathOutcome::NoValue, ExitStatus::Done},
      {InstallPathOutcome::NotAFolder, ExitStatus::Done},
      {InstallPathOutcome::RegistryError, ExitStatus::Unhandled},
      {InstallPathOutcome::WriteFailed, ExitStatus::Unhandled},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExitStatusOf(c.outcome), c.status) << static_cast<int>(c.outcome);
}

// The console protocol's 0 unless codes are wanted; the report's 1 always.
TEST(ProcessExitCode, CodesOnlyWhenWantedButTheReportAlways) {
  const struct {
    ExitStatus status;
    int plain, wanted;
  } cases[] = {
      {ExitStatus::Done, 0, 0},         {ExitStatus::Unhandled, 1, 1},
      {ExitStatus::BadArguments, 0, 2}, {ExitStatus::InputMissing, 0, 3},
      {ExitStatus::WriteFailed, 0, 4},  {ExitStatus::DoubtfulCells, 0, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProcessExitCode(c.status, false), c.plain) << static_cast<int>(c.status);
    EXPECT_EQ(ProcessExitCode(c.status, true), c.wanted) << static_cast<int>(c.status);
  }
}

// -r's failed save takes the code of the error that stopped it.
TEST(ExitStatusOf, ReadFontSaveFailedByItsErrorKind) {
  ReadFontFromResResult r;
  EXPECT_EQ(ExitStatusOf(r), ExitStatus::Done);
  r.outcome = ReadFontFromResOutcome::SaveFailed;
  r.error_kind = ErrorKind::FileCreate;
  EXPECT_EQ(ExitStatusOf(r), ExitStatus::WriteFailed);
  r.error_kind = ErrorKind::Other;
  EXPECT_EQ(ExitStatusOf(r), ExitStatus::InputMissing);
  r.outcome = ReadFontFromResOutcome::NoResFile;
  EXPECT_EQ(ExitStatusOf(r), ExitStatus::InputMissing);
}

// -m: cells outside the sheet turn a saved sheet into 5, or 2 when none of the
// range was drawn; a failed draw keeps its own code.
TEST(ExitStatusOf, MakeByCellsOutsideTheSheet) {
  const struct {
    FontTableOutcome outcome;
    uint32_t drawn, outside, off_sheet;
    ExitStatus status;
  } cases[] = {
      {FontTableOutcome::Saved, 10, 0, 0, ExitStatus::Done},
      {FontTableOutcome::Saved, 10, 3, 1, ExitStatus::DoubtfulCells},
      {FontTableOutcome::Saved, 0, 3, 3, ExitStatus::BadArguments},
      {FontTableOutcome::Saved, 0, 3, 1, ExitStatus::DoubtfulCells},
      {FontTableOutcome::SaveFailed, 0, 3, 3, ExitStatus::WriteFailed},
  };
  for (const auto& c : cases) {
    FontTableResult result;
    result.outcome = c.outcome;
    CellTally tally;
    tally.drawn = c.drawn;
    tally.outside = c.outside;
    tally.off_sheet = c.off_sheet;
    EXPECT_EQ(ExitStatusOf(result, tally), c.status)
        << c.drawn << " drawn, " << c.outside << " outside, " << c.off_sheet << " off the sheet";
  }
}

// -t: characters the game cannot show are 5, single-byte codes alone are not;
// an input that fails is 3, a file not written 4.
TEST(ExitStatusOf, TranslationByWhatItFound) {
  const struct {
    TranslationOutcome outcome;
    uint32_t cannot_show;
    uint32_t single_byte;
    ExitStatus status;
  } cases[] = {
      {TranslationOutcome::Checked, 0, 0, ExitStatus::Done},
      {TranslationOutcome::Checked, 0, 4, ExitStatus::Done},
      {TranslationOutcome::Checked, 1, 0, ExitStatus::DoubtfulCells},
      {TranslationOutcome::NotText, 0, 0, ExitStatus::InputMissing},
      {TranslationOutcome::MissingTranslation, 0, 0, ExitStatus::InputMissing},
      {TranslationOutcome::SheetUnreadable, 0, 0, ExitStatus::InputMissing},
      {TranslationOutcome::ReportFailed, 0, 0, ExitStatus::WriteFailed},
      {TranslationOutcome::ProofFailed, 2, 0, ExitStatus::WriteFailed},
  };
  for (const auto& c : cases) {
    TranslationResult result;
    result.outcome = c.outcome;
    result.cannot_show = c.cannot_show;
    result.problem_counts[kTranslationProblemCount - 1] =
        c.single_byte;  // single-byte, listed last
    EXPECT_EQ(ExitStatusOf(result), c.status)
        << static_cast<int>(c.outcome) << " " << c.cannot_show << " " << c.single_byte;
  }
}

}  // namespace
}  // namespace talvo
