// Paths below a host's root while the tree below it changes: a directory swapped for a
// link out of the root at any moment (as a user of the host can do between the platform's
// check of a path and its use) never lets a write, read, removal or rename reach past the
// root; links that stay below the root serve as they always did.
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "plt/nls.h"
#include "plt/osdir.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

using plttest::slurp;
using plttest::spit;

constexpr int kRounds = 400;

std::vector<std::string> entriesOf(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  return out;
}

SetOfStrings oneLine(const std::string& text) {
  SetOfStrings s = low_set_create_str(1);
  low_set_add_str(s, text.c_str());
  return s;
}

// Host "ux" rooted at hosts/ux, whose directory dst a second thread exchanges with the link
// swap (to a directory outside the root) as fast as it can while a test runs its rounds.
class SwappedDirectory : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    root_ = dir_ + "/hosts/ux";
    outside_ = dir_ + "/outside";
    fs::create_directories(root_ + "/dst");
    fs::create_directories(root_ + "/keep");
    fs::create_directories(outside_);
    fs::create_directory_symlink(outside_, root_ + "/swap");
    addConfig("[host ux]\nPLT_HOST_ROOT=" + root_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
  }
  void TearDown() override {
    stopSwapping();
    PltHomeTest::TearDown();
  }
  // Starts the exchanges and comes back once the first one is done, so that the rounds
  // after it all run against them; false when the machine cannot exchange the two.
  bool startSwapping() {
    swapper_ = std::thread([this] {
      const std::string a = root_ + "/dst", b = root_ + "/swap";
      long n = 0;
      while (!stop_.load()) {
        if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) break;
        swaps_.store(++n);
      }
      if (n % 2 && renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) ++n;
      swaps_.store(n);
      ended_.store(true);
    });
    while (swaps_.load() == 0 && !ended_.load()) std::this_thread::yield();
    return swaps_.load() > 0;
  }
  // Ends the exchanges with dst the directory again; false when an exchange failed.
  bool stopSwapping() {
    if (!swapper_.joinable()) return true;
    stop_.store(true);
    swapper_.join();
    return swaps_.load() % 2 == 0 && fs::is_directory(fs::symlink_status(root_ + "/dst"));
  }

  std::string root_, outside_;
  std::thread swapper_;
  std::atomic<bool> stop_{false}, ended_{false};
  std::atomic<long> swaps_{0};
};

// A FIFO exchanged with the checked file between the check and the open neither holds a
// read or a write up (there is no peer at its other end) nor is taken for the file: each
// round reads the file's line or is refused, and writes the file or is refused.
TEST_F(SwappedDirectory, AFifoSwappedForTheFileIsNeverWaitedOn) {
  const std::string file = root_ + "/keep/f.txt", fifo = root_ + "/keep/pipe";
  spit(file, "plain\n");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::atomic<long> n{0};
  std::thread swapper([&] {
    while (!stop_.load()) {
      if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, fifo.c_str(), RENAME_EXCHANGE) != 0) break;
      n.store(n.load() + 1);
    }
  });
  while (n.load() == 0) std::this_thread::yield();
  int read = 0, written = 0;
  for (int i = 0; i < kRounds; ++i) {
    SetOfStrings got = nullptr;
    integer ftstat = 99;
    if (ftReadStringSet("ux", nullptr, "/keep/f.txt", &got, &ftstat) == 0 && ftstat == 0) {
      ASSERT_EQ(low_set_size(got), 1);
      EXPECT_STREQ(low_set_get_str(got, 0), "plain");
      ++read;
    }
    low_set_destroy(&got);
    SetOfStrings lines = oneLine("plain");
    if (ftWriteStringSet("ux", nullptr, "/keep/f.txt", lines, &ftstat) == 0 && ftstat == 0) ++written;
    low_set_destroy(&lines);
  }
  stop_.store(true);
  swapper.join();
  EXPECT_GT(read + written, 0);  // the file was there for some of the rounds
  // The two names still hold one FIFO and the file with its line, in either order.
  struct stat a{}, b{};
  ASSERT_EQ(lstat(file.c_str(), &a), 0);
  ASSERT_EQ(lstat(fifo.c_str(), &b), 0);
  EXPECT_TRUE(S_ISFIFO(a.st_mode) != S_ISFIFO(b.st_mode));
  EXPECT_EQ(slurp(S_ISFIFO(a.st_mode) ? fifo : file), "plain\n");
}

