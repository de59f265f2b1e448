#include "cli/dispatcher.h"

#include <exception>
#include <string>

#include "base/errors.h"

#include "os/command_line.h"
#include "os/console.h"
#include "os/file_io.h"

#include "settings/paths.h"
#include "settings/settings_file.h"

#include "cli/arguments.h"
#include "cli/branch_banner.h"
#include "cli/branch_check.h"
#include "cli/branch_import.h"
#include "cli/branch_make.h"
#include "cli/branch_read.h"
#include "cli/branch_translate.h"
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
    {"-t", TranslateBranch},
};

// The commands that save a file: a run of one of them first puts back what
// an earlier run, killed while it wrote a file over in place, left cut.
bool Saves(const std::string& option) {
  return option == "-r" || option == "-m" || option == "-z" || option == "-p" || option == "-c" ||
         option == "-t";
}

ExitStatus Dispatch(const Arguments& args, const ToolPaths& paths, const Settings& settings) {
  const std::string& option = Argument(args, 1);
  for (const Command& command : kCommands) {
    if (option != command.option) continue;
    if (Saves(option)) RestoreInterruptedSaves(paths.saves_folder);
    return command.branch(args, paths, settings);
  }
  Diagnose("unknown option \"" + option + "\"; -h lists the commands");
  return ExitStatusOf(CommandLineFault::UnknownOption);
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
    ReportUnhandled(e.Kind(), e.what());
    status = ExitStatus::Unhandled;
  } catch (const std::exception& e) {
    ReportUnhandled(ErrorKind::Other, e.what());
    status = ExitStatus::Unhandled;
  }
  ConsoleFlush();
  return ProcessExitCode(status, ExitCodesWanted());
}

}  // namespace talvo
