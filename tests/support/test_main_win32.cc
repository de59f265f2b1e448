// The tests' entry point on Windows: standard output in binary mode, so that
// the test list reads the same as on Linux (the C library's text mode would
// end every line in CR LF).
#include <stdio.h>

#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