// Every way of making a file or directory below the root, in turn: each one made is in
// the real directory, each one refused is nowhere, and nothing is made outside.
TEST_F(SwappedDirectory, WhatIsMadeLandsInTheRootOrIsRefused) {
  spit(root_ + "/keep/source", "copied\n");
  struct Maker {
    const char* what;
    std::function<bool(const std::string& path, const std::string& text)> make;
    bool dir;  // a directory is made, not a file with the text
  };
  const Maker makers[] = {
      {"ftWriteStringSet",
       [](const std::string& p, const std::string& text) {
         SetOfStrings lines = oneLine(text);
         integer ftstat = 99;
         const PLTstatus st = ftWriteStringSet("ux", nullptr, p.c_str(), lines, &ftstat);
         low_set_destroy(&lines);
         return st == 0 && ftstat == 0;
       },
       false},
      {"ftWriteDataAsBinary",
       [](const std::string& p, const std::string& text) {
         const std::string bytes = text + "\n";
         integer ftstat = 99;
         return ftWriteDataAsBinary("ux", nullptr, p.c_str(), static_cast<long long>(bytes.size()), bytes.data(),
                                    &ftstat) == 0 &&
                ftstat == 0;
       },
       false},
      {"ftTransferAsBinary",
       [](const std::string& p, const std::string&) {
         integer ftstat = 99;
         return ftTransferAsBinary("ux", nullptr, "/keep/source", "ux", nullptr, p.c_str(), &ftstat) == 0 &&
                ftstat == 0;
       },
       false},
      {"osCreateFile", [](const std::string& p, const std::string&) { return osCreateFile("ux", nullptr, p.c_str(), 0644) == 0; },
       false},
      {"osCreateDir", [](const std::string& p, const std::string&) { return osCreateDir("ux", nullptr, p.c_str(), 0755) == 0; },
       true},
  };
  constexpr int kMakers = sizeof makers / sizeof makers[0];
  std::vector<bool> made(kRounds);
  ASSERT_TRUE(startSwapping());
  for (int i = 0; i < kRounds; ++i) {
    const std::string name = "f" + std::to_string(i);
    made[i] = makers[i % kMakers].make("/dst/" + name, "line " + std::to_string(i));
  }
  ASSERT_TRUE(stopSwapping());
  EXPECT_EQ(entriesOf(outside_), std::vector<std::string>{});
  for (int i = 0; i < kRounds; ++i) {
    const Maker& m = makers[i % kMakers];
    SCOPED_TRACE(std::string(m.what) + " f" + std::to_string(i));
    const std::string at = root_ + "/dst/f" + std::to_string(i);
    EXPECT_EQ(fs::exists(fs::symlink_status(at)), made[i]);
    if (!made[i]) continue;
    EXPECT_EQ(fs::is_directory(fs::symlink_status(at)), m.dir);
    if (m.dir) continue;
    const std::string want = i % kMakers < 2 ? "line " + std::to_string(i) + "\n" : i % kMakers == 2 ? "copied\n" : "";
    EXPECT_EQ(slurp(at), want);
  }
}

void collect(PLTconstString line, void* data) { static_cast<std::vector<std::string>*>(data)->push_back(line); }

// A file of the same name outside: every read gives the file below the root or nothing.
TEST_F(SwappedDirectory, WhatIsReadComesFromTheRootOrIsRefused) {
  spit(root_ + "/dst/f.txt", "mine\n");
  spit(outside_ + "/f.txt", "secret\n");
  ASSERT_TRUE(startSwapping());
  std::vector<std::string> bad;
  for (int i = 0; i < kRounds; ++i) {
    std::vector<std::string> lines;
    integer ftstat = 99;
    switch (i % 4) {
      case 0: {
        SetOfStrings got = nullptr;
        if (ftReadStringSet("ux", nullptr, "/dst/f.txt", &got, &ftstat) == 0 && ftstat == 0)
          for (int k = 0; k < low_set_size(got); ++k) lines.emplace_back(low_set_get_str(got, k));
        low_set_destroy(&got);
        break;
      }
      case 1:
        ftReadLinesEach("ux", nullptr, "/dst/f.txt", 1, collect, &lines, &ftstat);
        break;
      case 2: {
        const std::string copy = "/keep/c" + std::to_string(i);
        if (ftTransferAsBinary("ux", nullptr, "/dst/f.txt", "ux", nullptr, copy.c_str(), &ftstat) == 0 && ftstat == 0)
          lines.push_back(slurp(root_ + copy));
        break;
      }
      default: {
        SetOfStrings names = nullptr;
        if (osGetDirContents("ux", nullptr, "/dst", &names) == 0)
          for (int k = 0; k < low_set_size(names); ++k) lines.emplace_back(low_set_get_str(names, k));
        low_set_destroy(&names);
        for (std::string& n : lines) n = n == "/dst/f.txt" ? "mine" : n;
      }
    }
    for (const std::string& l : lines)
      if (l != "mine" && l != "mine\n") bad.push_back(std::to_string(i) + ": " + l);
  }
  ASSERT_TRUE(stopSwapping());
  EXPECT_EQ(bad, std::vector<std::string>{});
}

