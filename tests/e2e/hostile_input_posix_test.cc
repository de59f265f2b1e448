// The tool run as a hostile user would run it: named pipes where files are
// read or written, run-length bombs, two runs into one file at once, a kill
// in the middle of an import, a signal in the middle of a save, link loops,
// a source far wider than memory allows.
// Every run is bounded in time, so that a hang fails the test instead of
// holding it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <linux/fs.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "os/file_io.h"

#include "support/bmp_fixture.h"
#include "support/file_limit_posix.h"
#include "support/installed_tool.h"
#include "support/res_builder.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using res_test::BuildResFile;
using res_test::BuiltFile;
using res_test::Frame;
using talvo_test::AreDiagnostics;
using talvo_test::Bgr;
using talvo_test::BmpPixel;
using talvo_test::BmpSpec;
using talvo_test::Exists;
using talvo_test::FolderNames;
using talvo_test::InChildWithSmallFileLimit;
using talvo_test::MakeBmp;
using talvo_test::ReadBytes;
using talvo_test::RunResult;
using talvo_test::RunWithin;
using talvo_test::WriteBytes;
using talvo_test::WriteText;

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
  BmpSpec s = talvo_test::GrayRampBmp(width, height);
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

struct Hostile : talvo_test::InstalledTool {
  std::string res = dir.File("game.res");
  std::string font = dir.File("font.bmp");
  // Resource 1's second frame is 8-bit, 6 x 4.
  BuiltFile file =
      BuildResFile({{1, {Frame(4, 4, 24, 1)}}, {2, {Frame(5, 3, 8, 2), Frame(6, 4, 8, 3)}}});
  void SetUp() override {
    WriteBytes(res, file.bytes);
    WriteBytes(font, MakeBmp(Gray8(6, 4, 9)));
  }
  // The user's state folder is the test's own.
  RunResult Tool(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    env.push_back("XDG_STATE_HOME=" + dir.File("state"));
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
    EXPECT_EQ(FolderNames(dir.path).size(), 7u);  // nothing left beside the files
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

// FNV-1a over 8-byte little-endian words of header (whole words only), then
// of data (a tail shorter than a word byte by byte), then the data's length.
uint64_t Fnv(const std::vector<uint8_t>& header, const std::vector<uint8_t>& data) {
  const uint64_t prime = 0x100000001b3ULL;
  uint64_t h = 0xcbf29ce484222325ULL;
  auto word_at = [](const uint8_t* p) {
    uint64_t w = 0;
    for (int i = 0; i < 8; ++i) w |= uint64_t{p[i]} << (8 * i);
    return w;
  };
  for (size_t i = 0; i + 8 <= header.size(); i += 8) h = (h ^ word_at(header.data() + i)) * prime;
  size_t i = 0;
  for (; data.size() - i >= 8; i += 8) h = (h ^ word_at(data.data() + i)) * prime;
  for (; i < data.size(); ++i) h = (h ^ data[i]) * prime;
  return (h ^ data.size()) * prime;
}

void PutU64(std::vector<uint8_t>& j, uint64_t v) {
  for (int i = 0; i < 8; ++i) j.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The journal a run killed during the patch of res leaves, built here byte
// by byte: its layout is what a crashed run wrote. It names res's device and
// inode as they are now.
std::vector<uint8_t> HandMadeJournal(const std::string& res, uint64_t file_size, uint64_t offset,
                                     const std::vector<uint8_t>& old_bytes,
                                     const std::vector<uint8_t>& new_bytes) {
  struct stat st;
  EXPECT_EQ(stat(res.c_str(), &st), 0);
  std::vector<uint8_t> j = {'T', 'V', 'F', 'J', 'R', 'N', 'L', '2'};
  PutU64(j, file_size);
  PutU64(j, offset);
  PutU64(j, old_bytes.size());
  PutU64(j, static_cast<uint64_t>(st.st_dev));
  PutU64(j, static_cast<uint64_t>(st.st_ino));
  PutU64(j, Fnv({}, new_bytes));
  std::vector<uint8_t> both = old_bytes;
  both.insert(both.end(), new_bytes.begin(), new_bytes.end());
  PutU64(j, Fnv(j, both));
  j.insert(j.end(), both.begin(), both.end());
  return j;
}

// The first journal format, which a run before the identity check left:
// magic, file size, offset, length, checksum, old bytes.
std::vector<uint8_t> OlderJournal(uint64_t file_size, uint64_t offset,
                                  const std::vector<uint8_t>& old_bytes) {
  std::vector<uint8_t> j = {'T', 'V', 'F', 'J', 'R', 'N', 'L', '1'};
  PutU64(j, file_size);
  PutU64(j, offset);
  PutU64(j, old_bytes.size());
  PutU64(j, Fnv(j, old_bytes));
  j.insert(j.end(), old_bytes.begin(), old_bytes.end());
  return j;
}

TEST_F(CutImport, TheNextReadOrWriteRollsTheFrameWhollyBack) {
  const std::vector<uint8_t> old_region = Region(big.bytes);
  // The frame half new, as the import had written it when it was killed.
  std::vector<uint8_t> new_region(Length());
  for (size_t i = 0; i < Length(); ++i) new_region[i] = static_cast<uint8_t>(i * 7 + 77);
  std::vector<uint8_t> torn = big.bytes;
  std::copy(new_region.begin(), new_region.begin() + static_cast<long>(Length() / 2),
            torn.begin() + static_cast<long>(Rows()));
  const std::string said =
      "talvofont: " + res + ": rolled back an interrupted import (journal restored)\n";

  WriteBytes(res, torn);
  WriteBytes(journal, HandMadeJournal(res, big.bytes.size(), Rows(), old_region, new_region));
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
  WriteBytes(journal, HandMadeJournal(res, big.bytes.size(), Rows(), old_region, new_region));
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

// ---- journals that are not this file's or this import's ----

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A stale journal beside a file it was not made for: a backup restored over
// the file, an unrelated file of the same size at its name, the same file
// imported since through a hard link, a journal of the older format. No byte
// of the file changes; the journal is kept aside and standard error says so.
TEST_F(CutImport, AStaleJournalIsSetAsideAndNeverApplied) {
  const std::vector<uint8_t> old_region = Region(big.bytes);
  std::vector<uint8_t> new_region(Length(), 0x33);
  std::vector<uint8_t> torn = big.bytes;
  std::fill(torn.begin() + static_cast<long>(Rows()),
            torn.begin() + static_cast<long>(Rows() + 100), 0x33);
  struct Case {
    const char* name;
    const char* option;
    bool other_file;                // res is no longer the file the journal was made for
    std::function<void()> arrange;  // leaves res as it then is, the journal beside it
  };
  const std::string backup = dir.File("backup.res");
  const Case cases[] = {
      {"a restored backup", "-r", true,
       [&] {
         WriteBytes(res, torn);
         WriteBytes(journal,
                    HandMadeJournal(res, big.bytes.size(), Rows(), old_region, new_region));
         std::vector<uint8_t> older = big.bytes;  // the backup holds a frame of its own
         older[Rows() + 500] ^= 0xFF;
         WriteBytes(backup, older);
         ASSERT_EQ(rename(backup.c_str(), res.c_str()), 0);
       }},
      {"an unrelated file of the same size", "-w", true,
       [&] {
         WriteBytes(res, torn);
         WriteBytes(journal,
                    HandMadeJournal(res, big.bytes.size(), Rows(), old_region, new_region));
         WriteBytes(backup, std::vector<uint8_t>(big.bytes.size(), 0xAB));
         ASSERT_EQ(rename(backup.c_str(), res.c_str()), 0);
       }},
      {"an import through a hard link since", "-r", false,
       [&] {
         WriteBytes(res, torn);
         WriteBytes(journal,
                    HandMadeJournal(res, big.bytes.size(), Rows(), old_region, new_region));
         fs::remove(dir.File("other.res"));
         fs::create_hard_link(res, dir.File("other.res"));
         RunResult w = Tool({"-w", dir.File("other.res"), font, "1", "2"});
         ASSERT_TRUE(EndsWith(w.out, std::string(kOk) + "\r\n")) << w.out << w.err;
       }},
      {"the older format", "-r", false,
       [&] {
         WriteBytes(res, torn);
         WriteBytes(journal, OlderJournal(big.bytes.size(), Rows(), old_region));
       }},
  };
  for (const Case& c : cases) {
    fs::remove(journal + ".orphaned");
    c.arrange();
    const std::vector<uint8_t> before = ReadBytes(res);
    const std::vector<uint8_t> stale = ReadBytes(journal);
    RunResult r = c.option == std::string("-r") ? Tool({"-r", res, "out.bmp", "1", "2"})
                                                : Tool({"-w", res, font, "1", "2"});
    EXPECT_EQ(ReadBytes(res), before) << c.name;
    EXPECT_FALSE(Exists(journal)) << c.name;
    EXPECT_EQ(ReadBytes(journal + ".orphaned"), stale) << c.name;
    EXPECT_TRUE(Contains(r.err, "talvofont: " + journal + ": this journal ")) << c.name << r.err;
    EXPECT_TRUE(Contains(r.err, "kept as " + journal + ".orphaned")) << c.name << r.err;
    // The file that may be torn is the one the journal was made for.
    EXPECT_EQ(Contains(r.err, "the file it was made for"), c.other_file) << c.name << r.err;
    EXPECT_TRUE(AreDiagnostics(r.err)) << r.err;
    if (c.option == std::string("-r")) {
      EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << c.name << r.out;
    }
  }
}

// The frame as a run killed in the middle of its patch leaves it: the first
// half of the region new.
std::vector<uint8_t> TornBy(const std::vector<uint8_t>& bytes, size_t at,
                            const std::vector<uint8_t>& new_region) {
  std::vector<uint8_t> torn = bytes;
  std::copy(new_region.begin(), new_region.begin() + static_cast<long>(new_region.size() / 2),
            torn.begin() + static_cast<long>(at));
  return torn;
}

// What -r says of a frame that a journal it could not apply says may be torn.
void ExpectMayBeTorn(const RunResult& r, const std::string& res, const std::string& kept) {
  EXPECT_EQ(r.out, "Reading Resource [0001]........<WAIT>" + std::string(kFail) + "\r\n");
  EXPECT_TRUE(Contains(r.err, "talvofont: -r: frame 2 of resource 1 in " + res +
                                  " may be torn: " + kept +
                                  " is the journal of an import cut "
                                  "short there"))
      << r.err;
  EXPECT_TRUE(Contains(r.err, "Restore " + res + " from a backup or write the frame again with -w"))
      << r.err;
}

// Another user could have put any bytes in a journal that is not this user's
// own, or that others may write or replace: it is never applied, whatever it
// holds, and set aside with the reason. Its own journal in a sticky shared
// folder (where others add files but cannot touch this user's) is applied.
// A frame the journal set aside would have rolled back is not exported.
TEST_F(CutImport, OnlyTheUsersOwnJournalIsApplied) {
  const std::vector<uint8_t> old_region = Region(big.bytes);
  const std::vector<uint8_t> new_region(Length(), 0x44);
  const std::vector<uint8_t> torn = TornBy(big.bytes, Rows(), new_region);
  struct Case {
    const char* name;
    mode_t folder_mode, journal_mode;
    bool other_owner;
    const char* reason;  // empty: applied
  };
  const Case cases[] = {
      {"writable by the group", 0700, 0620, false, "may be written by other users"},
      {"writable by all", 0700, 0606, false, "may be written by other users"},
      {"another user's", 0700, 0600, true, "belongs to another user"},
      {"in a folder open to others", 0777, 0600, false,
       "lies in a folder where other users may replace it"},
      {"in a folder open to the group", 0770, 0600, false,
       "lies in a folder where other users may replace it"},
      {"the user's own in a sticky shared folder", 01777, 0600, false, ""},
  };
  const std::string shared = dir.File("shared");
  fs::create_directory(shared);
  const std::string shared_res = shared + "/game.res";
  const std::string journal = shared_res + "-journal";
  for (const Case& c : cases) {
    if (c.other_owner && geteuid() != 0) {
      std::printf("skipped \"%s\": files cannot be given to another user here\n", c.name);
      continue;
    }
    fs::remove(journal + ".orphaned");
    ASSERT_EQ(chmod(shared.c_str(), c.folder_mode), 0);
    WriteBytes(shared_res, torn);
    WriteBytes(journal,
               HandMadeJournal(shared_res, big.bytes.size(), Rows(), old_region, new_region));
    ASSERT_EQ(chmod(journal.c_str(), c.journal_mode), 0);
    if (c.other_owner) {
      ASSERT_EQ(chown(journal.c_str(), 65534, 65534), 0);
    }
    fs::remove(dir.File("out.bmp"));
    RunResult r = Tool({"-r", shared_res, "out.bmp", "1", "2"});
    EXPECT_TRUE(AreDiagnostics(r.err)) << r.err;
    EXPECT_FALSE(Exists(journal)) << c.name;
    if (c.reason[0] == '\0') {
      EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << c.name << r.out;
      EXPECT_EQ(ReadBytes(shared_res), big.bytes) << c.name;
      continue;
    }
    EXPECT_EQ(ReadBytes(shared_res), torn) << c.name;
    EXPECT_TRUE(Exists(journal + ".orphaned")) << c.name;
    EXPECT_TRUE(Contains(r.err, "talvofont: " + journal + ": this journal " + c.reason))
        << c.name << r.err;
    ExpectMayBeTorn(r, shared_res, journal + ".orphaned");
    EXPECT_FALSE(Exists(dir.File("out.bmp"))) << c.name;
  }
  chmod(shared.c_str(), 0700);
}

// A state folder another user made, or one others may write, is never used
// without a word: -w keeps no journal there and says why, and a journal
// planted in it is set aside, not applied.
TEST_F(CutImport, AStateFolderOpenToOthersIsNotTrusted) {
  const std::string state = dir.File("state/talvofont/journals");
  fs::create_directories(state);
  ASSERT_EQ(chmod(state.c_str(), 0777), 0);
  WriteText(journal, "in the way\n");  // sends the journal to the state folder
  RunResult r = Tool({"-w", res, font, "1", "2"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  EXPECT_TRUE(Contains(r.err, "journal folder: " + state + ": other users may write the folder"))
      << r.err;
  EXPECT_TRUE(fs::is_empty(state));
  fs::remove(journal);

  // A journal another user planted there, its checksums all valid.
  const std::vector<uint8_t> old_region = Region(big.bytes);
  const std::vector<uint8_t> new_region(Length(), 0x55);
  const std::vector<uint8_t> torn = TornBy(big.bytes, Rows(), new_region);
  WriteBytes(res, torn);
  struct stat st;
  ASSERT_EQ(stat(res.c_str(), &st), 0);
  char name[64];
  std::snprintf(name, sizeof name, "/%016llx-%016llx-journal",
                static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  const std::string planted = state + name;
  WriteBytes(planted, HandMadeJournal(res, big.bytes.size(), Rows(), old_region, new_region));
  r = Tool({"-r", res, "out.bmp", "1", "2"});
  EXPECT_EQ(ReadBytes(res), torn);
  EXPECT_TRUE(Contains(r.err, "talvofont: " + planted +
                                  ": this journal lies in a folder where "
                                  "other users may replace it"))
      << r.err;
  ExpectMayBeTorn(r, res, planted + ".orphaned");
}

// The same file system mounted again through another device: the journal
// names another device but the same inode, and the bytes decide, so the torn
// frame is rolled back. A journal of another file (a copy of the torn one
// made since) cannot be applied, but while it says the frame may be torn -r
// exports nothing and says what to do; once the frame is written whole
// again, -r exports it.
TEST_F(CutImport, TheBytesDecideWhereOnlyTheDeviceDiffers) {
  const std::vector<uint8_t> old_region = Region(big.bytes);
  std::vector<uint8_t> new_region(Length());
  for (size_t i = 0; i < Length(); ++i) new_region[i] = static_cast<uint8_t>(i * 5 + 1);
  const std::vector<uint8_t> torn = TornBy(big.bytes, Rows(), new_region);
  WriteBytes(res, torn);
  std::vector<uint8_t> remounted =
      HandMadeJournal(res, big.bytes.size(), Rows(), old_region, new_region);
  // The device field changed, and the checksum of the whole made again.
  std::vector<uint8_t> header(remounted.begin(), remounted.begin() + 56);
  header[32] ^= 0x01;
  std::vector<uint8_t> both(remounted.begin() + 64, remounted.end());
  std::vector<uint8_t> j = header;
  PutU64(j, Fnv(header, both));
  j.insert(j.end(), both.begin(), both.end());
  WriteBytes(journal, j);
  RunResult r = Tool({"-r", res, "out.bmp", "1", "2"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  EXPECT_EQ(r.err,
            "talvofont: " + res + ": rolled back an interrupted import (journal restored)\n");
  EXPECT_EQ(ReadBytes(res), big.bytes);
  EXPECT_FALSE(Exists(journal));

  // A copy of the torn file took the name: another inode.
  WriteBytes(res, torn);
  WriteBytes(journal, HandMadeJournal(res, big.bytes.size(), Rows(), old_region, new_region));
  const std::string copy = dir.File("copy.res");
  WriteBytes(copy, torn);
  ASSERT_EQ(rename(copy.c_str(), res.c_str()), 0);
  fs::remove(dir.File("out.bmp"));
  for (int run = 0; run < 2; ++run) {
    r = Tool({"-r", res, "out.bmp", "1", "2"});
    ExpectMayBeTorn(r, res, journal + ".orphaned");
    EXPECT_FALSE(Exists(dir.File("out.bmp")));
    EXPECT_EQ(ReadBytes(res), torn);
  }
  // Frame 1 lies before the region: exported.
  r = Tool({"-r", res, "out.bmp", "1", "1"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  r = Tool({"-w", res, font, "1", "2"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  r = Tool({"-r", res, "out.bmp", "1", "2"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out << r.err;
  EXPECT_EQ(r.err, "");
}

// A journal left by a run killed once its frame was written whole undoes
// nothing later: not after the same sheet was imported through another name
// of the file, not after a backup holding that frame was copied over it with
// its times kept. Only a frame part old, part new is rolled back.
TEST_F(CutImport, AJournalNeverUndoesAWholeFrame) {
  const std::vector<uint8_t> old_region = Region(big.bytes);
  ASSERT_TRUE(EndsWith(Tool({"-w", res, font, "1", "2"}).out, std::string(kOk) + "\r\n"));
  const std::vector<uint8_t> imported = ReadBytes(res);
  const std::vector<uint8_t> new_region = Region(imported);
  const std::string link = dir.File("other.res");
  const std::string backup = dir.File("backup.res");
  WriteBytes(backup, imported);
  struct Case {
    const char* name;
    std::function<void()> after_the_kill;
  };
  const Case cases[] = {
      {"the same sheet imported through a hard link",
       [&] {
         fs::remove(link);
         fs::create_hard_link(res, link);
         RunResult w = Tool({"-w", link, font, "1", "2"});
         ASSERT_TRUE(EndsWith(w.out, std::string(kOk) + "\r\n")) << w.out << w.err;
       }},
      {"a backup of that frame copied over with its times",
       [&] {
         RunResult cp = RunWithin(kBound, "/bin/cp", {"-p", backup, res}, "", dir.path, {});
         ASSERT_EQ(cp.exit_code, 0) << cp.err;
       }},
  };
  for (const Case& c : cases) {
    WriteBytes(res, TornBy(big.bytes, Rows(), new_region));
    WriteBytes(journal, HandMadeJournal(res, big.bytes.size(), Rows(), old_region, new_region));
    c.after_the_kill();
    RunResult r = Tool({"-r", res, "out.bmp", "1", "2"});
    EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << c.name << r.out;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(ReadBytes(res), imported) << c.name;
    EXPECT_FALSE(Exists(journal)) << c.name;
  }
}

// A relative XDG_STATE_HOME is no state folder (the base-folder rules say to
// ignore it): journals go under HOME, never under the run's current folder.
TEST_F(Hostile, ARelativeStateHomeIsIgnored) {
  WriteText(res + "-journal", "in the way\n");
  const std::string home = dir.File("home");
  fs::create_directory(home);
  RunResult r = RunWithin(kBound, exe, {"-w", res, font, "1", "2"}, "", dir.path,
                          {"XDG_STATE_HOME=relative", "HOME=" + home});
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  EXPECT_TRUE(Contains(r.err, "it was kept in " + home + "/.local/state/talvofont/journals/"))
      << r.err;
  EXPECT_FALSE(Exists(dir.File("relative")));
}

// A file of the user's at the journal's name is kept, and the run goes on:
// -r needs no write access for it (another reader holds the file all along),
// and -w keeps its journal in the state folder.
TEST_F(Hostile, AForeignFileAtTheJournalsNameIsKept) {
  const std::string journal = res + "-journal";
  WriteText(journal, "garbage\n");
  const int reader = open(res.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(flock(reader, LOCK_SH), 0);
  RunResult r = Tool({"-r", res, "out.bmp", "1", "2"});
  close(reader);
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  EXPECT_EQ(r.err, "talvofont: " + journal +
                       ": is not a journal of this tool and was left alone; move it away so that "
                       "imports can keep their journal there\n");
  r = Tool({"-w", res, font, "1", "2"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  EXPECT_TRUE(Contains(r.err, "it was kept in " + dir.File("state/talvofont/journals/"))) << r.err;
  EXPECT_EQ(talvo_test::ReadText(journal), "garbage\n");
  EXPECT_NE(ReadBytes(res), file.bytes);  // the import was written
  EXPECT_TRUE(fs::is_empty(dir.File("state/talvofont/journals")));
}

// Where the journal can go neither beside the file nor to the state folder
// (here a regular file), whether something is in its way beside the file or
// the name is too long for the system, the frame is written unguarded and
// standard error names the journal and why.
TEST_F(Hostile, AJournalThatCannotBeKeptAnywhereIsExplained) {
  WriteText(dir.File("state"), "not a folder\n");
  const std::string long_res = dir.File(std::string(250, 'r'));
  struct Case {
    std::string res, why;
  };
  const Case cases[] = {{res, "File exists"}, {long_res, "File name too long"}};
  WriteText(res + "-journal", "garbage\n");
  for (const Case& c : cases) {
    WriteBytes(c.res, file.bytes);
    RunResult r = Tool({"-w", c.res, font, "1", "2"});
    EXPECT_EQ(r.out, "Writing Resource [0001]........<WAIT>" + std::string(kOk) + "\r\n") << c.why;
    EXPECT_TRUE(Contains(r.err, "talvofont: -w: no journal could be created (" + c.res +
                                    "-journal: " + c.why + "; journal folder: "))
        << r.err;
    EXPECT_TRUE(Contains(r.err, "Not a directory")) << r.err;
    EXPECT_TRUE(Contains(r.err, "a crash during the write could have torn the frame")) << r.err;
    EXPECT_NE(ReadBytes(c.res), file.bytes) << c.why;
  }
  EXPECT_EQ(talvo_test::ReadText(res + "-journal"), "garbage\n");
}

// Sets or clears the append-only flag of a folder: entries may then be
// created in it but not removed, even by root. False where the file system
// or the process cannot.
bool SetAppendOnly(const std::string& folder, bool on) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return ok;
}

// An import whose journal cannot be removed afterwards reports failure and
// leaves the old frame, which the journal left behind agrees with: the next
// run removes it and changes nothing.
TEST_F(Hostile, AnImportWhoseJournalStaysIsNoSuccess) {
  const std::string folder = dir.File("kept");
  fs::create_directory(folder);
  const std::string kept_res = folder + "/game.res";
  WriteBytes(kept_res, file.bytes);
  if (!SetAppendOnly(folder, true)) GTEST_SKIP() << "no append-only folders here";
  RunResult r = Tool({"-w", kept_res, font, "1", "2"});
  const bool journal_left = Exists(kept_res + "-journal");
  ASSERT_TRUE(SetAppendOnly(folder, false));
  EXPECT_TRUE(EndsWith(r.out, "Write File Fail.\r\n" + std::string(kFail) + "\r\n")) << r.out;
  EXPECT_TRUE(
      Contains(r.err, "talvofont: -w: the journal " + kept_res + "-journal cannot be removed"))
      << r.err;
  EXPECT_EQ(ReadBytes(kept_res), file.bytes);
  EXPECT_TRUE(journal_left);
  r = Tool({"-r", kept_res, "out.bmp", "1", "2"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(Exists(kept_res + "-journal"));
  EXPECT_EQ(ReadBytes(kept_res), file.bytes);
}

// A link at the journal's name, dangling or to a file of the user's: the
// import is written, nothing is created where the link points and the file
// it names is untouched.
TEST_F(Hostile, NoJournalIsWrittenThroughALink) {
  const std::string journal = res + "-journal";
  WriteText(dir.File("precious"), "keep me\n");
  for (const std::string& target : {dir.File("created"), dir.File("precious")}) {
    fs::remove(journal);
    WriteBytes(res, file.bytes);
    fs::create_symlink(target, journal);
    RunResult r = Tool({"-w", res, font, "1", "2"});
    EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
    EXPECT_TRUE(AreDiagnostics(r.err)) << r.err;
    EXPECT_NE(ReadBytes(res), file.bytes);
    EXPECT_FALSE(Exists(dir.File("created")));
    EXPECT_EQ(talvo_test::ReadText(dir.File("precious")), "keep me\n");
    EXPECT_TRUE(fs::is_symlink(journal));
    r = Tool({"-r", res, "out.bmp", "1", "2"});
    EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  }
}

// A writable resource file in a folder the user cannot write: the journal
// goes to the user's state folder and the import succeeds, leaving no
// journal. Run as nobody in a child when the tests run as root.
TEST_F(Hostile, AFolderTheUserCannotWriteKeepsTheImportPossible) {
  const std::string folder = dir.File("media");
  fs::create_directory(folder);
  const std::string locked_res = folder + "/game.res";
  WriteBytes(locked_res, file.bytes);
  const std::string state = dir.File("userstate");
  fs::create_directory(state);
  uid_t uid = geteuid();
  gid_t gid = getegid();
  if (uid == 0) {
    struct passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user nobody to run as";
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
    ASSERT_EQ(chown(locked_res.c_str(), uid, gid), 0);
    ASSERT_EQ(chown(state.c_str(), uid, gid), 0);
    ASSERT_EQ(chown(font.c_str(), uid, gid), 0);
  }
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const std::vector<std::string> env = {"XDG_STATE_HOME=" + state, "HOME=/nonexistent"};
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(gid) != 0 || setuid(uid) != 0)) _exit(90);
    RunResult r = RunWithin(kBound, exe, {"-w", locked_res, font, "1", "2"}, "", dir.path, env);
    if (!EndsWith(r.out, std::string(kOk) + "\r\n")) _exit(91);
    if (r.err.find("it was kept in " + state + "/talvofont/journals/") == std::string::npos)
      _exit(92);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "90: no nobody, 91: the import failed, 92: no state journal";
  EXPECT_NE(ReadBytes(locked_res), file.bytes);  // written
  EXPECT_FALSE(Exists(locked_res + "-journal"));
  EXPECT_TRUE(fs::is_empty(state + "/talvofont/journals"));
}

// ---- a signal during a save ----

// A signal that ends the run removes the temporary file first; a signal the
// run was started with ignored (nohup, a background job) leaves the save to
// complete.
TEST_F(Hostile, ASignalDuringASaveLeavesNoTemporaryFile) {
  WriteBytes(dir.File("src.bmp"), MakeBmp(Solid(4, 4, {10, 20, 30})));
  const std::vector<std::string> before = FolderNames(dir.path);
  struct Case {
    int sig;
    bool ignored;
  } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGQUIT, false},
               {SIGTERM, true},  {SIGINT, true},  {SIGHUP, true},  {SIGQUIT, true}};
  // A quit dumps core by default: no core file in the folder, please.
  struct rlimit no_core = {0, 0}, core_before = {};
  getrlimit(RLIMIT_CORE, &core_before);
  setrlimit(RLIMIT_CORE, &no_core);
  for (const Case& c : cases) {
    const std::string what = std::string(strsignal(c.sig)) + (c.ignored ? ", ignored" : "");
    fs::remove(dir.File("big.bmp"));
    // A large image takes a while to write and sync: time to catch it there.
    // An ignored signal stays ignored across the start of the tool.
    struct sigaction ignore = {}, kept = {};
    ignore.sa_handler = SIG_IGN;
    if (c.ignored) sigaction(c.sig, &ignore, &kept);
    int pid = talvo_test::Spawn(
        exe, {"-z", dir.File("src.bmp"), dir.File("big.bmp"), "4000", "3000", "/s"});
    if (c.ignored) sigaction(c.sig, &kept, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < deadline) {
      for (const std::string& name : FolderNames(dir.path)) seen = seen || name[0] == '.';
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, c.sig);
    const int code = talvo_test::WaitFor(pid, kBound);
    EXPECT_TRUE(seen) << what;
    EXPECT_NE(code, -1) << what;
    std::vector<std::string> left = FolderNames(dir.path);
    if (c.ignored) {
      EXPECT_EQ(code, 0) << what;
      EXPECT_EQ(ReadBytes(dir.File("big.bmp")).size(), 54u + 4000u * 3 * 3000) << what;
    } else if (seen) {
      EXPECT_EQ(code, 128 + c.sig) << what;  // ended as the signal ends it
    }
    left.erase(std::remove(left.begin(), left.end(), "big.bmp"), left.end());
    EXPECT_EQ(left, before) << what;
  }
  setrlimit(RLIMIT_CORE, &core_before);
}

// ---- targets the user cannot, or must not, replace ----

// -z into a file another program holds waits for it (15 s), then fails and
// says which file, who holds it and what to do.
TEST_F(Hostile, ATargetAnotherProgramHoldsFailsSayingSo) {
  const std::string dst = dir.File("dst.bmp");
  WriteBytes(dst, MakeBmp(Solid(8, 8, {1, 2, 3})));
  const std::vector<uint8_t> old = ReadBytes(dst);
  int held = open(dst.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  RunResult r = Tool({"-z", "font.bmp", dst, "0", "0", "2", "2", "0", "0", "2", "2"});
  close(held);
  EXPECT_FALSE(r.timed_out);
  EXPECT_TRUE(EndsWith(r.out, std::string(kFail) + "\r\n")) << r.out;
  EXPECT_TRUE(talvo_test::IsOneDiagnostic(r.err)) << r.err;
  for (const std::string& part : {dst, std::string("Another program holds it"),
                                  std::string("waited 15 s"), std::string("then run again")})
    EXPECT_NE(r.err.find(part), std::string::npos) << part << " in " << r.err;
  EXPECT_EQ(ReadBytes(dst), old);
}

// One run of each saving command, with the file it saves.
struct SaveRun {
  const char* what;
  std::vector<std::string> args;
  std::string target;     // in the folder
  std::string fail_tail;  // how standard output ends when the save is refused
};

std::vector<SaveRun> SaveRuns(const std::string& res) {
  const std::string kParameterError = "Parameter error.\r\n\r\n";
  return {
      {"-m",
       {"-m", "one.bin", "sheet.bmp", "0", "0", "S", "S", "16"},
       "sheet.bmp",
       "100 %\r\n" + kParameterError},
      {"-z rect",
       {"-z", "font.bmp", "dst.bmp", "0", "0", "2", "2", "0", "0", "2", "2"},
       "dst.bmp",
       std::string(kFail) + "\r\n"},
      {"-z /s",
       {"-z", "font.bmp", "dst.bmp", "3", "3", "/s"},
       "dst.bmp",
       std::string(kFail) + "\r\n"},
      {"-r", {"-r", res, "out.bmp", "1", "2"}, "out.bmp", kParameterError},
  };
}

struct Saves : Hostile {
  void SetUp() override {
    Hostile::SetUp();
    fs::remove(dir.File("CodeTable"));
    fs::create_directory(dir.File("CodeTable"));
    WriteBytes(dir.File("CodeTable/one.bin"), {0xB0, 0xA1});
    // The state folder of nobody's runs, which keeps the old bytes of a file
    // written over in place.
    fs::create_directory(NobodyState());
    if (geteuid() == 0) {
      ASSERT_EQ(chown(NobodyState().c_str(), 65534, 65534), 0);
    }
  }
  std::string NobodyState() const { return dir.File("nobody-state"); }
  std::string NobodySaves() const { return NobodyState() + "/talvofont/saves"; }
  // Every file a run may save, fresh.
  void FreshTargets() {
    BmpSpec gray = Gray8(64, 16, 0);
    WriteBytes(dir.File("sheet.bmp"), MakeBmp(gray));
    WriteBytes(dir.File("dst.bmp"), MakeBmp(Solid(8, 8, {1, 2, 3})));
    WriteBytes(dir.File("out.bmp"), MakeBmp(Solid(2, 2, {4, 5, 6})));
    WriteBytes(res, file.bytes);
  }
  // The tool run as nobody, through setpriv; timed_out with an empty result
  // when privileges cannot be dropped here.
  bool CanRunAsNobody() const { return geteuid() == 0 && Exists("/usr/bin/setpriv"); }
  RunResult ToolAsNobody(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    std::vector<std::string> all = {"--reuid=65534", "--regid=65534", "--clear-groups", exe};
    all.insert(all.end(), args.begin(), args.end());
    env.push_back("TALVOFONT_ACP=936");
    env.push_back("XDG_STATE_HOME=" + NobodyState());
    return RunWithin(kBound, "/usr/bin/setpriv", all, "", dir.path, env);
  }
};

// A file whose mode has no write bit is meant to stay: -m, -z and -r refuse to
// replace it, as root and as an ordinary user, say why, and -w does not patch
// it.
TEST_F(Saves, AReadOnlyTargetIsRefused) {
  ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);  // the folder would take the save
  for (bool as_nobody : {false, true}) {
    if (as_nobody && !CanRunAsNobody()) {
      std::printf("skipped the runs as nobody: privileges cannot be dropped here\n");
      continue;
    }
    const char* who = as_nobody ? "nobody" : "this user";
    for (const SaveRun& run : SaveRuns(res)) {
      FreshTargets();
      const std::string target = dir.File(run.target);
      ASSERT_EQ(chmod(target.c_str(), 0444), 0);
      const std::vector<uint8_t> old = ReadBytes(target);
      const std::vector<std::string> before = FolderNames(dir.path);
      RunResult r = as_nobody ? ToolAsNobody(run.args) : Tool(run.args, {"TALVOFONT_ACP=936"});
      EXPECT_FALSE(r.timed_out) << run.what << " as " << who;
      EXPECT_TRUE(EndsWith(r.out, run.fail_tail)) << run.what << " as " << who << ": " << r.out;
      EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
      EXPECT_NE(r.err.find(run.target), std::string::npos) << run.what << ": " << r.err;
      EXPECT_NE(r.err.find("read-only"), std::string::npos) << run.what << ": " << r.err;
      EXPECT_EQ(ReadBytes(target), old) << run.what << " as " << who;
      EXPECT_EQ(FolderNames(dir.path), before) << run.what << " as " << who;
    }
    FreshTargets();
    ASSERT_EQ(chmod(res.c_str(), 0444), 0);
    const std::vector<std::string> write_args = {"-w", res, "font.bmp", "2", "2"};
    RunResult r = as_nobody ? ToolAsNobody(write_args) : Tool(write_args);
    EXPECT_TRUE(EndsWith(r.out, "Write File Fail.\r\n" + std::string(kFail) + "\r\n"))
        << "-w as " << who << ": " << r.out;
    EXPECT_EQ(ReadBytes(res), file.bytes) << "-w as " << who;
    ASSERT_EQ(chmod(res.c_str(), 0644), 0);
  }
}

// An input that is there but that the user may not read is named with the
// system's reason: not taken for a missing or an empty file, nor for one that
// another program holds.
TEST_F(Saves, AnInputTheUserMayNotReadSaysWhy) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "privileges cannot be dropped to nobody here";
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  const std::vector<std::string> make = {"-m", "one.bin", "sheet.bmp", "0", "0", "S", "S", "16"};
  struct Case {
    const char* what;
    std::string unreadable;  // made readable by its owner only
    std::vector<std::string> args;
    std::string said;  // on standard error
    std::string out;   // part of standard output
    int exit_code;     // with the documented exit codes; -1: not looked at here
  } cases[] = {
      {"-m code table", "CodeTable/one.bin", make,
       "cannot read the code table " + dir.File("CodeTable/one.bin") + ": Permission denied",
       "Invalid Parameter.\r\n", 3},
      {"-m settings file", "TalvoFont.ini", make,
       "cannot read the settings file " + dir.File("TalvoFont.ini") + " (Permission denied)", "",
       -1},
      {"-r",
       "game.res",
       {"-r", res, "out.bmp", "1", "2"},
       "-r: cannot open " + res + " for reading: Permission denied",
       "",
       -1},
      {"-w",
       "game.res",
       {"-w", res, "font.bmp", "2", "2"},
       "-w: cannot open " + res + " for writing: ",
       "",
       -1},
  };
  for (const Case& c : cases) {
    FreshTargets();
    WriteText(dir.File("TalvoFont.ini"), "[S]\nFontName=Tahoma\n");
    const std::string target = dir.File(c.unreadable);
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    RunResult r = ToolAsNobody(c.args, {"TALVOFONT_EXIT_CODES=1"});
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << c.what << ": " << r.out;
    EXPECT_EQ(r.err.find("StartID"), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.find("another program"), std::string::npos) << c.what << ": " << r.err;
    if (c.exit_code >= 0) {
      EXPECT_EQ(r.exit_code, c.exit_code) << c.what;
    }
  }
}

// In a folder the user cannot write, a file the user owns is still saved: in
// place, as no temporary file can be made beside it, and the user is told.
TEST_F(Saves, AFileInAFolderTheUserCannotWriteIsSavedInPlace) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "privileges cannot be dropped to nobody here";
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  for (const SaveRun& run : SaveRuns(res)) {
    FreshTargets();
    const std::string target = dir.File(run.target);
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    const std::vector<uint8_t> old = ReadBytes(target);
    const std::vector<std::string> before = FolderNames(dir.path);
    RunResult r = ToolAsNobody(run.args);
    EXPECT_FALSE(r.timed_out) << run.what;
    EXPECT_FALSE(EndsWith(r.out, run.fail_tail)) << run.what << ": " << r.out;
    EXPECT_TRUE(talvo_test::AreDiagnostics(r.err)) << r.err;
    EXPECT_NE(r.err.find(run.target + " was written over in place, not atomically"),
              std::string::npos)
        << run.what << ": " << r.err;
    EXPECT_NE(ReadBytes(target), old) << run.what;
    EXPECT_EQ(talvo_test::BmpField32(ReadBytes(target), 0) & 0xFFFF, 0x4D42) << run.what;
    EXPECT_EQ(FolderNames(dir.path), before) << run.what;
    EXPECT_TRUE(fs::is_empty(NobodySaves())) << run.what;  // the old bytes are let go
  }
}

// A run killed while it wrote a file over in place leaves it cut; the next
// run of any saving command puts its old bytes back before its own work, and
// says so.
TEST_F(Saves, TheNextRunPutsBackAFileAKilledRunLeftCut) {
  const std::string target = dir.File("cut.bmp");
  const std::vector<uint8_t> old = MakeBmp(Solid(4, 4, {7, 8, 9}));
  WriteBytes(target, old);
  const std::string keep = dir.File("state") + "/talvofont/saves";
  // A file size limit with its signal left to end the process: killed in the
  // middle of the write.
  int status = 0;
  ASSERT_TRUE(InChildWithSmallFileLimit(
      true,
      [&] {
        const std::vector<uint8_t> data(9000, 0x55);
        (void)talvo::WriteInPlaceKeepingOld(target, data.data(), data.size(), keep);
        return 0;
      },
      status));
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_NE(ReadBytes(target), old);
  FreshTargets();
  RunResult r = Tool({"-z", "font.bmp", "dst.bmp", "3", "3", "/s"});
  EXPECT_TRUE(EndsWith(r.out, std::string(kOk) + "\r\n")) << r.out;
  EXPECT_TRUE(AreDiagnostics(r.err)) << r.err;
  EXPECT_NE(r.err.find(target + " was cut short by an earlier run"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(target), old);
  EXPECT_TRUE(fs::is_empty(keep));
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
