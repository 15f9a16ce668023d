// A shared directory with the sticky bit (mode 1777): any account may put its files in
// it, and, as the system's own rule has it, an entry there is removed, renamed or replaced
// only for an account whose user owns the entry or the directory, or is root, however the
// entry's mode bits stand. A server running as root gives each file it makes there for an
// account that account's uid, so that an account's own earlier copy is its own and no
// other account's to remove; a server that is not root acts for no other account, and so
// replaces nothing for one, not even its own user's files. Only that server's row runs for a
// user that is not root: the others act for other accounts and give files by chown.
#include <sys/resource.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "plt/osdir.h"
#include "plt/plt.h"
#include "support/asuser.h"
#include "support/fewfds.h"
#include "support/plthome.h"
#include "support/testfiles.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7TempFile.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;

constexpr uid_t kThirdAccount = 4242;  // neither "nobody", nor the directory's owner, nor the server
constexpr uid_t kDirOwner = 4243;      // owns a sticky directory: neither root nor "nobody"
constexpr uid_t kNobody = 65534;

// The primary group the system gives what nobody makes.
gid_t nobodyGid() {
  const passwd* pw = getpwnam("nobody");
  return pw ? pw->pw_gid : static_cast<gid_t>(kNobody);
}
constexpr uid_t kDaemon = 1;

uid_t ownerOf(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

// The names in a directory, sorted.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A call made for "nobody" on the entry `name` of the host directory `dir`, with
// "mine.CATPart", nobody's own file, beside it; true when it answered as the call's answer
// to a refusal.
struct Call {
  const char* name;
  std::function<bool(const std::string& dir, const std::string& name)> refused;
};

const Call kReplacingCalls[] = {
    {"osCreateSymLink over it",
     [](const std::string& d, const std::string& n) {
       return osCreateSymLink("s", "nobody", "/src/m.CATPart", (d + "/" + n).c_str()) != 0;
     }},
    {"ftTempCreate replacing it",
     [](const std::string& d, const std::string& n) {
       x7::TempFile made;
       ftStatus_t ft = -1;
       return ftTempCreate("s", "nobody", (d + "/" + n).c_str(), 1, made.out(), &ft) == 0 && ft == 13 &&
              !made.get();
     }},
    {"ftTempCreate not replacing it (taken)",
     [](const std::string& d, const std::string& n) {
       x7::TempFile made;
       ftStatus_t ft = -1;
       return ftTempCreate("s", "nobody", (d + "/" + n).c_str(), 0, made.out(), &ft) == 0 &&
              ft == FT_TEMP_TAKEN && !made.get();
     }},
    {"ftTempRename over it",
     [](const std::string& d, const std::string& n) {
       x7::TempFile made;  // removed again when freed
       ftStatus_t ft = -1;
       if (ftTempCreate("s", "nobody", (d + "/mine.tmp").c_str(), 0, made.out(), &ft) != 0 || ft != 0) return false;
       return ftTempRename(made.get(), n.c_str(), &ft) == 0 && ft == 13;
     }},
    {"osRename of it",
     [](const std::string& d, const std::string& n) {
       return osRename("s", "nobody", (d + "/" + n).c_str(), "moved.CATPart") != 0;
     }},
    {"osRename over it",
     [](const std::string& d, const std::string& n) {
       return osRename("s", "nobody", (d + "/mine.CATPart").c_str(), n.c_str()) != 0;
     }},
    {"osRemove of it",
     [](const std::string& d, const std::string& n) { return osRemove("s", "nobody", (d + "/" + n).c_str()) != 0; }},
    {"osCheckRemove of it",
     [](const std::string& d, const std::string& n) {
       integer result = -1;
       return osCheckRemove("s", "nobody", (d + "/" + n).c_str(), &result) == 0 && result == 13;
     }},
    {"x7CopyWorklocDir onto it",
     [](const std::string& d, const std::string& n) {
       integer mfail = 0;
       return x7CopyWorklocDir("s", "nobody", "s", "nobody", "/src/m.CATPart", (d + "/" + n).c_str(), nullptr, 0,
                               &mfail) == 0 &&
              mfail != 0;
     }},
    {"x7CopyWorklocDir onto it, kept under a backup name",
     [](const std::string& d, const std::string& n) {
       integer mfail = 0;
       return x7CopyWorklocDir("s", "nobody", "s", "nobody", "/src/m.CATPart", (d + "/" + n).c_str(), "theirs.bak",
                               0, &mfail) == 0 &&
              mfail != 0;
     }},
};

// Host "s" with the sticky directory "/shared", owned by the server, holding
// "/shared/theirs.CATPart" of a third account that everyone may write, and a source
// "/src/m.CATPart" everyone may read. Where the tests do not run as root, every entry is the
// process's own (plttest::giveTo).
class StickyDirectory : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    root_ = dir_ + "/hosts/s";
    makeDir("/shared", 0);
    spit(root_ + "/src/m.CATPart", "new model");
    chmod((root_ + "/src").c_str(), 0755);
    chmod((root_ + "/src/m.CATPart").c_str(), 0644);
    theirs_ = root_ + "/shared/theirs.CATPart";
    makeFile("/shared/theirs.CATPart", "their model", kThirdAccount);
    plttest::openWayFor(dir_, root_);  // the account reaches the root, as at a site
    addConfig("[host s]\nPLT_HOST_ROOT=" + root_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "s", "local"), 0);
  }
  // A sticky directory of the host, of `owner`.
  void makeDir(const std::string& path, uid_t owner) {
    fs::create_directories(root_ + path);
    ASSERT_TRUE(plttest::giveTo(root_ + path, owner)) << path;
    chmod((root_ + path).c_str(), 01777);
  }
  // A file of the host, of `owner`, that everyone may write.
  void makeFile(const std::string& path, const std::string& content, uid_t owner) {
    spit(root_ + path, content);
    ASSERT_TRUE(plttest::giveTo(root_ + path, owner)) << path;
    chmod((root_ + path).c_str(), 0666);
  }
  void expectTheirsUntouched(const std::string& what) {
    struct stat st{};
    ASSERT_EQ(lstat(theirs_.c_str(), &st), 0) << what;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << what;
    EXPECT_EQ(st.st_uid, plttest::givenTo(kThirdAccount)) << what;
    EXPECT_EQ(slurp(theirs_), "their model") << what;
  }
  std::string root_, theirs_;
};

