// The command line as the branches see it: argument n (1 = the option), the
// empty text past the last one. Empty arguments do not count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

struct Arguments {
  std::vector<std::string> items;  // items[0] is argument 1
};

// Drops argv[0] and every empty argument.
Arguments ArgumentsFromArgv(int argc, char** argv);

// Cuts a raw command line (program name first) into its arguments, the
// program name dropped. Characters 1 to 32 separate arguments; a pair of
// double quotes at the start of an argument is skipped with the separators;
// a double quote opens a stretch, up to the next one or the line's end, in
// which separators belong to the argument; quotes are dropped and nothing
// escapes (a backslash is an ordinary character). Never fails.
std::vector<std::u16string> CutCommandLine(std::u16string_view line);

// The arguments of a raw command line, each in UTF-8, empty ones dropped.
Arguments ArgumentsFromCommandLine(std::u16string_view line);

// Argument n counted from 1; the empty text when there is no such argument.
const std::string& Argument(const Arguments& args, size_t n);

// Argument n parsed by the integer syntax. Throws InvalidNumber naming the
// parameter (name) when it is not a number.
int32_t ParseArgument(const Arguments& args, size_t n, const char* name);

}  // namespace talvo