// Files of the same names outside: removals and renames below the root leave them alone.
TEST_F(SwappedDirectory, WhatIsRemovedOrRenamedIsBelowTheRootOrIsRefused) {
  for (int i = 0; i < kRounds; ++i) {
    spit(root_ + "/dst/r" + std::to_string(i), "in\n");
    spit(outside_ + "/r" + std::to_string(i), "out\n");
  }
  std::vector<bool> done(kRounds);
  ASSERT_TRUE(startSwapping());
  for (int i = 0; i < kRounds; ++i) {
    const std::string path = "/dst/r" + std::to_string(i), to = "m" + std::to_string(i);
    done[i] = i % 2 ? osRename("ux", nullptr, path.c_str(), to.c_str()) == 0 : osRemove("ux", nullptr, path.c_str()) == 0;
  }
  ASSERT_TRUE(stopSwapping());
  for (int i = 0; i < kRounds; ++i) {
    const std::string n = std::to_string(i);
    SCOPED_TRACE((i % 2 ? "osRename r" : "osRemove r") + n);
    EXPECT_EQ(slurp(outside_ + "/r" + n), "out\n");
    EXPECT_FALSE(fs::exists(outside_ + "/m" + n));
    EXPECT_EQ(fs::exists(root_ + "/dst/r" + n), !done[i]);
    EXPECT_EQ(fs::exists(root_ + "/dst/m" + n), i % 2 && done[i]);
  }
}

// Links that stay below the root, relative and absolute, on a host whose root is itself a
// link: each is followed as the machine would, and each operation through it reaches the
// file it leads to.
class LinksBelowTheRoot : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    real_ = fs::canonical(dir_).string() + "/hosts/real";
    fs::create_directories(real_ + "/in/deep");
    fs::create_directory_symlink(real_, dir_ + "/hosts/root");  // the root as declared
    fs::create_directory_symlink(real_, dir_ + "/alias");       // another way into it from outside
    const std::string root = dir_ + "/hosts/root";
    fs::create_directory_symlink("in", real_ + "/rel");
    fs::create_directory_symlink("../in/deep", real_ + "/in/up");
    fs::create_directory_symlink(real_ + "/in", real_ + "/absreal");
    fs::create_directory_symlink(root + "/in", real_ + "/absroot");
    fs::create_directory_symlink(dir_ + "/alias/in", real_ + "/absalias");
    fs::create_directory_symlink("absreal", real_ + "/chain");
    fs::create_symlink(real_ + "/in/made.txt", real_ + "/dangling");
    // Out of the root by ".." and back into it: by its real name, and through the link the
    // root is declared by.
    fs::create_directory_symlink("../real/in", real_ + "/back");
    fs::create_directory_symlink("../root/in", real_ + "/viaroot");
    fs::create_directories(dir_ + "/hosts/outside");
    fs::create_directory_symlink("../outside", real_ + "/away");
    // rt is declared through the link; rl by its real directory, relative to the home.
    addConfig("[host rt]\nPLT_HOST_ROOT=" + root + "\nPLT_HOST_OSTYPE=UNIX\n[host rl]\nPLT_HOST_ROOT=hosts/real\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
  }
  std::string real_;
};