TEST_F(StickyDirectory, NoCallRemovesRenamesOrReplacesAnotherAccountsFile) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "needs root: the calls act for other accounts, given files by chown";
  makeDir("/their", kDirOwner);
  makeFile("/their/owners.CATPart", "the directory owner's model", kDirOwner);
  makeFile("/shared/root.CATPart", "root's model", 0);  // a file no call made
  integer mfail = -1;
  ASSERT_EQ(x7CopyWorklocDir("s", "daemon", "s", "daemon", "/src/m.CATPart", "/shared/daemons.CATPart", nullptr, 0,
                             &mfail),
            0);
  ASSERT_EQ(mfail, 0);
  ASSERT_EQ(ownerOf(root_ + "/shared/daemons.CATPart"), kDaemon) << "another account's copy is that account's";
  const struct {
    const char *dir, *name;
  } victims[] = {
      {"/shared", "theirs.CATPart"},   // a third account's, in root's directory
      {"/shared", "root.CATPart"},     // root's, in root's directory
      {"/shared", "daemons.CATPart"},  // another account's copy
      {"/their", "owners.CATPart"},    // the directory owner's, who is neither root nor the account
  };
  for (const auto& v : victims) {
    makeFile(std::string(v.dir) + "/mine.CATPart", "nobody's model", kNobody);
    const std::string path = root_ + v.dir + "/" + v.name;
    const std::string content = slurp(path);
    const uid_t owner = ownerOf(path);
    const auto names = namesIn(root_ + v.dir);
    for (const auto& c : kReplacingCalls) {
      const std::string what = std::string(c.name) + " on " + v.dir + "/" + v.name;
      EXPECT_TRUE(c.refused(v.dir, v.name)) << what;
      struct stat st{};
      ASSERT_EQ(lstat(path.c_str(), &st), 0) << what;
      EXPECT_TRUE(S_ISREG(st.st_mode)) << what;
      EXPECT_EQ(st.st_uid, owner) << what;
      EXPECT_EQ(slurp(path), content) << what;
      EXPECT_EQ(slurp(root_ + v.dir + "/mine.CATPart"), "nobody's model") << what;
      EXPECT_EQ(namesIn(root_ + v.dir), names) << what << ": nothing moved, nothing left beside";
    }
  }
}

