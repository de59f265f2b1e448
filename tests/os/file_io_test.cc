// The update lock of a load-modify-save, as every system gives it: held from
// the load to the save, so that a second run waits for the first one's result.
#include "os/file_io.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace talvo {
namespace {

std::string ReadHeld(const LockedFile& file) {
  uint64_t size = 0;
  EXPECT_TRUE(FileSize(file, size));
  std::string text(static_cast<size_t>(size), '\0');
  EXPECT_TRUE(ReadAt(file, 0, &text[0], text.size()));
  return text;
}

TEST(FileIo, UpdateLockHeldFromTheLoadToTheSave) {
  talvo_test::TempDir dir;
  const std::string path = dir.File("sheet.bmp");
  talvo_test::WriteText(path, "old");
  LockedFile first;
  ASSERT_TRUE(LockForUpdate(path, 0, first));
  EXPECT_EQ(ReadHeld(first), "old");
  EndReading(first);
  LockedFile second;
  EXPECT_FALSE(LockForUpdate(path, 0, second));  // the first run is not done
  const std::string fresh = "new!";
  FileResult saved =
      SafeWriteFile(path, reinterpret_cast<const uint8_t*>(fresh.data()), fresh.size());
  ASSERT_TRUE(saved) << saved.reason;
  CloseLocked(first);
  ASSERT_TRUE(LockForUpdate(path, 0, second));
  EXPECT_EQ(ReadHeld(second), "new!");  // the second run works on the first one's result
  CloseLocked(second);
  EXPECT_FALSE(LockForUpdate(dir.File("missing.bmp"), 0, second));
}

}  // namespace
}  // namespace talvo
