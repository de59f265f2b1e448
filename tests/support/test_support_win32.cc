// The helpers that make folders and run the built executable, for Windows:
// CreateProcessW with pipes. Paths and arguments are UTF-8 here, as in the
// tool, and reach the system as UTF-16.
#include "support/test_support.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <windows.h>

namespace talvo_test {

namespace fs = std::filesystem;

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int length = static_cast<int>(utf8.size());
  const int units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (units <= 0) throw std::runtime_error("not UTF-8: " + utf8);
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, &wide[0], units);
  return wide;
}

namespace {

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length = static_cast<int>(wide.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, &utf8[0], bytes, nullptr, nullptr);
  return utf8;
}

// Names that CMake wrote as POSIX paths ("/work/build/x.exe") name the same
// file on the current drive; the full form also works after a change of drive.
std::string FullPath(const std::string& path) {
  const std::wstring wide = Wide(path);
  wchar_t buf[MAX_PATH * 4];
  DWORD n = GetFullPathNameW(wide.c_str(), MAX_PATH * 4, buf, nullptr);
  return n == 0 || n >= MAX_PATH * 4 ? path : Utf8(std::wstring(buf, n));
}

// One argument as the tool cuts its command line again: quoted when it is
// empty or holds a separator; nothing escapes there, so an argument cannot
// hold a double quote.
std::string Quoted(const std::string& arg) {
  if (arg.find('"') != std::string::npos)
    throw std::runtime_error("an argument cannot hold a double quote: " + arg);
  bool plain = !arg.empty();
  for (char c : arg) {
    if (c >= 1 && c <= 32) plain = false;
  }
  return plain ? arg : "\"" + arg + "\"";
}

