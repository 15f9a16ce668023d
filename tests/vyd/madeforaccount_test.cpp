// What a server running as root makes or writes for another account. A directory or a link
// is made under the account's own file-system identity, so that it is the account's (its uid
// and its primary group) from its start and nothing is given to it by name afterwards: an
// entry of root's put under the made name at once stays root's. A file made or written for the account never keeps a setuid or setgid bit, which
// the account could not have set itself.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/src/seams.h"
#include "plt/osdir.h"
#include "plt/plt.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;

struct stat lstatOf(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) st.st_ino = 0;
  return st;
}

// The server's own file-system identity as the kernel holds it for this thread.
struct Identity {
  uid_t fsuid;
  gid_t fsgid;
  std::vector<gid_t> groups;
  bool operator==(const Identity& o) const { return fsuid == o.fsuid && fsgid == o.fsgid && groups == o.groups; }
};

Identity identityNow() {
  Identity id{static_cast<uid_t>(syscall(SYS_setfsuid, -1)), static_cast<gid_t>(syscall(SYS_setfsgid, -1)), {}};
  const int n = getgroups(0, nullptr);
  id.groups.resize(n > 0 ? static_cast<size_t>(n) : 0);
  if (n > 0) getgroups(n, id.groups.data());
  return id;
}

// Host "s": "/shared", a sticky directory of nobody's that everyone may write, "/rootshared"
// the same of root's, "/open" a plain directory everyone may write, and the source
// "/src/m.CATPart" everyone may read. "/aside" holds what a test puts in place of a made
// entry; "outside", beside the host's root, is where root's link leads.
class MadeForAccount : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "an account's identity is taken, and its directory made, only by root";
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no account \"nobody\" on this machine";
    nobodyUid_ = nobody->pw_uid;
    nobodyGid_ = nobody->pw_gid;
    root_ = dir_ + "/hosts/s";
    outside_ = dir_ + "/outside";
    fs::create_directories(outside_);
    for (const char* d : {"/shared", "/rootshared", "/open", "/aside"}) fs::create_directories(root_ + d);
    ASSERT_EQ(chown((root_ + "/shared").c_str(), nobodyUid_, nobodyGid_), 0);
    chmod((root_ + "/shared").c_str(), 01777);
    chmod((root_ + "/rootshared").c_str(), 01777);
    chmod((root_ + "/open").c_str(), 0777);
    spit(root_ + "/src/m.CATPart", "new model");
    chmod((root_ + "/src").c_str(), 0755);
    plttest::openWayFor(dir_, root_);  // the account reaches the root, as at a site
    addConfig("[host s]\nPLT_HOST_ROOT=" + root_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "s", "local"), 0);
  }
  void TearDown() override {
    plt::setMadeHook(nullptr, nullptr);
    PltHomeTest::TearDown();
  }
  std::string root_, outside_;
  uid_t nobodyUid_ = 0;
  gid_t nobodyGid_ = 0;
};

// A call that makes the entry `path` of host "s" for nobody.
struct Make {
  const char* name;
  bool link;
  std::function<PLTstatus(const char* path)> make;
};

const Make kMakes[] = {
    {"osCreateDir", false, [](const char* path) { return osCreateDir("s", "nobody", path, 0755); }},
    {"osCreateSymLink", true,
     [](const char* path) { return osCreateSymLink("s", "nobody", "/src/m.CATPart", path); }},
};

// Root's entry renamed over the made one the moment it is made, before the call does
// anything more with it: a directory of root's over the directory, a link of root's that
// leads out of the root over the link (under the fresh name it is made under). Nothing
// that follows hands root's entry to the account, nor what its link leads to.
TEST_F(MadeForAccount, RootsEntryPutInPlaceOfTheMadeOneStaysRoots) {
  struct Swap {
    std::string from;
    std::vector<std::string> names;
  };
  for (const Make& m : kMakes) {
    SCOPED_TRACE(m.name);
    const bool link = m.link;
    const std::string from = root_ + (link ? "/aside/rootslink" : "/aside/rootsdir");
    if (link) {
      ASSERT_EQ(symlink(outside_.c_str(), from.c_str()), 0);
    } else {
      fs::create_directory(from);
      spit(from + "/roots.txt", "root's");
    }
    const struct stat roots = lstatOf(from);
    ASSERT_EQ(roots.st_uid, 0u);
    Swap swap{from, {}};
    plt::setMadeHook(
        [](int dir, const char* name, void* data) {
          auto* s = static_cast<Swap*>(data);
          s->names.push_back(name);
          if (renameat(AT_FDCWD, s->from.c_str(), dir, name) != 0) std::perror("renameat");
        },
        &swap);
    m.make("/shared/made");  // whatever it answers
    plt::setMadeHook(nullptr, nullptr);
    ASSERT_EQ(swap.names.size(), 1u) << "told once, of the entry made";
    if (link) {
      EXPECT_EQ(swap.names[0].rfind("plt", 0), 0u) << swap.names[0] << ": the link is made under a fresh name";
    } else {
      EXPECT_EQ(swap.names[0], "made");
    }
    bool found = false;
    for (const auto& e : fs::directory_iterator(root_ + "/shared")) {
      const struct stat st = lstatOf(e.path().string());
      if (st.st_ino != roots.st_ino) continue;
      found = true;
      EXPECT_EQ(st.st_uid, 0u) << e.path() << ": root's entry given away";
      EXPECT_EQ(st.st_gid, 0u) << e.path();
    }
    EXPECT_TRUE(found) << "root's entry is where the swap put it, or where the call renamed it";
    EXPECT_EQ(lstatOf(outside_).st_uid, 0u) << "what root's link leads to";
    if (!link) {
      EXPECT_EQ(slurp(root_ + "/shared/made/roots.txt"), "root's");
    }
    fs::remove_all(root_ + "/shared");
    fs::create_directory(root_ + "/shared");
    ASSERT_EQ(chown((root_ + "/shared").c_str(), nobodyUid_, nobodyGid_), 0);
    chmod((root_ + "/shared").c_str(), 01777);
  }
}

