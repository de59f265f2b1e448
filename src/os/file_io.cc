// What files are on every system: a LockedFile is closed by its owner, and
// moves its descriptors with it.
#include "os/file_io.h"

namespace talvo {

LockedFile::~LockedFile() { CloseLocked(*this); }

LockedFile::LockedFile(LockedFile&& other) noexcept : fd(other.fd), guard(other.guard) {
  other.fd = -1;
  other.guard = -1;
}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
  if (this != &other) {
    CloseLocked(*this);
    fd = other.fd;
    guard = other.guard;
    other.fd = -1;
    other.guard = -1;
  }
  return *this;
}

}  // namespace talvo

namespace talvo {

std::string DescribeFailure(const FileResult& result) {
  if (result.outcome == FileOutcome::Busy) {
    const std::string waited = result.waited_ms >= 1000
                                   ? std::to_string(result.waited_ms / 1000) + " s"
                                   : std::to_string(result.waited_ms) + " ms";
    return "Another program holds it (this run waited " + waited +
           " for it to let go); close that program or let it finish, then run again";
  }
  if (result.outcome == FileOutcome::Done) return "Done";
  return result.reason.empty() ? "Failed" : result.reason;
}

}  // namespace talvo