TEST_F(LinksBelowTheRoot, AreFollowedByEveryFileService) {
  const struct {
    const char* dir;   // the host's directory, through a link
    const char* real;  // where it leads below the real root
  } cases[] = {
      {"/rel", "/in"},         {"/in/up", "/in/deep"}, {"/absreal", "/in"},
      {"/absroot", "/in"},     {"/absalias", "/in"},   {"/chain/up", "/in/deep"},
      {"/back", "/in"},        {"/viaroot", "/in"},    {"/back/up", "/in/deep"},
  };
  int n = 0;
  for (const char* host : {"rt", "rl"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(host) + " " + c.dir);
      const std::string name = "/f" + std::to_string(n++), path = c.dir + name, real = real_ + c.real + name;
      SetOfStrings lines = oneLine("through");
      integer ftstat = 99;
      EXPECT_EQ(ftWriteStringSet(host, nullptr, path.c_str(), lines, &ftstat), 0);
      EXPECT_EQ(ftstat, 0);
      low_set_destroy(&lines);
      EXPECT_EQ(slurp(real), "through\n");
      ASSERT_EQ(ftReadStringSet(host, nullptr, path.c_str(), &lines, &ftstat), 0);
      EXPECT_EQ(low_set_size(lines), 1);
      low_set_destroy(&lines);
      integer code = 99;
      EXPECT_EQ(osAccess(host, nullptr, path.c_str(), PLT_OS_READ | PLT_OS_WRITE, &code), 0);
      EXPECT_EQ(code, 0);
      long long size = 0;
      EXPECT_EQ(osGetSize(host, nullptr, path.c_str(), &size), 0);
      EXPECT_EQ(size, 8);
      SetOfStrings names = nullptr;
      EXPECT_EQ(osGetDirContents(host, nullptr, c.dir, &names), 0);
      bool listed = false;
      for (int k = 0; k < low_set_size(names); ++k) listed |= low_set_get_str(names, k) == std::string(path);
      EXPECT_TRUE(listed);
      low_set_destroy(&names);
      EXPECT_EQ(osRename(host, nullptr, path.c_str(), "renamed"), 0);
      EXPECT_TRUE(fs::exists(real_ + c.real + "/renamed"));
      const std::string renamed = std::string(c.dir) + "/renamed";
      EXPECT_EQ(osRemove(host, nullptr, renamed.c_str()), 0);
      EXPECT_FALSE(fs::exists(real_ + c.real + "/renamed"));
      const std::string sub = std::string(c.dir) + "/sub";
      EXPECT_EQ(osCreateDir(host, nullptr, sub.c_str(), 0755), 0);
      EXPECT_TRUE(fs::is_directory(real_ + c.real + "/sub"));
      fs::remove(real_ + c.real + "/sub");
    }
  }
  // A dangling link below the root is written through, as the machine would: the file is
  // made where it points; removing the link removes the link alone.
  SetOfStrings lines = oneLine("made");
  integer ftstat = 99;
  EXPECT_EQ(ftWriteStringSet("rt", nullptr, "/dangling", lines, &ftstat), 0);
  low_set_destroy(&lines);
  EXPECT_EQ(ftstat, 0);
  EXPECT_EQ(slurp(real_ + "/in/made.txt"), "made\n");
  EXPECT_EQ(osRemove("rt", nullptr, "/dangling"), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(real_ + "/dangling")));
  EXPECT_EQ(slurp(real_ + "/in/made.txt"), "made\n");
}

// More links on the way than the machine follows: refused as a loop is, whether or not
// each stays below the root.
TEST_F(LinksBelowTheRoot, ALongChainOfLinksIsRefused) {
  std::string prev = "in";
  for (int i = 0; i < 45; ++i) {
    const std::string name = "c" + std::to_string(i);
    fs::create_directory_symlink(prev, real_ + "/" + name);
    prev = name;
  }
  spit(real_ + "/in/x", "x\n");
  SetOfStrings lines = nullptr;
  integer ftstat = 99;
  ftReadStringSet("rt", nullptr, "/c30/x", &lines, &ftstat);
  EXPECT_EQ(ftstat, 0);
  EXPECT_EQ(low_set_size(lines), 1);
  low_set_destroy(&lines);
  const std::string far = "/" + prev + "/x";
  const PLTstatus st = ftReadStringSet("rt", nullptr, far.c_str(), &lines, &ftstat);
  EXPECT_TRUE(st != 0 || ftstat != 0);
  EXPECT_EQ(lines, nullptr);
}