// Made for nobody in a sticky directory (nobody's or root's) or a plain one: nobody's, with
// nobody's primary group, whatever the server's own group. Either way the server's identity
// is its own again afterwards.
TEST_F(MadeForAccount, ADirectoryOrALinkMadeInAStickyDirectoryIsTheAccountsFromItsStart) {
  const struct {
    const char* dir;
    bool accounts;
  } places[] = {{"/shared", true}, {"/rootshared", true}, {"/open", true}};
  const Identity own = identityNow();
  for (const auto& p : places) {
    for (const Make& m : kMakes) {
      const std::string path = std::string(p.dir) + "/" + m.name;
      SCOPED_TRACE(path);
      std::vector<std::string> told;
      plt::setMadeHook(
          [](int, const char* name, void* data) { static_cast<std::vector<std::string>*>(data)->push_back(name); },
          &told);
      EXPECT_EQ(m.make(path.c_str()), 0);
      plt::setMadeHook(nullptr, nullptr);
      EXPECT_EQ(told.size(), 1u);
      const struct stat st = lstatOf(root_ + path);
      ASSERT_NE(st.st_ino, 0u);
      EXPECT_EQ(st.st_uid, p.accounts ? nobodyUid_ : 0u);
      EXPECT_EQ(st.st_gid, p.accounts ? nobodyGid_ : getegid());
      EXPECT_TRUE(identityNow() == own) << "the server's file-system identity set back";
    }
    EXPECT_EQ(slurp(root_ + p.dir + "/osCreateSymLink"), "new model");
  }
  EXPECT_EQ(lstatOf(root_ + "/src/m.CATPart").st_uid, 0u) << "never where the link leads";
}

// osCreateFile with every permission bit asked for, at umask 0: for nobody the setuid and
// setgid bits are dropped, in a plain directory as in a sticky one; the server making a
// file for itself keeps what it asked.
TEST_F(MadeForAccount, AFileMadeForAnAccountKeepsNoPrivilegeBit) {
  const mode_t before = umask(0);
  const struct {
    const char* account;
    mode_t expected;
  } accounts[] = {{"nobody", 0777}, {nullptr, 06777}};
  for (const auto& a : accounts) {
    for (const char* dir : {"/open", "/shared"}) {
      const std::string path = std::string(dir) + "/" + (a.account ? "theirs" : "own");
      SCOPED_TRACE(path);
      EXPECT_EQ(osCreateFile("s", a.account, path.c_str(), 06777), 0);
      const struct stat st = lstatOf(root_ + path);
      ASSERT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_mode & 07777, a.expected);
    }
  }
  umask(before);
}

// A root-owned file with the setuid or the setgid bit (or both), written over or appended
// to for nobody: the bits are gone and the bytes are in.
TEST_F(MadeForAccount, AFileWrittenForAnAccountLosesItsPrivilegeBits) {
  const struct {
    const char* name;
    std::function<ftStatus_t(const char* path)> write;
    const char* content;
  } writes[] = {
      {"ftWriteDataAsBinary",
       [](const char* path) {
         ftStatus_t ft = -1;
         ftWriteDataAsBinary("s", "nobody", path, 5, "bytes", &ft);
         return ft;
       },
       "bytes"},
      {"ftTransferAsBinary",
       [](const char* path) {
         ftStatus_t ft = -1;
         ftTransferAsBinary("s", "nobody", "/src/m.CATPart", "s", "nobody", path, &ft);
         return ft;
       },
       "new model"},
      {"ftAppendStringSet",
       [](const char* path) {
         SetOfStrings lines = low_set_create_str(1);
         low_set_add_str(lines, "appended");
         ftStatus_t ft = -1;
         ftAppendStringSet("s", "nobody", path, lines, &ft);
         low_set_destroy(&lines);
         return ft;
       },
       "root's tool\nappended\n"},
  };
  for (const auto& w : writes) {
    for (const mode_t bits : {04777, 02777, 06777}) {
      SCOPED_TRACE(std::string(w.name) + " mode " + std::to_string(bits));
      const std::string local = root_ + "/open/tool";
      spit(local, "root's tool\n");
      ASSERT_EQ(chmod(local.c_str(), bits), 0);
      ASSERT_EQ(lstatOf(local).st_mode & 07777, bits);
      EXPECT_EQ(w.write("/open/tool"), 0);
      const struct stat st = lstatOf(local);
      EXPECT_EQ(st.st_mode & 07777, 0777u);
      EXPECT_EQ(st.st_uid, 0u) << "written, not given away";
      EXPECT_EQ(slurp(local), w.content);
    }
  }
}

}  // namespace
