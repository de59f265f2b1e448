// The tool run as a hostile user would run it: named pipes where files are
// read or written, run-length bombs, two runs into one file at once, a kill
// in the middle of an import, a signal in the middle of a save, link loops,
// a source far wider than memory allows.
// Every run is bounded in time, so that a hang fails the test instead of
// holding it.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "resfile/res_builder.h"

#include "support/bmp_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using res_test::BuildResFile;
using res_test::BuiltFile;
using res_test::Frame;
using talvo_test::Bgr;
using talvo_test::BmpPixel;
using talvo_test::BmpSpec;
using talvo_test::Exists;
using talvo_test::MakeBmp;
using talvo_test::ReadBytes;
using talvo_test::RunResult;
using talvo_test::RunWithin;
using talvo_test::WriteBytes;

// Far above what any of these runs takes; a run that blocks never ends.
constexpr double kBound = 30;

const char kOk[] = "\b\b\b\b\b\b< OK >\r\n";
const char kFail[] = "\b\b\b\b\b\b<FAIL>\r\n";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

BmpSpec Solid(int width, int height, Bgr colour) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.bits = 24;
  s.pixels.assign(static_cast<size_t>(width) * height, colour);
  return s;
}

BmpSpec Gray8(int width, int height, uint8_t seed) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.bits = 8;
  for (int i = 0; i < 256; ++i)
    s.palette.push_back(
        {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
  s.indices.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < s.indices.size(); ++i) s.indices[i] = static_cast<uint8_t>(i * 7 + seed);
  return s;
}