// A link that leaves the root by ".." and lands outside it is refused by every file call,
// as a missing file; what it leads to is neither read, written nor listed.
TEST_F(LinksBelowTheRoot, ALinkLandingOutsideByDotDotIsRefused) {
  spit(dir_ + "/hosts/outside/f.txt", "outside\n");
  for (const char* host : {"rt", "rl"}) {
    SCOPED_TRACE(host);
    SetOfStrings lines = nullptr;
    integer ftstat = 99, code = 99;
    EXPECT_NE(ftReadStringSet(host, nullptr, "/away/f.txt", &lines, &ftstat) == 0 && ftstat == 0, true);
    EXPECT_EQ(lines, nullptr);
    lines = oneLine("in");
    ftstat = 99;
    ftWriteStringSet(host, nullptr, "/away/new.txt", lines, &ftstat);
    EXPECT_NE(ftstat, 0);
    low_set_destroy(&lines);
    EXPECT_FALSE(fs::exists(dir_ + "/hosts/outside/new.txt"));
    long long size = 0;
    EXPECT_NE(osGetSize(host, nullptr, "/away/f.txt", &size), 0);
    osAccess(host, nullptr, "/away/f.txt", PLT_OS_READ, &code);
    EXPECT_NE(code, 0);
    EXPECT_NE(osRemove(host, nullptr, "/away/f.txt"), 0);
    SetOfStrings names = nullptr;
    EXPECT_NE(osGetDirContents(host, nullptr, "/away", &names), 0);
    EXPECT_EQ(names, nullptr);
  }
  EXPECT_EQ(slurp(dir_ + "/hosts/outside/f.txt"), "outside\n");
}

// Spellings of a host's path: a file named with a "/" or "/." after it is not a directory
// and refused by every call, as the system's own calls refuse it, while a directory so
// named and "//" inside a path serve as they always did.
class PathSpellings : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    root_ = dir_ + "/hosts/sp";
    fs::create_directories(root_ + "/src/sub");
    spit(root_ + "/t1.txt", "one\n");
    spit(root_ + "/src/f.txt", "eff\n");
    addConfig("[host sp]\nPLT_HOST_ROOT=" + root_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
  }
  std::string root_;
};

constexpr integer kNotADirectory = 20;

TEST_F(PathSpellings, AFileNamedAsADirectoryIsRefusedByEveryCall) {
  for (const char* path : {"/t1.txt/", "/t1.txt/.", "/t1.txt//", "/t1.txt/./"}) {
    SCOPED_TRACE(path);
    SetOfStrings lines = oneLine("over");
    integer ftstat = 99, code = 99;
    EXPECT_EQ(ftWriteStringSet("sp", nullptr, path, lines, &ftstat), 0);
    EXPECT_EQ(ftstat, kNotADirectory);
    EXPECT_EQ(ftAppendStringSet("sp", nullptr, path, lines, &ftstat), 0);
    EXPECT_NE(ftstat, 0);
    low_set_destroy(&lines);
    EXPECT_EQ(ftWriteDataAsBinary("sp", nullptr, path, 4, "over", &ftstat), 0);
    EXPECT_EQ(ftstat, kNotADirectory);
    EXPECT_EQ(ftReadStringSet("sp", nullptr, path, &lines, &ftstat), 0);
    EXPECT_EQ(ftstat, kNotADirectory);
    EXPECT_EQ(lines, nullptr);
    EXPECT_EQ(ftTransferAsBinary("sp", nullptr, path, "sp", nullptr, "/copy.txt", &ftstat), 0);
    EXPECT_EQ(ftstat, kNotADirectory);
    EXPECT_EQ(ftTransferAsBinary("sp", nullptr, "/src/f.txt", "sp", nullptr, path, &ftstat), 0);
    EXPECT_EQ(ftstat, kNotADirectory);
    EXPECT_EQ(osAccess("sp", nullptr, path, PLT_OS_EXISTS, &code), PLT_ERR_IO);
    EXPECT_EQ(code, kNotADirectory);
    EXPECT_EQ(osCheckCreate("sp", nullptr, path, &code), PLT_ERR_IO);
    EXPECT_EQ(code, kNotADirectory);
    EXPECT_EQ(osCheckRemove("sp", nullptr, path, &code), 0);
    EXPECT_EQ(code, kNotADirectory);
    long long size = -1;
    EXPECT_EQ(osGetSize("sp", nullptr, path, &size), PLT_ERR_IO);
    integer type = -1;
    EXPECT_EQ(osGetFileType("sp", nullptr, path, &type), PLT_ERR_IO);
    EXPECT_EQ(osRemove("sp", nullptr, path), PLT_ERR_IO);
    EXPECT_EQ(osRename("sp", nullptr, path, "moved.txt"), PLT_ERR_IO);
    SetOfStrings names = nullptr;
    EXPECT_NE(osGetDirContents("sp", nullptr, path, &names), 0);
    EXPECT_NE(osCreateDir("sp", nullptr, path, 0755), 0);
    EXPECT_EQ(osCreateFile("sp", nullptr, path, 0644), PLT_ERR_IO) << "a failure, not a directory missing";
    EXPECT_EQ(slurp(root_ + "/t1.txt"), "one\n");
  }
  EXPECT_EQ(entriesOf(root_).size(), 2u);  // t1.txt and src: nothing copied, moved or made
  // Nor is a file made under a directory's name.
  SetOfStrings lines = oneLine("new");
  integer ftstat = 99;
  EXPECT_EQ(ftWriteStringSet("sp", nullptr, "/new.txt/", lines, &ftstat), 0);
  EXPECT_NE(ftstat, 0);
  low_set_destroy(&lines);
  EXPECT_EQ(osCreateFile("sp", nullptr, "/new.txt/", 0644), PLT_ERR_IO);
  EXPECT_FALSE(fs::exists(root_ + "/new.txt"));
}

