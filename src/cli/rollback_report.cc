#include "cli/rollback_report.h"

#include "cli/diagnostics.h"

namespace talvo {

void ReportRollback(const std::string& res_file, Rollback rollback) {
  const std::string journal = JournalPath(res_file);
  switch (rollback) {
    case Rollback::None: break;
    case Rollback::Restored:
      Diagnose(res_file + ": rolled back an interrupted import (journal restored)");
      break;
    case Rollback::NoWriteAccess:
      Diagnose(res_file +
               ": an interrupted import must be rolled back, and the file cannot be "
               "opened for writing");
      break;
    case Rollback::UnreadableJournal:
      Diagnose(journal + ": cannot read the journal of an interrupted import");
      break;
    case Rollback::Stuck:
      Diagnose(res_file + ": cannot roll back an interrupted import; " + journal + " is kept");
      break;
  }
}

}  // namespace talvo