TEST_F(StickyDirectory, TheDirectorysOwnerRemovesAndReplacesAThirdAccountsFile) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "needs root: the calls act for other accounts, given files by chown";
  makeDir("/nobodys", kNobody);
  const struct {
    const char* name;
    std::function<bool()> done;
  } calls[] = {
      {"osRemove", [] { return osRemove("s", "nobody", "/nobodys/theirs.CATPart") == 0; }},
      {"osRename over it", [] { return osRename("s", "nobody", "/nobodys/mine.CATPart", "theirs.CATPart") == 0; }},
      {"ftTempCreate replacing it",
       [] {
         x7::TempFile made;
         ftStatus_t ft = -1;
         return ftTempCreate("s", "nobody", "/nobodys/theirs.CATPart", 1, made.out(), &ft) == 0 && ft == 0 &&
                ftTempKeep(made.get(), &ft) == 0 && ft == 0;
       }},
      {"x7CopyWorklocDir onto it",
       [] {
         integer mfail = -1;
         return x7CopyWorklocDir("s", "nobody", "s", "nobody", "/src/m.CATPart", "/nobodys/theirs.CATPart", nullptr,
                                 0, &mfail) == 0 &&
                mfail == 0;
       }},
  };
  for (const auto& c : calls) {
    makeFile("/nobodys/theirs.CATPart", "their model", kThirdAccount);
    makeFile("/nobodys/mine.CATPart", "nobody's model", kNobody);
    EXPECT_TRUE(c.done()) << c.name;
    EXPECT_NE(ownerOf(root_ + "/nobodys/theirs.CATPart"), kThirdAccount) << c.name << ": the third account's file went";
    fs::remove(root_ + "/nobodys/theirs.CATPart");
  }
}

TEST_F(StickyDirectory, AnAccountCopiesTwiceIntoTheDirectory) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "needs root: the calls act for other accounts, given files by chown";
  for (const char* content : {"first copy", "second copy"}) {
    spit(root_ + "/src/m.CATPart", content);
    integer mfail = -1;
    EXPECT_EQ(x7CopyWorklocDir("s", "nobody", "s", "nobody", "/src/m.CATPart", "/shared/mine.CATPart", "mine.bak",
                               0, &mfail),
              0);
    EXPECT_EQ(mfail, 0) << content;
    EXPECT_EQ(slurp(root_ + "/shared/mine.CATPart"), content);
    EXPECT_EQ(ownerOf(root_ + "/shared/mine.CATPart"), kNobody) << content << ": the copy is the account's";
  }
  EXPECT_EQ(slurp(root_ + "/shared/mine.bak"), "first copy") << "the first copy kept under the backup name";
  EXPECT_EQ(ownerOf(root_ + "/shared/mine.bak"), kNobody);
  expectTheirsUntouched("beside the copies");
}

TEST_F(StickyDirectory, WhatTheServerMakesForAnAccountIsTheAccounts) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "needs root: the calls act for other accounts, given files by chown";
  struct stat made{};
  ASSERT_EQ(osCreateFile("s", "nobody", "/shared/made.txt", 0644), 0);
  ASSERT_EQ(lstat((root_ + "/shared/made.txt").c_str(), &made), 0);
  EXPECT_EQ(made.st_uid, kNobody) << "osCreateFile";
  EXPECT_EQ(made.st_gid, nobodyGid()) << "the group as the system gives the account: its primary group";
  const std::string data = "bytes";
  ftStatus_t ft = -1;
  ASSERT_EQ(ftWriteDataAsBinary("s", "nobody", "/shared/written.bin", static_cast<long long>(data.size()),
                                data.data(), &ft),
            0);
  EXPECT_EQ(ft, 0);
  EXPECT_EQ(ownerOf(root_ + "/shared/written.bin"), kNobody) << "ftWriteDataAsBinary";
  ASSERT_EQ(ftTransferAsBinary("s", "nobody", "/src/m.CATPart", "s", "nobody", "/shared/copied.bin", &ft), 0);
  EXPECT_EQ(ft, 0);
  EXPECT_EQ(ownerOf(root_ + "/shared/copied.bin"), kNobody) << "ftTransferAsBinary";
  ASSERT_EQ(osCreateSymLink("s", "nobody", "/src/m.CATPart", "/shared/link"), 0);
  EXPECT_EQ(ownerOf(root_ + "/shared/link"), kNobody) << "osCreateSymLink: the link itself";
  EXPECT_EQ(ownerOf(root_ + "/src/m.CATPart"), 0u) << "never where the link leads";
  ASSERT_EQ(osCreateDir("s", "nobody", "/shared/sub", 0700), 0);
  EXPECT_EQ(ownerOf(root_ + "/shared/sub"), kNobody) << "osCreateDir";
  EXPECT_EQ(osRemove("s", "nobody", "/shared/made.txt"), 0) << "the account removes what was made for it";
  // Outside a sticky directory too: made under the account's identity.
  fs::create_directories(root_ + "/open");
  chmod((root_ + "/open").c_str(), 0777);
  ASSERT_EQ(osCreateFile("s", "nobody", "/open/plain.txt", 0644), 0);
  EXPECT_EQ(ownerOf(root_ + "/open/plain.txt"), kNobody);
}

