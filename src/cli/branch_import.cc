/*
 * Handles -p. ImportInstallPath reads the install folder for the key given as argument 2 and
 * writes it to the settings file. This branch turns its outcome into a -p line on standard error,
 * an uncaught-error report, or both, then returns the exit status of that outcome. It runs without
 * RunBranchWithHandler.
 */
#include "cli/branch_import.h"

#include "base/errors.h"

#include "os/registry.h"

#include "settings/import_install_path.h"

#include "cli/diagnostics.h"

namespace talvo {

namespace {

// Called only for WriteFailed, so Written yields an empty string that is never shown; Busy and
// SaveFailed pass the writer's own reason through.
std::string WriteFailure(const SettingsWriteResult& write, const std::string& folder) {
  switch (write.outcome) {
    case SettingsWriteOutcome::NotStorable:
      return "the folder cannot be stored as one line in the file's encoding";
    case SettingsWriteOutcome::NotInCodePage:
      return "it is saved in the ANSI code page " + std::to_string(write.code_page) +
             ", which cannot hold the folder name \"" + folder +
             "\"; save it as UTF-8 or UTF-16 (Notepad: Save As, Encoding) and run -p again";
    case SettingsWriteOutcome::NotAFile: return "it is not a settings file that can be read whole";
    case SettingsWriteOutcome::Busy: return write.reason;
    case SettingsWriteOutcome::SaveFailed: return write.reason;
    case SettingsWriteOutcome::Written: break;
  }
  return std::string();
}

}  // namespace

// A registry value that is no text, and a settings file that cannot be
// written, end the run with the uncaught-error report (exit code 1).
ExitStatus ImportPathBranch(const Arguments& args, const ToolPaths& paths, const Settings&) {
  const InstallPathResult result =
      ImportInstallPath(paths.settings_file, Argument(args, 2), paths.wine_prefix, paths.code_pages,
                        paths.saves_folder);
  // The in-place note comes first and is printed whatever the outcome.
  if (result.write.in_place) DiagnoseSavedInPlace(paths.settings_file);
  // Appended to the NoValue and NotAFolder lines, whose message states that the Default entry was
  // emptied.
  const std::string emptied = "; Default in [Path] of " + paths.settings_file + " is now empty";
  switch (result.outcome) {
    case InstallPathOutcome::FolderWritten: break;
    case InstallPathOutcome::NoValue:
      Diagnose("-p: no installinfo value under HKEY_CURRENT_USER\\" + result.key_path + emptied);
      break;
    case InstallPathOutcome::NotAFolder:
      Diagnose("-p: \"" + MapDrivePath(result.stored, paths.wine_prefix) +
               "\" is not an existing folder" + emptied);
      break;
    case InstallPathOutcome::RegistryError:
      ReportUnhandled(ErrorKind::Registry, result.registry_message);
      break;
    case InstallPathOutcome::WriteFailed:
      // A write failure gets both the specific -p reason and the generic uncaught-error report.
      Diagnose("-p: cannot write " + paths.settings_file + ": " +
               WriteFailure(result.write, result.folder));
      ReportUnhandled(ErrorKind::IniFile, "Unable to write to " + paths.settings_file);
      break;
  }
  return ExitStatusOf(result.outcome);
}

}  // namespace talvo