TEST_F(PathSpellings, ADirectoryNamedWithASlashAndDoubleSlashesServe) {
  for (const char* dir : {"/src/", "/src/.", "//src//", "/src"}) {
    SCOPED_TRACE(dir);
    integer code = 99;
    EXPECT_EQ(osAccess("sp", nullptr, dir, PLT_OS_READ | PLT_OS_EXEC, &code), 0);
    EXPECT_EQ(code, 0);
    SetOfStrings names = nullptr;
    EXPECT_EQ(osGetDirContents("sp", nullptr, dir, &names), 0);
    EXPECT_EQ(low_set_size(names), 2);
    low_set_destroy(&names);
    string local = nullptr;
    EXPECT_EQ(osLocalPath("sp", nullptr, dir, &local), 0);
    EXPECT_EQ(std::string(local ? local : ""), root_ + "/src");
    nlsStrFree(local);
    integer type = 0;
    EXPECT_EQ(osGetFileType("sp", nullptr, dir, &type), 0);
    EXPECT_EQ(type, S_IFDIR);
  }
  SetOfStrings lines = nullptr;
  integer ftstat = 99;
  EXPECT_EQ(ftReadStringSet("sp", nullptr, "//src//f.txt", &lines, &ftstat), 0);
  EXPECT_EQ(ftstat, 0);
  EXPECT_EQ(low_set_size(lines), 1);
  low_set_destroy(&lines);
  lines = oneLine("two");
  EXPECT_EQ(ftWriteStringSet("sp", nullptr, "/src//g.txt", lines, &ftstat), 0);
  EXPECT_EQ(ftstat, 0);
  low_set_destroy(&lines);
  EXPECT_EQ(slurp(root_ + "/src/g.txt"), "two\n");
  EXPECT_EQ(osCreateDir("sp", nullptr, "/src/made/", 0755), 0);
  EXPECT_TRUE(fs::is_directory(root_ + "/src/made"));
  EXPECT_EQ(osRename("sp", nullptr, "/src/sub/", "sub2"), 0);
  EXPECT_TRUE(fs::is_directory(root_ + "/src/sub2"));
  EXPECT_EQ(osRemove("sp", nullptr, "/src/"), PLT_ERR_IO);  // a directory is not removed, however named
  EXPECT_TRUE(fs::is_directory(root_ + "/src"));
}

// A link to a directory followed by "/" or "/." names the directory it leads to, which
// lies in another directory than the link: it is neither renamed nor removed (the system's
// own calls answer "not a directory"), and what it leads to stays where it is. The link
// named as itself is renamed as a link.
TEST_F(PathSpellings, ALinkToADirectoryNamedAsADirectoryIsNeitherRenamedNorRemoved) {
  fs::create_directories(root_ + "/src/sub/tdir");
  fs::create_directory_symlink("src", root_ + "/dl");
  fs::create_directory_symlink("src/sub/tdir", root_ + "/dl2");
  for (const char* path : {"/dl/", "/dl/.", "/dl2/", "/dl2/.", "/dl2//"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(osRename("sp", nullptr, path, "renamed.txt"), PLT_ERR_IO);
    EXPECT_EQ(osRemove("sp", nullptr, path), PLT_ERR_IO);
  }
  EXPECT_TRUE(fs::is_symlink(root_ + "/dl"));
  EXPECT_TRUE(fs::is_symlink(root_ + "/dl2"));
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(root_ + "/src")));
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(root_ + "/src/sub/tdir")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/renamed.txt")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/src/sub/renamed.txt")));
  EXPECT_EQ(osRename("sp", nullptr, "/dl2", "dl3"), 0);
  EXPECT_TRUE(fs::is_symlink(root_ + "/dl3"));
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(root_ + "/src/sub/tdir")));
}