// The server that is not root acts for another account ("nobody"): the system would let it
// replace its own user's file, which the sticky rule leaves to that user, but the account is
// not its own.
TEST_F(StickyDirectory, AServerThatIsNotRootReplacesNotEvenItsOwnUsersFileForAnotherAccount) {
  for (const std::string& d : {dir_, dir_ + "/hosts", root_})
    chmod(d.c_str(), 0711);  // the host's root within reach of the server's own user
  const uid_t server = plttest::serverUid();
  makeFile("/shared/server.CATPart", "the server's file", server);
  const char* other = plttest::anotherAccount();
  const int answer = plttest::asServerThatIsNotRoot([other] {
    x7::TempFile made;
    ftStatus_t ft = -1;
    if (ftTempCreate("s", other, "/shared/theirs.CATPart", 1, made.out(), &ft) != 0 || ft != 13) return 1;
    if (ftTempCreate("s", other, "/shared/server.CATPart", 1, made.out(), &ft) != 0 || ft != 13 || made.get())
      return 2;
    return 0;
  });
  EXPECT_EQ(answer, 0) << "1: the third account's file not refused; 2: the server's own file not refused; 90: the "
                          "server's user not taken";
  EXPECT_EQ(slurp(root_ + "/shared/server.CATPart"), "the server's file");
  EXPECT_EQ(ownerOf(root_ + "/shared/server.CATPart"), server);
  EXPECT_EQ(namesIn(root_ + "/shared"), (std::vector<std::string>{"server.CATPart", "theirs.CATPart"}))
      << "nothing left beside";
  expectTheirsUntouched("beside it");
}

TEST_F(StickyDirectory, AFailedOverwriteLeavesTheFileThatStoodThere) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "needs root: the calls act for other accounts, given files by chown";
  const std::string big(4096, 'x');
  spit(root_ + "/src/big.CATPart", big);
  chmod((root_ + "/src/big.CATPart").c_str(), 0644);
  const struct {
    const char* name;
    ftStatus_t (*write)(const char* path);
  } writes[] = {
      {"ftWriteDataAsBinary",
       [](const char* path) {
         const std::string data(4096, 'y');
         ftStatus_t ft = -1;
         ftWriteDataAsBinary("s", "nobody", path, static_cast<long long>(data.size()), data.data(), &ft);
         return ft;
       }},
      {"ftTransferAsBinary",
       [](const char* path) {
         ftStatus_t ft = -1;
         ftTransferAsBinary("s", "nobody", "/src/big.CATPart", "s", "nobody", path, &ft);
         return ft;
       }},
  };
  for (const auto& w : writes) {
    makeFile("/shared/theirs.CATPart", "their model", kThirdAccount);
    for (const char* path : {"/shared/theirs.CATPart", "/shared/new.CATPart"}) {
      const int answer = plttest::inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{1024, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 90;
        return w.write(path) != 0 ? 0 : 1;
      });
      EXPECT_EQ(answer, 0) << w.name << " " << path << ": the write past the size limit fails";
    }
    EXPECT_EQ(ownerOf(theirs_), kThirdAccount) << w.name << ": the file that stood there stays";
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/shared/new.CATPart"))) << w.name << ": the file it made goes";
  }
}

}  // namespace
