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
