/*
 * Turns the notes left by opening a resource file with rollback into diagnostics on standard
 * error. ReportRollback hands each note to ReportNote, which picks a sentence by the note's
 * finding. For a journal that is not applied, NotApplied adds the reason taken from SetAsideWhy.
 * Because wraps an optional reason in parentheses.
 */
#include "cli/rollback_report.h"

#include "cli/diagnostics.h"

namespace talvo {

namespace {

// An empty reason adds nothing, so a note without one reads as a plain sentence; a reason "denied"
// becomes " (denied)".
std::string Because(const std::string& reason) {
  return reason.empty() ? std::string() : " (" + reason + ")";
}

// Why a journal is not applied to res_file.
std::string NotApplied(const std::string& res_file, SetAsideWhy why) {
  switch (why) {
    case SetAsideWhy::OtherFile: return "was made for another file than " + res_file + " is now";
    case SetAsideWhy::OtherImport: return "does not match the frame " + res_file + " holds";
    case SetAsideWhy::OlderFormat:
      return "is of an older format that cannot show it belongs to " + res_file;
    case SetAsideWhy::OtherOwner:
      return "belongs to another user, or lies in another user's folder, so it cannot be "
             "trusted to be an import of yours";
    case SetAsideWhy::OthersMayWrite:
      return "may be written by other users, so it cannot be trusted to be an import of yours";
    case SetAsideWhy::FolderOpen:
      return "lies in a folder where other users may replace it, so it cannot be trusted to be "
             "an import of yours";
    case SetAsideWhy::NotApplicable: break;
  }
  // Reached for NotApplicable and for any value the switch does not name, so every why yields a
  // clause.
  return "cannot be applied to " + res_file;
}

void ReportNote(const std::string& res_file, const JournalNote& n) {
  switch (n.finding) {
    // A finished import's journal leaves the user nothing to do, so it gets no diagnostic.
    case JournalFinding::Finished: break;
    case JournalFinding::Restored:
      Diagnose(res_file + ": rolled back an interrupted import (journal restored)");
      break;
    case JournalFinding::SetAside:
      // A journal of another file is about the file that had this name when
      // its import was cut short (renamed or replaced since): that file's
      // frame is the one that may be torn, not this one's.
      Diagnose(n.journal + ": this journal " + NotApplied(res_file, n.why) +
               ", so the file was left as it is and the journal kept as " + n.set_aside +
               (n.why == SetAsideWhy::OtherFile
                    ? "; the file it was made for (renamed, moved or replaced since) may hold a "
                      "torn frame: find it and check its frame (restore it from a backup if it "
                      "is damaged), then delete the journal"
                    : "; check the frame (restore it from a backup if it is damaged), then "
                      "delete it"));
      break;
    // Unlike SetAside, the journal stays where it was found, so the user is told to move or delete
    // it by hand.
    case JournalFinding::CannotSetAside:
      Diagnose(n.journal + ": this journal " + NotApplied(res_file, n.why) +
               ", so the file was left as it is; it could not be moved aside" + Because(n.reason) +
               ": move or delete it once the frame is checked");
      break;
    // The import itself finished; only its journal is left, and its folder must be writable for
    // the journal to go.
    case JournalFinding::CannotRemove:
      Diagnose(n.journal + ": the journal of a finished import cannot be removed" +
               Because(n.reason) + "; delete it, its folder must be writable");
      break;
    // Something of another kind sits where the journal belongs; it is neither read nor moved.
    case JournalFinding::InTheWay:
      Diagnose(n.journal + ": is not a journal of this tool and was left alone; " +
               "move it away so that imports can keep their journal there");
      break;
    case JournalFinding::Unreadable:
      Diagnose(n.journal + ": cannot read the journal of an interrupted import" +
               Because(n.reason) + "; " + res_file + " is left alone until it can be read");
      break;
    // Named by res_file rather than the journal, since what failed is opening the resource file
    // for writing.
    case JournalFinding::NoWriteAccess:
      Diagnose(res_file +
               ": an interrupted import must be rolled back, and the file cannot be "
               "opened for writing" +
               Because(n.reason));
      break;
    // The journal is kept so that a later run can try the rollback again.
    case JournalFinding::Stuck:
      Diagnose(res_file + ": cannot roll back an interrupted import" + Because(n.reason) + "; " +
               n.journal + " is kept");
      break;
  }
}

}  // namespace

// Notes are reported in the order rollback holds them, one diagnostic per note except Finished
// ones.
void ReportRollback(const std::string& res_file, const OpenRolledBackResult& rollback) {
  for (const JournalNote& note : rollback.notes) ReportNote(res_file, note);
}

}  // namespace talvo