constexpr integer kIsADirectory = 21;

// Nothing under a name followed by "/" can be made as a file: no check answers that it
// could be (nor that it exists, which would have its caller remove it), and every write
// refuses it.
TEST_F(PathSpellings, NoFileIsToBeMadeUnderANameFollowedByASlash) {
  fs::create_symlink("nothere", root_ + "/dang");
  for (const char* path : {"/src/missing/", "/src/new.txt/", "/src/missing/.", "/dang/"}) {
    SCOPED_TRACE(path);
    integer code = 99, ftstat = 99;
    EXPECT_EQ(osCheckCreate("sp", nullptr, path, &code), PLT_ERR_IO);
    EXPECT_EQ(code, kIsADirectory);
    SetOfStrings lines = oneLine("new");
    EXPECT_EQ(ftWriteStringSet("sp", nullptr, path, lines, &ftstat), 0);
    EXPECT_EQ(ftstat, kIsADirectory);
    low_set_destroy(&lines);
    EXPECT_EQ(osCreateFile("sp", nullptr, path, 0644), PLT_ERR_IO);
  }
  EXPECT_EQ(entriesOf(root_ + "/src").size(), 2u);  // f.txt and sub
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/nothere")));
  integer code = 99;
  EXPECT_EQ(osCheckCreate("sp", nullptr, "/src/missing", &code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(osCheckCreate("sp", nullptr, "/dang", &code), PLT_ERR_IO);
  EXPECT_EQ(code, 17) << "the link itself is there";
}

// A tree made and removed through descriptors, each directory beneath the one before:
// its path may be longer than the machine names.
struct DeepTree {
  std::vector<int> fds;  // the directory the tree is made in first
  std::string name;
  DeepTree(const std::string& in, const std::string& part, int depth, const std::string& file) : name(part) {
    fds.push_back(open(in.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (int i = 0; i < depth && fds.back() >= 0; ++i) {
      mkdirat(fds.back(), part.c_str(), 0755);
      fds.push_back(openat(fds.back(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    const int fd = fds.back() < 0 ? -1 : openat(fds.back(), file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
      EXPECT_EQ(write(fd, "deep\n", 5), 5);
      close(fd);
    }
    made = fd >= 0;
    this->file = file;
  }
  ~DeepTree() {
    if (fds.back() >= 0) unlinkat(fds.back(), file.c_str(), 0);
    for (size_t i = fds.size(); i-- > 1;) {
      close(fds[i]);
      if (fds[i - 1] >= 0) unlinkat(fds[i - 1], name.c_str(), AT_REMOVEDIR);
    }
    if (fds[0] >= 0) close(fds[0]);
  }
  bool made = false;
  std::string file;
};

// A path whose local path is longer than the machine names is answered by each call as
// it answers a missing file, whether nothing is there or a tree that deep holds the file;
// one as long whose "." parts make a short local path is read.
TEST_F(PathSpellings, APathLongerThanTheMachineNamesIsAMissingFile) {
  const std::string part(250, 'd');
  const DeepTree tree(root_, part, PATH_MAX / 250 + 1, "f.txt");
  ASSERT_TRUE(tree.made);
  std::string deep;
  for (int i = 0; i < PATH_MAX / 250 + 1; ++i) deep += "/" + part;
  std::string far;
  for (int i = 0; i < 160000; ++i) far += "/d";
  for (std::string* path : {&far, &deep}) {
    *path += "/f.txt";
    SCOPED_TRACE(path == &far ? "nothing there" : "a tree that deep");
    SetOfStrings lines = nullptr;
    integer ftstat = 99, code = 99;
    EXPECT_EQ(ftReadStringSet("sp", nullptr, path->c_str(), &lines, &ftstat), 0);
    EXPECT_EQ(ftstat, 2);
    EXPECT_EQ(lines, nullptr);
    EXPECT_EQ(osAccess("sp", nullptr, path->c_str(), PLT_OS_EXISTS, &code), PLT_ERR_IO);
    EXPECT_EQ(code, 2);
    long long size = -1;
    EXPECT_EQ(osGetSize("sp", nullptr, path->c_str(), &size), PLT_ERR_NOTFOUND);
    EXPECT_EQ(osRemove("sp", nullptr, path->c_str()), PLT_ERR_NOTFOUND);
    EXPECT_EQ(osCreateDir("sp", nullptr, path->c_str(), 0755), PLT_ERR_NOTFOUND);
    lines = oneLine("x");
    EXPECT_EQ(ftWriteStringSet("sp", nullptr, path->c_str(), lines, &ftstat), 0);
    EXPECT_EQ(ftstat, 2);
    low_set_destroy(&lines);
    string real = nullptr;
    EXPECT_EQ(osLocalRealPath("sp", nullptr, path->c_str(), &real), 0);
    nlsStrFree(real);
  }
  struct stat st{};
  EXPECT_EQ(fstatat(tree.fds.back(), "f.txt", &st, 0), 0);
  EXPECT_EQ(st.st_size, 5) << "the file that deep stays as it was";
  SetOfStrings lines = nullptr;
  integer ftstat = 99;
  std::string dotted;
  for (int i = 0; i < 5000; ++i) dotted += "/.";
  dotted += "/src/f.txt";
  EXPECT_EQ(ftReadStringSet("sp", nullptr, dotted.c_str(), &lines, &ftstat), 0);
  EXPECT_EQ(ftstat, 0);
  EXPECT_EQ(low_set_size(lines), 1);
  low_set_destroy(&lines);
}

// The walk beneath the root holds a bounded number of descriptors at any depth: under a
// descriptor limit far below the depth of a tree, a file at its bottom is read, sized and
// listed, and the ".." back up from it is served. Through an absolute link at the top of
// the tree, which the kernel's own walk beneath the root refuses, every directory on the
// way is the platform walk's. In a child process, whose limit is its own.
TEST_F(PathSpellings, AFileDeeperThanTheDescriptorLimitIsReadSizedAndListed) {
  int inUse = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++inUse;
  const int limit = inUse + 24, depth = limit + 200;
  std::string below;
  for (int i = 0; i < depth; ++i) below += "/d";
  const std::string dir = "/deep" + below, linked = "/top" + below;
  fs::create_directories(root_ + dir);
  spit(root_ + dir + "/f.txt", "deep\n");
  fs::create_directory_symlink(root_ + "/deep", root_ + "/top");
  // A link at the bottom back up to the root's src, walked ".." by "..".
  std::string up;
  for (int i = 0; i <= depth; ++i) up += "../";
  fs::create_directory_symlink(up + "src", root_ + dir + "/up");
  const std::string back = dir + "/up/f.txt";
  // The read (1), the size (2) and the listing (4) of the file at the bottom of `in`.
  auto failures = [](const std::string& in) {
    const std::string file = in + "/f.txt";
    int failed = 0;
    SetOfStrings lines = nullptr;
    integer ftstat = 99;
    if (ftReadStringSet("sp", nullptr, file.c_str(), &lines, &ftstat) != 0 || ftstat != 0 || low_set_size(lines) != 1 ||
        std::string(low_set_get_str(lines, 0)) != "deep")
      failed |= 1;
    low_set_destroy(&lines);
    long long size = -1;
    if (osGetSize("sp", nullptr, file.c_str(), &size) != 0 || size != 5) failed |= 2;
    SetOfStrings names = nullptr;
    if (osGetDirContents("sp", nullptr, in.c_str(), &names) != 0 || low_set_size(names) != 2 ||
        std::string(low_set_get_str(names, 0)) != file)
      failed |= 4;
    low_set_destroy(&names);
    return failed;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit low{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) _exit(128);
    int failed = failures(dir) | failures(linked) << 4;
    SetOfStrings lines = nullptr;
    integer ftstat = 99;
    if (ftReadStringSet("sp", nullptr, back.c_str(), &lines, &ftstat) != 0 || ftstat != 0 || low_set_size(lines) != 1)
      failed |= 8;
    low_set_destroy(&lines);
    _exit(failed);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "failed: 1 the read, 2 the size, 4 the listing, 8 the way back up; 16, 32, 64 the same through the link";
}

}  // namespace
