// What a save does with a named pipe in its target's place.
#include <string>
#include <vector>

#include <sys/stat.h>

#include "base/errors.h"

#include "image/raster_image.h"

#include "gtest/gtest.h"
#include "support/test_support.h"

namespace talvo {
namespace {

TEST(BmpSave, APipeIsNeverReplaced) {
  talvo_test::TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("x.bmp").c_str(), 0644), 0);
  RasterImage image;
  image.SetWidth(2);
  image.SetHeight(2);
  try {
    (void)image.SaveToFile(dir.File("x.bmp"));
    ADD_FAILURE() << "saved over a pipe";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::FileCreate);
  }
  struct stat st;
  ASSERT_EQ(lstat(dir.File("x.bmp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));  // the pipe is not replaced by a file
}

}  // namespace
}  // namespace talvo
