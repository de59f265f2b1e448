// What -r and -w say of an import that an earlier run left cut short.
#pragma once

#include <string>

#include "resfile/patch_journal.h"

namespace talvo {

// A diagnostic for every rollback but None; never fails.
void ReportRollback(const std::string& res_file, Rollback rollback);

}  // namespace talvo
