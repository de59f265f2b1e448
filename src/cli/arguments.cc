/*
 * Turns the program's command line, either argv or one raw UTF-16 line, into Arguments that hold
 * UTF-8 items. Arguments are counted from 1. CutCommandLine splits a raw line, and
 * ArgumentsFromCommandLine converts each piece to UTF-8 and drops the empty ones. Argument reads
 * an item by number, and ParseArgument parses it as an integer, naming the parameter in any error.
 */
#include "cli/arguments.h"

#include "base/errors.h"
#include "base/utf8.h"

#include "settings/parse_integer.h"

namespace talvo {

Arguments ArgumentsFromArgv(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    // Empty arguments do not count, so in prog -a "" 5 argument 2 is 5.
    if (argv[i][0] != '\0') args.items.emplace_back(argv[i]);
  }
  return args;
}

std::vector<std::u16string> CutCommandLine(std::u16string_view line) {
  const auto separator = [](char16_t c) { return c >= 1 && c <= 32; };
  std::vector<std::u16string> tokens;
  size_t at = 0;
  for (;;) {
    for (;;) {
      while (at < line.size() && separator(line[at])) ++at;
      // A "" pair before a token is skipped like a separator, so "" x gives the single token x.
      if (at + 1 < line.size() && line[at] == u'"' && line[at + 1] == u'"') {
        at += 2;
        continue;
      }
      break;
    }
    if (at >= line.size() || line[at] == u'\0') break;
    std::u16string token;
    bool quoted = false;
    for (; at < line.size() && line[at] != u'\0'; ++at) {
      const char16_t c = line[at];
      if (c == u'"') {
        // Quotes toggle and are dropped: a"b c"d gives ab cd, and an unclosed quote runs to the
        // line's end.
        quoted = !quoted;
      } else if (!quoted && separator(c)) {
        break;
      } else {
        token += c;
      }
    }
    tokens.push_back(std::move(token));
  }
  // The first token is the program name, quoted or not.
  if (!tokens.empty()) tokens.erase(tokens.begin());  // the program as typed
  return tokens;
}

Arguments ArgumentsFromCommandLine(std::u16string_view line) {
  Arguments args;
  for (const std::u16string& token : CutCommandLine(line)) {
    if (!token.empty()) args.items.push_back(Utf8FromUtf16(token));
  }
  return args;
}

const std::string& Argument(const Arguments& args, size_t n) {
  static const std::string empty;
  // Counting starts at 1; 0 or a number past the end returns the static empty text, which stays
  // valid for the caller.
  if (n == 0 || n > args.items.size()) return empty;
  return args.items[n - 1];
}

int32_t ParseArgument(const Arguments& args, size_t n, const char* name) {
  try {
    return ParseInteger(Argument(args, n));
  } catch (const Error& e) {
    // About keeps the caught error's kind and names it by name and position; name width and n 3
    // give the subject width (argument 3).
    throw About(std::string(name) + " (argument " + std::to_string(n) + ")", e);
  }
}

}  // namespace talvo
