// The command line as the branches see it: argument n (1 = the option), the
// empty text past the last one. Empty arguments do not count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

struct Arguments {
  std::vector<std::string> items;  // items[0] is argument 1
};

// Drops argv[0] and every empty argument.
Arguments ArgumentsFromArgv(int argc, char** argv);

// Argument n counted from 1; the empty text when there is no such argument.
const std::string& Argument(const Arguments& args, size_t n);

// Argument n parsed by the integer syntax. Throws InvalidNumber naming the
// parameter (name) when it is not a number.
int32_t ParseArgument(const Arguments& args, size_t n, const char* name);

}  // namespace talvo
