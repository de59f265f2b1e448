// What -r and -w say of the journals an earlier run left.
#pragma once

#include <string>

#include "resfile/patch_journal.h"

namespace talvo {

// A diagnostic for every journal found but one finished with; never fails.
void ReportRollback(const std::string& res_file, const OpenRolledBackResult& rollback);

}  // namespace talvo
