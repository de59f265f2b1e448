#include "cli/arguments.h"

#include "base/errors.h"

#include "settings/parse_integer.h"

namespace talvo {

Arguments ArgumentsFromArgv(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '\0') args.items.emplace_back(argv[i]);
  }
  return args;
}

const std::string& Argument(const Arguments& args, size_t n) {
  static const std::string empty;
  if (n == 0 || n > args.items.size()) return empty;
  return args.items[n - 1];
}

int32_t ParseArgument(const Arguments& args, size_t n, const char* name) {
  try {
    return ParseInteger(Argument(args, n));
  } catch (const Error& e) {
    throw Error(e.Kind(), std::string(name) + " (argument " + std::to_string(n) + "): " + e.what());
  }
}

}  // namespace talvo