std::string NameOf(const std::string& entry) {
  std::string name = entry.substr(0, entry.find('=', 1));  // "=C:=C:\x" names start with '='
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// This process's environment with the entries of env put in or replaced.
std::wstring EnvironmentBlock(const std::vector<std::string>& env) {
  std::vector<std::string> entries;
  wchar_t* all = GetEnvironmentStringsW();
  for (const wchar_t* p = all; p != nullptr && *p != L'\0'; p += wcslen(p) + 1)
    entries.push_back(Utf8(p));
  if (all != nullptr) FreeEnvironmentStringsW(all);
  for (const std::string& e : env) {
    std::string name = NameOf(e);
    for (size_t i = 0; i < entries.size();) {
      if (NameOf(entries[i]) == name) entries.erase(entries.begin() + static_cast<ptrdiff_t>(i));
      else ++i;
    }
    entries.push_back(e);
  }
  std::wstring block;
  for (const std::string& e : entries) block += Wide(e) + L'\0';
  return block + L'\0';
}

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

// A pipe whose child end (the one named) is inherited and whose other end is not.
Pipe MakePipe(bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Pipe p;
  if (!CreatePipe(&p.read, &p.write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  SetHandleInformation(child_reads ? p.write : p.read, HANDLE_FLAG_INHERIT, 0);
  return p;
}

std::string Drain(HANDLE h) {
  std::string out;
  char buf[65536];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
  CloseHandle(h);
  return out;
}

}  // namespace

TempDir::TempDir() {
  wchar_t base[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, base);
  if (n == 0 || n > MAX_PATH) throw std::runtime_error("GetTempPath failed");
  static unsigned counter = 0;
  for (int tries = 0; tries < 1000; ++tries) {
    char name[64];
    snprintf(name, sizeof name, "talvo-test-%lx-%x", GetCurrentProcessId(), ++counter);
    std::string candidate = Utf8(std::wstring(base, n)) + name;
    if (CreateDirectoryW(Wide(candidate).c_str(), nullptr)) {
      path = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

namespace {

RunResult RunBounded(double seconds, const std::string& exe, const std::vector<std::string>& args,
                     const std::string& stdin_text, const std::string& cwd,
                     const std::vector<std::string>& env) {
  std::string command = Quoted(exe);
  for (const std::string& a : args) command += " " + Quoted(a);
  std::wstring environment = EnvironmentBlock(env);
  Pipe in = MakePipe(true), out = MakePipe(false), err = MakePipe(false);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in.read;
  start.hStdOutput = out.write;
  start.hStdError = err.write;
  PROCESS_INFORMATION process{};
  std::wstring line = Wide(command);
  line.push_back(L'\0');
  const std::wstring app = Wide(FullPath(exe));
  const std::wstring folder = Wide(cwd);
  BOOL started =
      CreateProcessW(app.c_str(), &line[0], nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                     &environment[0], cwd.empty() ? nullptr : folder.c_str(), &start, &process);
  CloseHandle(in.read);
  CloseHandle(out.write);
  CloseHandle(err.write);
  if (!started) {
    CloseHandle(in.write);
    CloseHandle(out.read);
    CloseHandle(err.read);
    throw std::runtime_error("CreateProcess failed for " + exe);
  }
  std::thread feeder([&] {
    size_t done = 0;
    while (done < stdin_text.size()) {
      DWORD n = 0;
      if (!WriteFile(in.write, stdin_text.data() + done,
                     static_cast<DWORD>(stdin_text.size() - done), &n, nullptr) ||
          n == 0)
        break;
      done += n;
    }
    CloseHandle(in.write);
  });
  RunResult result;
  // The watchdog ends the child once the time is up; its pipes then close and
  // the drains end.
  HANDLE stand_down = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread watchdog([&] {
    if (seconds <= 0) return;
    HANDLE waits[2] = {stand_down, process.hProcess};
    if (WaitForMultipleObjects(2, waits, FALSE, static_cast<DWORD>(seconds * 1000)) ==
        WAIT_TIMEOUT) {
      result.timed_out = true;
      TerminateProcess(process.hProcess, 1);
    }
  });
  std::thread errors([&] { result.err = Drain(err.read); });
  result.out = Drain(out.read);
  errors.join();
  feeder.join();
  WaitForSingleObject(process.hProcess, INFINITE);
  SetEvent(stand_down);
  watchdog.join();
  CloseHandle(stand_down);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  result.exit_code = static_cast<int>(code);
  return result;
}

}  // namespace

RunResult Run(const std::string& exe, const std::vector<std::string>& args,
              const std::string& stdin_text, const std::string& cwd,
              const std::vector<std::string>& env) {
  return RunBounded(0, exe, args, stdin_text, cwd, env);
}

RunResult RunWithin(double seconds, const std::string& exe, const std::vector<std::string>& args,
                    const std::string& stdin_text, const std::string& cwd,
                    const std::vector<std::string>& env) {
  return RunBounded(seconds, exe, args, stdin_text, cwd, env);
}

// The C library's copy of the environment, which getenv reads, and the
// system's, which child processes inherit, both change.
void SetEnv(const char* name, const char* value) { _putenv_s(name, value != nullptr ? value : ""); }

std::string BuiltTool() {
  static const std::string tool = FullPath(TALVO_EXE);
  return tool;
}

std::string BuiltCodeTables() {
  static const std::string tables = FullPath(TALVO_CODETABLE_DIR);
  return tables;
}

// No symbolic links (they need rights on Windows): the tables are copied.
std::string InstallTool(const std::string& dir) {
  std::string exe = dir + "\\talvofont.exe";
  fs::copy_file(fs::u8path(BuiltTool()), fs::u8path(exe), fs::copy_options::overwrite_existing);
  std::error_code ec;
  if (!fs::exists(fs::u8path(dir + "\\CodeTable"), ec))
    fs::copy(fs::u8path(BuiltCodeTables()), fs::u8path(dir + "\\CodeTable"),
             fs::copy_options::recursive);
  return exe;
}

}  // namespace talvo_test
