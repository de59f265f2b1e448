/*
 * Places the saves folder next to the journals folder. At start, it reports what RestoreKeptFiles
 * did with the old bytes that an interrupted in-place save left there. Each kept file gets one
 * diagnostic, worded by its outcome.
 */
#include "cli/saves_folder.h"

#include "os/file_io.h"
#include "os/path_rules.h"

#include "cli/diagnostics.h"

namespace talvo {

std::string SavesFolderBeside(const std::string& journals) {
  // Empty stays empty; otherwise the last name is swapped for saves, so
  // $HOME/.local/state/talvofont/journals becomes $HOME/.local/state/talvofont/saves.
  if (journals.empty()) return journals;
  // The journals' own folder name is the last one in the path.
  return journals.substr(0, FolderPartLength(journals)) + "saves";
}

void RestoreInterruptedSaves(const std::string& saves_folder) {
  for (const KeptFileReport& report : RestoreKeptFiles(saves_folder)) {
    switch (report.outcome) {
      // The file is whole again, with its bytes as they were before the cut-short save.
      case KeptFileOutcome::Restored:
        Diagnose(report.target +
                 " was cut short by an earlier run while it was written over in place; its old "
                 "bytes are back");
        break;
      case KeptFileOutcome::SetAside:
        Diagnose("the old bytes that " + report.record + " keeps of " + report.target +
                 " were not put back: " + report.reason + "; the record was set aside");
        break;
      // The record is kept, so the restore is tried again on the next start.
      case KeptFileOutcome::RestoreFailed:
        Diagnose(report.target +
                 " may be partly written: an earlier run was cut short while it wrote it over "
                 "in place, and its old bytes, kept in " +
                 report.record + ", could not be put back (" + report.reason +
                 "); the next run tries again");
        break;
      // Unlike SetAside, no record is said to be moved; the user is asked to fix the permissions
      // so that the bytes can be put back.
      case KeptFileOutcome::FolderShared:
        Diagnose(report.record +
                 " may be written by other users, so the old bytes kept in it were not put "
                 "back; make it the user's own (chmod go-w) to have them put back");
        break;
    }
  }
}

}  // namespace talvo
