// Helpers shared by the tests: scratch folders, whole files, and running the
// built executable as a user would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvo_test {

// A fresh folder in the system's temporary folder, removed with everything in
// it at destruction.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;  // ends without a folder separator
  std::string File(const std::string& name) const { return path + "/" + name; }
};

// Text as bytes, one for each char.
inline std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);
std::vector<uint8_t> ReadBytes(const std::string& path);  // empty when missing
std::string ReadText(const std::string& path);
bool Exists(const std::string& path);
// The names in a folder (a UTF-8 path), hidden ones included, sorted; throws
// std::filesystem::filesystem_error when the folder cannot be read, so that
// the test fails.
std::vector<std::string> FolderNames(const std::string& folder);
// The lines of text whose lines end in CR LF (as the tool's reports do),
// without their ends; a last line without one counts too.
std::vector<std::string> CrlfLines(const std::string& text);
// text as UTF-16 little- or big-endian bytes after their byte-order mark, as
// Notepad saves "Unicode" files.
std::string Utf16WithMark(const std::u16string& text, bool big_endian);

// One hand-made settings file in each encoding Notepad saves in (UTF-16 LE
// and BE, UTF-8 with a mark, code page 936), as it is before -p and after -p
// added Default=folder (an ASCII path) in that encoding, every byte before it
// kept.
struct EncodedSettingsEdit {
  std::string what;
  std::string before;
  std::string after;
};
std::vector<EncodedSettingsEdit> EncodedSettingsEdits(const std::string& folder);

struct RunResult {
  int exit_code = -1;  // 128 + the signal for a process a signal ended
  std::string out;
  std::string err;
  bool timed_out = false;  // RunWithin had to kill it
  long peak_kb = 0;        // the child's peak resident memory
};

// Runs exe with args (argument 1 onward), feeding stdin_text, in folder cwd
// (the current folder when empty), with extra "NAME=value" environment entries.
RunResult Run(const std::string& exe, const std::vector<std::string>& args,
              const std::string& stdin_text = "", const std::string& cwd = "",
              const std::vector<std::string>& env = {});
// The same, killing the child once it has run for seconds (timed_out then
// says so), so that a test of a hang ends either way.
RunResult RunWithin(double seconds, const std::string& exe, const std::vector<std::string>& args,
                    const std::string& stdin_text = "", const std::string& cwd = "",
                    const std::vector<std::string>& env = {});

// Starts exe with args in the background, its standard streams on /dev/null;
// returns its process id.
int Spawn(const std::string& exe, const std::vector<std::string>& args);
// Waits up to seconds for a process from Spawn; its exit code as in RunResult,
// or -1 after killing it when the time ran out.
int WaitFor(int pid, double seconds);

// True when err is exactly one diagnostic line: "talvofont: ", a message, LF.
bool IsOneDiagnostic(const std::string& err);
// True when every line of err is a diagnostic line (also for none).
bool AreDiagnostics(const std::string& err);

// Sets (or, with nullptr, removes) an environment variable of this process.
void SetEnv(const char* name, const char* value);

// SetEnv until the end of the scope, then the old state back.
struct EnvOverride {
  EnvOverride(const char* name, const char* value);
  ~EnvOverride();
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;
  std::string name;
  bool had = false;
  std::string old;
};

// Copies the built talvofont (talvofont.exe on Windows) into dir, with the
// built CodeTable folder beside it unless dir has one, and returns the copy's
// path, so that dir/TalvoFont.ini is its settings file.
std::string InstallTool(const std::string& dir);

// Path of the built executable and of the folder of built code tables.
std::string BuiltTool();
std::string BuiltCodeTables();

#ifdef _WIN32
// UTF-8 text (as the tool keeps names) in the form the wide-character calls
// take; throws std::runtime_error for text that is not UTF-8.
std::wstring Wide(const std::string& utf8);
#endif

}  // namespace talvo_test