// A run-length file declaring width x height pixels with nothing but an end
// of bitmap for data: a kilobyte (RLE8) or 120 bytes (RLE4) of file.
std::vector<uint8_t> RleBomb(int bits, int32_t width, int32_t height) {
  const uint32_t entries = 1u << bits;
  const uint32_t offset = 14 + 40 + 4 * entries;
  std::vector<uint8_t> f = {'B', 'M'};
  auto put = [&f](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(offset + 2, 4);
  put(0, 4);
  put(offset, 4);
  put(40, 4);
  put(static_cast<uint32_t>(width), 4);
  put(static_cast<uint32_t>(height), 4);
  put(1, 2);
  put(static_cast<uint32_t>(bits), 2);
  put(bits == 8 ? 1 : 2, 4);
  put(2, 4);
  put(0, 4);
  put(0, 4);
  put(0, 4);
  put(0, 4);
  for (uint32_t i = 0; i < entries; ++i) put(i * 0x010101u, 4);
  f.insert(f.end(), {0, 1});
  return f;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct Hostile : testing::Test {
  talvo_test::TempDir dir;
  std::string exe = talvo_test::InstallTool(dir.path);
  std::string res = dir.File("game.res");
  std::string font = dir.File("font.bmp");
  // Resource 1's second frame is 8-bit, 6 x 4.
  BuiltFile file =
      BuildResFile({{1, {Frame(4, 4, 24, 1)}}, {2, {Frame(5, 3, 8, 2), Frame(6, 4, 8, 3)}}});
  void SetUp() override {
    WriteBytes(res, file.bytes);
    WriteBytes(font, MakeBmp(Gray8(6, 4, 9)));
  }
  RunResult Tool(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return RunWithin(kBound, exe, args, "", dir.path, env);
  }
};

// ---- named pipes ----

struct PipeCase {
  const char* position;
  std::string pipe;               // made a named pipe first
  std::vector<std::string> args;  // "@" stands for the pipe
  std::vector<std::string> env;
};

TEST_F(Hostile, ANamedPipeInAnyPositionIsRefusedWithoutWaiting) {
  fs::create_directory(dir.File("prefix"));
  const std::vector<PipeCase> cases = {
      {"-w ResFile", "p.res", {"-w", "@", "font.bmp", "1", "2"}, {}},
      {"-w FontFile", "p.bmp", {"-w", "game.res", "@", "1", "2"}, {}},
      {"-r ResFile", "p.res", {"-r", "@", "out.bmp", "1", "2"}, {}},
      {"-r FontFile", "p.bmp", {"-r", "game.res", "@", "1", "2"}, {}},
      {"-z SrcFile", "p.bmp", {"-z", "@", "font.bmp", "0", "0", "2", "2", "0", "0", "2", "2"}, {}},
      {"-z DstFile", "p.bmp", {"-z", "font.bmp", "@", "0", "0", "2", "2", "0", "0", "2", "2"}, {}},
      {"-z /s DstFile", "p.bmp", {"-z", "font.bmp", "@", "3", "3", "/s"}, {}},
      {"-m FontFile", "p.bmp", {"-m", "gb2312.bin", "@", "0", "0", "S", "R", "16"}, {}},
      {"-m WordCodeFile",
       "CodeTable/p.bin",
       {"-m", "p.bin", "font.bmp", "0", "0", "S", "R", "16"},
       {}},
      {"settings file, -v", "TalvoFont.ini", {"-v"}, {}},
      {"settings file, -h", "TalvoFont.ini", {"-h"}, {}},
      {"settings file, -r", "TalvoFont.ini", {"-r", "game.res", "out.bmp", "1", "2"}, {}},
      {"registry file, -p",
       "prefix/user.reg",
       {"-p", "Game"},
       {"WINEPREFIX=" + dir.File("prefix")}},
  };
  for (const PipeCase& c : cases) {
    if (c.pipe.rfind("CodeTable/", 0) == 0) {  // a folder of its own, not the built tables
      fs::remove(dir.File("CodeTable"));
      fs::create_directory(dir.File("CodeTable"));
    }
    const std::string pipe = dir.File(c.pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << c.position;
    std::vector<std::string> args = c.args;
    std::replace(args.begin(), args.end(), std::string("@"), pipe);
    RunResult r = Tool(args, c.env);
    EXPECT_FALSE(r.timed_out) << c.position;
    EXPECT_EQ(r.exit_code, 0) << c.position;
    struct stat st;
    EXPECT_TRUE(lstat(pipe.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << c.position << " replaced";
    fs::remove(pipe);
  }
  EXPECT_EQ(ReadBytes(res), file.bytes);
}

// ---- run-length bombs ----

TEST_F(Hostile, RunLengthBombsAreRefusedInLittleMemory) {
  // Far below the gigabytes the bombs would take; the tool itself needs a few MB.
  constexpr long kPeakBoundKb = 48 * 1024;
  WriteBytes(dir.File("bomb8.bmp"), RleBomb(8, 32768, 32768));
  WriteBytes(dir.File("bomb4.bmp"), RleBomb(4, 32768, 32768));
  ASSERT_EQ(ReadBytes(dir.File("bomb8.bmp")).size(), 1080u);
  ASSERT_EQ(ReadBytes(dir.File("bomb4.bmp")).size(), 120u);
  for (const std::string bomb : {"bomb8.bmp", "bomb4.bmp"}) {
    WriteBytes(dir.File("dst.bmp"), ReadBytes(dir.File(bomb)));
    const std::vector<std::vector<std::string>> runs = {
        {"-z", bomb, "out.bmp", "10", "10", "/s"},
        {"-z", "font.bmp", "dst.bmp", "0", "0", "2", "2", "0", "0", "2", "2"},
        {"-w", "game.res", bomb, "1", "2"},
    };
    for (const auto& args : runs) {
      RunResult r = Tool(args);
      EXPECT_FALSE(r.timed_out) << bomb << " " << args[0] << " " << args[2];
      EXPECT_LT(r.peak_kb, kPeakBoundKb) << bomb << " " << args[0] << " " << args[2];
      EXPECT_TRUE(EndsWith(r.out, std::string(kFail) + "\r\n") ||
                  EndsWith(r.out, "Parameter error.\r\n\r\n"))
          << r.out;
    }
  }
  EXPECT_FALSE(Exists(dir.File("out.bmp")));
  EXPECT_EQ(ReadBytes(res), file.bytes);
}

// ---- two copies into one target ----

TEST_F(Hostile, TwoRectangleCopiesIntoOneFileAtOnceAreBothKept) {
  // Large enough that a load and a save take a while, so the runs overlap.
  const int side = 1500;
  WriteBytes(dir.File("red.bmp"), MakeBmp(Solid(2, 2, {0, 0, 255})));
  WriteBytes(dir.File("blue.bmp"), MakeBmp(Solid(2, 2, {255, 0, 0})));
  for (int round = 0; round < 4; ++round) {
    WriteBytes(dir.File("dst.bmp"), MakeBmp(Solid(side, side, {255, 255, 255})));
    auto red = std::async(std::launch::async, [&] {
      return Tool({"-z", "red.bmp", "dst.bmp", "0", "0", "10", "10", "0", "0", "2", "2"});
    });
    auto blue = std::async(std::launch::async, [&] {
      return Tool({"-z", "blue.bmp", "dst.bmp", "20", "20", "10", "10", "0", "0", "2", "2"});
    });
    RunResult r = red.get(), b = blue.get();
    ASSERT_FALSE(r.timed_out || b.timed_out);
    const std::vector<uint8_t> out = ReadBytes(dir.File("dst.bmp"));
    // Each run that says it copied its rectangle finds it in the result.
    for (const auto& [run, x, colour] :
         {std::tuple{&r, 5, Bgr{0, 0, 255}}, std::tuple{&b, 25, Bgr{255, 0, 0}}}) {
      ASSERT_TRUE(EndsWith(run->out, std::string(kOk) + "\r\n") ||
                  EndsWith(run->out, std::string(kFail) + "\r\n"));
      if (EndsWith(run->out, std::string(kOk) + "\r\n")) {
        EXPECT_TRUE(BmpPixel(out, x, x) == colour) << "round " << round << " x " << x;
      }
    }
    EXPECT_EQ(Names(dir.path).size(), 7u);  // nothing left beside the files
  }
}

// -m loads, draws into and saves its sheet under the same lock: a run that
// waits while another saves works on that run's result.
TEST_F(Hostile, ASheetReplacedWhileMakeWaitsIsTheOneDrawnInto) {
  fs::remove(dir.File("CodeTable"));
  fs::create_directory(dir.File("CodeTable"));
  WriteBytes(dir.File("CodeTable/one.bin"), {0xB0, 0xA1});
  const std::string sheet = dir.File("sheet.bmp");
  BmpSpec gray = Gray8(64, 16, 0);
  std::fill(gray.indices.begin(), gray.indices.end(), 0);
  WriteBytes(sheet, MakeBmp(gray));
  // Another run, between its load and its save (not inherited by the tool).
  int held = open(sheet.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  auto make = std::async(std::launch::async, [&] {
    return Tool({"-m", "one.bin", "sheet.bmp", "0", "0", "S", "S", "16"}, {"TALVOFONT_ACP=936"});
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::fill(gray.indices.begin(), gray.indices.end(), 200);
  WriteBytes(dir.File("other.bmp"), MakeBmp(gray));
  ASSERT_EQ(rename(dir.File("other.bmp").c_str(), sheet.c_str()), 0);  // its save
  close(held);
  RunResult r = make.get();
  EXPECT_FALSE(r.timed_out);
  EXPECT_TRUE(EndsWith(r.out, "100 %\r\n\r\n")) << r.out;
  // Drawn into the saved sheet: away from the first cell its gray is kept.
  EXPECT_GT(BmpPixel(ReadBytes(sheet), 40, 8).g, 150);  // 200 through the 8-bit round trip, not 0
}

// ---- the import cut short ----

struct CutImport : Hostile {
  static constexpr int kSide = 1024;
  // Resource 1's second frame is 8-bit, kSide x kSide.
  BuiltFile big = BuildResFile(
      {{1, {Frame(4, 4, 24, 1)}}, {2, {Frame(5, 3, 8, 2), Frame(kSide, kSide, 8, 3)}}});
  std::string journal = res + "-journal";
  size_t Rows() const { return big.frames[1][1] + 8; }
  size_t Length() const { return size_t{kSide} * kSide + 1024; }
  std::vector<uint8_t> Region(const std::vector<uint8_t>& bytes) const {
    return std::vector<uint8_t>(bytes.begin() + Rows(), bytes.begin() + Rows() + Length());
  }
  void SetUp() override {
    WriteBytes(res, big.bytes);
    WriteBytes(font, MakeBmp(Gray8(kSide, kSide, 77)));
  }
};

// The file as a kill during the patch leaves it, journal and all, built here
// byte by byte: the journal's layout is what a crashed run wrote.
std::vector<uint8_t> HandMadeJournal(uint64_t file_size, uint64_t offset,
                                     const std::vector<uint8_t>& old_bytes) {
  std::vector<uint8_t> j = {'T', 'V', 'F', 'J', 'R', 'N', 'L', '1'};
  auto put = [&j](uint64_t v) {
    for (int i = 0; i < 8; ++i) j.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(file_size);
  put(offset);
  put(old_bytes.size());
  // FNV-1a over 8-byte little-endian words: the header so far, then the data
  // (a tail shorter than a word byte by byte), then the length.
  const uint64_t prime = 0x100000001b3ULL;
  uint64_t h = 0xcbf29ce484222325ULL;
  auto word_at = [](const uint8_t* p) {
    uint64_t w = 0;
    for (int i = 0; i < 8; ++i) w |= uint64_t{p[i]} << (8 * i);
    return w;
  };
  for (size_t i = 0; i < 32; i += 8) h = (h ^ word_at(j.data() + i)) * prime;
  size_t i = 0;
  for (; old_bytes.size() - i >= 8; i += 8) h = (h ^ word_at(old_bytes.data() + i)) * prime;
  for (; i < old_bytes.size(); ++i) h = (h ^ old_bytes[i]) * prime;
  h = (h ^ old_bytes.size()) * prime;
  put(h);
  j.insert(j.end(), old_bytes.begin(), old_bytes.end());
  return j;
}

TEST_F(CutImport, TheNextReadOrWriteRollsTheFrameWhollyBack) {
  const std::vector<uint8_t> old_region = Region(big.bytes);
  // The frame half new, as the import had written it when it was killed.
  std::vector<uint8_t> torn = big.bytes;
  for (size_t i = 0; i < Length() / 2; ++i) torn[Rows() + i] = static_cast<uint8_t>(i * 7 + 77);
  const std::string said =
      "talvofont: " + res + ": rolled back an interrupted import (journal restored)\n";

  WriteBytes(res, torn);
  WriteBytes(journal, HandMadeJournal(big.bytes.size(), Rows(), old_region));
  RunResult r = Tool({"-r", res, "out.bmp", "1", "2"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  EXPECT_EQ(r.err, said);
  EXPECT_EQ(ReadBytes(res), big.bytes);
  EXPECT_FALSE(Exists(journal));
  // What -r exported is the old frame exactly.
  const std::vector<uint8_t> out = ReadBytes(dir.File("out.bmp"));
  const auto& rows = Frame(kSide, kSide, 8, 3).rows;
  for (int y : {0, kSide / 2, kSide - 1})
    for (int x : {0, 1, kSide - 1})
      EXPECT_EQ(BmpPixel(out, x, y).g, rows[static_cast<size_t>(y) * kSide + x]) << x << "," << y;

  // -w rolls back first too, then writes its own frame whole.
  WriteBytes(res, torn);
  WriteBytes(journal, HandMadeJournal(big.bytes.size(), Rows(), old_region));
  r = Tool({"-w", res, font, "1", "2"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  EXPECT_EQ(r.err, said);
  EXPECT_FALSE(Exists(journal));
  const std::vector<uint8_t> after = ReadBytes(res);
  const BmpSpec image = Gray8(kSide, kSide, 77);
  for (int y : {0, kSide / 2, kSide - 1})
    EXPECT_EQ(after[Rows() + static_cast<size_t>(y) * kSide + 5], image.indices[y * kSide + 5]);
}

// A real kill at the moment the journal appears (the import is then writing
// it or patching the file): whatever the moment, the next -r finds the frame
// wholly old or wholly new.
TEST_F(CutImport, AKillDuringTheImportNeverLeavesAMixedFrame) {
  const std::vector<uint8_t> old_region = Region(big.bytes);
  std::vector<uint8_t> new_region;
  {
    RunResult r = Tool({"-w", res, font, "1", "2"});
    ASSERT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n"));
    new_region = Region(ReadBytes(res));
    ASSERT_NE(new_region, old_region);
  }
  for (int round = 0; round < 5; ++round) {
    WriteBytes(res, big.bytes);
    int pid = talvo_test::Spawn(exe, {"-w", res, font, "1", "2"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Exists(journal) && std::chrono::steady_clock::now() < deadline && kill(pid, 0) == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGKILL);  // a run that already ended is a zombie until waited for
    EXPECT_NE(talvo_test::WaitFor(pid, kBound), -1);
    RunResult r = Tool({"-r", res, "out.bmp", "1", "2"});
    EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n"));
    const std::vector<uint8_t> region = Region(ReadBytes(res));
    EXPECT_TRUE(region == old_region || region == new_region) << "round " << round;
    EXPECT_FALSE(Exists(journal));
  }
}

// ---- a signal during a save ----

TEST_F(Hostile, ASignalDuringASaveLeavesNoTemporaryFile) {
  WriteBytes(dir.File("src.bmp"), MakeBmp(Solid(4, 4, {10, 20, 30})));
  const std::vector<std::string> before = Names(dir.path);
  for (int sig : {SIGTERM, SIGINT}) {
    fs::remove(dir.File("big.bmp"));
    // A large image takes a while to write and sync: time to catch it there.
    int pid = talvo_test::Spawn(
        exe, {"-z", dir.File("src.bmp"), dir.File("big.bmp"), "4000", "3000", "/s"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < deadline) {
      for (const std::string& name : Names(dir.path)) seen = seen || name[0] == '.';
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, sig);
    const int code = talvo_test::WaitFor(pid, kBound);
    EXPECT_TRUE(seen) << sig;
    EXPECT_NE(code, -1) << sig;
    if (seen) {
      EXPECT_EQ(code, 128 + sig);  // ended as the signal ends it
    }
    std::vector<std::string> left = Names(dir.path);
    left.erase(std::remove(left.begin(), left.end(), "big.bmp"), left.end());
    EXPECT_EQ(left, before) << sig;
  }
}

// ---- memory ----

// Runs the tool in folder with its address space capped at limit_bytes (set
// in the child before exec) and an alarm that ends it after kBound seconds.
RunResult RunCapped(const std::string& exe, const std::vector<std::string>& args,
                    const std::string& folder, rlim_t limit_bytes) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const struct rlimit cap = {limit_bytes, limit_bytes};
    if (setrlimit(RLIMIT_AS, &cap) != 0 || chdir(folder.c_str()) != 0) _exit(126);
    alarm(static_cast<unsigned>(kBound));
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  // The tool writes a few lines: read all of stdout, then all of stderr.
  RunResult r;
  char buffer[4096];
  for (auto [fd, text] : {std::pair{out[0], &r.out}, std::pair{err[0], &r.err}}) {
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, static_cast<size_t>(n));
    close(fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.timed_out = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
  return r;
}

// A 1-bit BMP 2^29 pixels wide and one row high, all index 0 (black): 64 MB
// of pixels, stored as a sparse file.
void WriteWideOneBitBmp(const std::string& path) {
  const uint32_t width = 1u << 29, stride = width / 8, offset = 14 + 40 + 8;
  std::vector<uint8_t> f = {'B', 'M'};
  auto put = [&f](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  for (uint32_t v : {offset + stride, 0u, offset, 40u, width, 1u}) put(v, 4);
  put(1, 2);  // planes
  put(1, 2);  // bits
  for (uint32_t v : {0u, stride, 0u, 0u, 2u, 0u}) put(v, 4);
  for (uint32_t v : {0x000000u, 0xFFFFFFu}) put(v, 4);  // black, white
  WriteBytes(path, f);
  ASSERT_EQ(truncate(path.c_str(), offset + stride), 0);
}

TEST_F(Hostile, AWideSourceUnderAMemoryCapIsCopiedOrFailsNeverAFalseOk) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space cap";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space cap";
#endif
#endif
  constexpr rlim_t kCap = rlim_t{1500}
                          << 20;  // far below the 2 GB one source line of colours takes
  WriteWideOneBitBmp(dir.File("wide.bmp"));
  const std::vector<uint8_t> white = MakeBmp(Solid(16, 16, {255, 255, 255}));

  // A small rectangle of it reads only its own columns: drawn, and OK.
  WriteBytes(dir.File("dst.bmp"), white);
  RunResult r = RunCapped(
      exe, {"-z", "wide.bmp", "dst.bmp", "0", "0", "8", "8", "0", "0", "8", "1"}, dir.path, kCap);
  ASSERT_FALSE(r.timed_out);
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out << r.err;
  // Saved at 1 bit with the source's black and white: black in the
  // rectangle's 8 x 8 pixels at the top left, white everywhere else.
  const std::vector<uint8_t> out = ReadBytes(dir.File("dst.bmp"));
  ASSERT_EQ(talvo_test::BmpField16(out, 28), 1);
  const size_t pixels = static_cast<size_t>(talvo_test::BmpField32(out, 10));
  ASSERT_EQ(out.size(), pixels + 16 * 4);
  for (int y = 0; y < 16; ++y) {
    const uint8_t* row = out.data() + pixels + static_cast<size_t>(15 - y) * 4;
    EXPECT_EQ(row[0], y < 8 ? 0x00 : 0xFF) << "row " << y;
    EXPECT_EQ(row[1], 0xFF) << "row " << y;
  }

  // The whole width shrunk into the rectangle needs more than the cap: FAIL,
  // a reason, and the target as it was.
  WriteBytes(dir.File("dst.bmp"), white);
  r = RunCapped(exe, {"-z", "wide.bmp", "dst.bmp", "0", "0", "8", "8", "0", "0", "536870912", "1"},
                dir.path, kCap);
  ASSERT_FALSE(r.timed_out);
  EXPECT_TRUE(EndsWith(r.out, std::string(kFail) + "\r\n")) << r.out;
  EXPECT_TRUE(talvo_test::IsOneDiagnostic(r.err)) << r.err;
  EXPECT_NE(r.err.find("memory"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(dir.File("dst.bmp")), white);
}

// ---- links and names ----

TEST_F(Hostile, ALinkLoopIsNoFileToSave) {
  fs::create_symlink("loop-b.bmp", dir.File("loop-a.bmp"));
  fs::create_symlink("loop-a.bmp", dir.File("loop-b.bmp"));
  RunResult r = Tool({"-z", "font.bmp", "loop-a.bmp", "3", "3", "/s"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kFail) + "\r\n")) << r.out;
  r = Tool({"-z", "font.bmp", "loop-a.bmp", "0", "0", "2", "2", "0", "0", "2", "2"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kFail) + "\r\n")) << r.out;
  r = Tool({"-r", res, "loop-a.bmp", "1", "2"});
  EXPECT_TRUE(EndsWith(r.out, "Parameter error.\r\n\r\n")) << r.out;
  EXPECT_TRUE(fs::is_symlink(dir.File("loop-a.bmp")) && fs::is_symlink(dir.File("loop-b.bmp")));
}

TEST_F(Hostile, AFileNameAsLongAsANameMayBeSaves) {
  const std::string name = std::string(246, 'f') + ".bmp";  // 250 bytes
  RunResult r = Tool({"-z", "font.bmp", name, "3", "3", "/s"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  r = Tool({"-z", "font.bmp", name, "0", "0", "2", "2", "0", "0", "2", "2"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  EXPECT_EQ(talvo_test::BmpField32(ReadBytes(dir.File(name)), 18), 3);
}

}  // namespace
