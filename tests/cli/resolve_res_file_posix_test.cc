// Resource names by the Linux rules: '/' at the start, or a Windows drive path.
#include "cli/resolve_res_file.h"

#include <gtest/gtest.h>

#include "settings/paths.h"

namespace talvo {
namespace {

TEST(ResolveResFile, AbsoluteNamesStayOthersGoToTheMediaFolder) {
  SetPathsForTesting("/opt/t/", "/games/morv/media/");
  EXPECT_EQ(ResolveResFile("/data/font.res"), "/data/font.res");
  EXPECT_EQ(ResolveResFile("C:\\Game\\font.res"), "C:\\Game\\font.res");
  EXPECT_EQ(ResolveResFile("font.res"), "/games/morv/media/font.res");
  EXPECT_EQ(ResolveResFile("sub/font.res"), "/games/morv/media/sub/font.res");
  EXPECT_EQ(ResolveResFile("\\\\server\\share\\x.res"),
            "/games/morv/media/\\\\server\\share\\x.res");
  EXPECT_EQ(ResolveResFile("C:font.res"), "/games/morv/media/C:font.res");
  EXPECT_EQ(ResolveResFile("C:/Game/font.res"), "/games/morv/media/C:/Game/font.res");
  EXPECT_EQ(ResolveResFile(""), "/games/morv/media/");
  SetPathsForTesting("/opt/t/", "");
  EXPECT_EQ(ResolveResFile("font.res"), "font.res");
}

}  // namespace
}  // namespace talvo
