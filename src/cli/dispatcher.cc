#include "cli/dispatcher.h"

#include <cinttypes>
#include <cstdio>
#include <exception>
#include <string>

#include "base/errors.h"

#include "os/command_line.h"
#include "os/console.h"
#include "os/file_io.h"
#include "os/path_rules.h"

#include "settings/paths.h"
#include "settings/settings_file.h"

#include "cli/arguments.h"
#include "cli/branch_banner.h"
#include "cli/branch_check.h"
#include "cli/branch_import.h"
#include "cli/branch_make.h"
#include "cli/branch_read.h"
#include "cli/branch_write.h"
#include "cli/branch_zoom.h"
#include "cli/diagnostics.h"
#include "cli/exit_status.h"
#include "cli/journal_folder.h"
#include "cli/saves_folder.h"
#include "cli/user_code_pages.h"

namespace talvo {

namespace {

struct Command {
  const char* option;  // compared with the whole of argument 1; "" = no argument
  ExitStatus (*branch)(const Arguments&, const ToolPaths&, const Settings&);
};

// The dispatch order. Each option is tested on its own; at most one matches.
const Command kCommands[] = {
    {"-p", ImportPathBranch}, {"", NoArgumentBranch}, {"-v", BannerBranch},
    {"-r", ReadFontBranch},   {"-m", MakeFontBranch}, {"-z", ZoomBranch},
    {"-w", WriteFontBranch},  {"-h", HelpBranch},     {"-c", CheckFontBranch},
};

std::string BaseName(const std::string& path) { return path.substr(FolderPartLength(path)); }

// The report for an error no branch handles: kind, module and a code address,
// then the message with a closing full stop.
void ReportUncaught(const char* kind, const std::string& message) {
  ConsoleFlush();
  char address[16];
  auto code = reinterpret_cast<uintptr_t>(&RunTool);
  snprintf(address, sizeof address, "%08" PRIX32, static_cast<uint32_t>(code));
  std::string text = std::string("Exception ") + kind + " in module " + BaseName(ExecutablePath()) +
                     " at " + address + ".\r\n" + message;
  if (!message.empty() && message.back() != '.') text += '.';
  text += "\r\n\r\n";
  ErrorWrite(text);
}

// The commands that save a file: a run of one of them first puts back what
// an earlier run, killed while it wrote a file over in place, left cut.
bool Saves(const std::string& option) {
  return option == "-r" || option == "-m" || option == "-z" || option == "-p" || option == "-c";
}

ExitStatus Dispatch(const Arguments& args, const ToolPaths& paths, const Settings& settings) {
  const std::string& option = Argument(args, 1);
  for (const Command& command : kCommands) {
    if (option != command.option) continue;
    if (Saves(option)) RestoreInterruptedSaves(paths.saves_folder);
    return command.branch(args, paths, settings);
  }
  Diagnose("unknown option \"" + option + "\"; -h lists the commands");
  return ExitStatus::BadArguments;
}

}  // namespace

int RunTool(int argc, char** argv) {
  ExitStatus status = ExitStatus::Done;
  try {
    // The paths are fixed and the settings file is read once, here; every
    // branch gets full paths and looks the settings up in memory.
    ToolPaths paths = PathsOfExecutable(ExecutablePath());
    paths.journal_folder = UserJournalFolder();
    paths.saves_folder = SavesFolderBeside(paths.journal_folder);
    paths.wine_prefix = UserWinePrefix();
    paths.code_pages = UserCodePages();
    const Settings settings = LoadSettings(paths.settings_file, paths.code_pages);
    paths.media_folder = MediaFolderOf(settings);
    // Where the system keeps the raw line (Windows), it is cut here, so that
    // names in any script arrive whole whatever the system's code page.
    std::u16string raw_line;
    const Arguments args = RawCommandLine(raw_line) ? ArgumentsFromCommandLine(raw_line)
                                                    : ArgumentsFromArgv(argc, argv);
    status = Dispatch(args, paths, settings);
  } catch (const Error& e) {
    ReportUncaught(ErrorKindName(e.Kind()), e.what());
    return 1;
  } catch (const std::exception& e) {
    ReportUncaught(ErrorKindName(ErrorKind::Other), e.what());
    return 1;
  }
  ConsoleFlush();
  return ExitCodesWanted() ? static_cast<int>(status) : 0;
}

}  // namespace talvo
