// What a call for an account tells of a directory the account may not search: nothing. The
// check that a kept temporary's path still leads where it was made, the mapping's check
// that a path stays below the root (whichever call maps it), a temporary name drawn there
// and a host root the account may not search answer alike whatever stands there.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "plt/db.h"
#include "plt/fttemp.h"
#include "plt/os.h"
#include "plt/plt.h"
#include "plt/set.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using plttest::spit;

constexpr uid_t kThird = 4242;  // neither root nor "nobody"

// Host "s" whose root, and everything on the way to it, "nobody" may search; "/priv" is a
// third's 0700 directory in it, "/n" nobody's own and "/w/D" nobody's directory that the
// temporaries go into.
class ClosedLook : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "the accounts' identities are taken, and a third's entries made, only by root";
    const passwd* pw = getpwnam("nobody");
    if (!pw) GTEST_SKIP() << "no account \"nobody\" on this machine";
    nobody_ = pw->pw_uid;
    root_ = dir_ + "/hosts/s";
    shut_ = dir_ + "/hosts/shut";
    fs::create_directories(root_ + "/priv/there");
    fs::create_directories(root_ + "/n");
    fs::create_directories(root_ + "/w/D");
    fs::create_directories(shut_);
    spit(shut_ + "/f.txt", "the root's own\n");
    chmod((shut_ + "/f.txt").c_str(), 0644);
    plttest::openWayFor(dir_, root_);
    plttest::openWayFor(dir_, shut_);
    chmod(shut_.c_str(), 0700);  // root's: a root that no other account may search
    for (const std::string d : {"/n", "/w", "/w/D"}) ASSERT_EQ(chown((root_ + d).c_str(), nobody_, nobody_), 0);
    ASSERT_EQ(chown((root_ + "/priv").c_str(), kThird, kThird), 0);
    chmod((root_ + "/priv").c_str(), 0700);
    addConfig("[host s]\nPLT_HOST_ROOT=" + root_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    addConfig("[host shut]\nPLT_HOST_ROOT=" + shut_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "s", "local"), 0);
  }
  // nobody's link "/n/l", pointing at `target`.
  void linkTo(const std::string& target) {
    const std::string l = root_ + "/n/l";
    fs::remove(l);
    fs::create_symlink(target, l);
    ASSERT_EQ(lchown(l.c_str(), nobody_, nobody_), 0);
  }
  // What ftTempKeep answers for a temporary made for nobody through "/n/l", whose link is
  // then pointed at `later`.
  ftStatus_t keptThrough(const std::string& later) {
    linkTo("../w/D");
    ftTemp_t temp = nullptr;
    ftStatus_t ft = -1;
    if (ftTempCreate("s", "nobody", "/n/l/t.part", 1, &temp, &ft) != 0 || ft != 0) return 100 + ft;
    linkTo(later);
    ft = -1;
    const PLTstatus s = ftTempKeep(temp, &ft);
    ftTempFree(temp);
    fs::remove(root_ + "/w/D/t.part");
    return s ? 200 + s : ft;
  }
  std::string root_, shut_;
  uid_t nobody_ = 0;
};

// The link pointed through the third's closed directory and back: where the way leads once
// it passed that directory depends on what stands in it ("there" is a directory, "absent"
// nothing), which nobody may not learn. Either way the temporary is told as moved.
TEST_F(ClosedLook, AKeptTemporarysWayThroughAClosedDirectoryTellsNothingOfIt) {
  EXPECT_EQ(keptThrough("../w/D"), 0) << "the link as it was: the temporary is kept";
  EXPECT_EQ(keptThrough("../priv/there/../../w/D"), FT_TEMP_MOVED) << "through the third's directory, a name there";
  EXPECT_EQ(keptThrough("../priv/absent/../../w/D"), FT_TEMP_MOVED) << "through the third's directory, no name there";
}

// In the third's closed directory, a link out of the root and a name that is nowhere: every
// call that maps a path for nobody walks its check as nobody, so both answer alike.
struct MappedBy {
  const char* call;
  // The call's status for the path, and what it handed out (the local path, the validity).
  PLTstatus (*ask)(const char* account, const char* path, std::string* out);
};

PLTstatus localPath(const char* account, const char* path, std::string* out) {
  string local = nullptr;
  const PLTstatus s = osLocalPath("s", account, path, &local);
  *out = local ? local : "";
  nlsStrFree(local);
  return s;
}

PLTstatus checkLocal(const char* account, const char* path, std::string* out) {
  integer valid = -1;
  const PLTstatus s = osCheckLocal("s", account, path, &valid);
  *out = std::to_string(valid);
  return s;
}

PLTstatus keepFile(const char* account, const char* path, std::string* out) {
  int frame = 0;
  if (dbBeginFrame(&frame) != 0) return -1;
  const PLTstatus s = dbKeepFile("s", account, path, nullptr, 0);
  out->clear();
  dbEndFrame(frame);
  return s;
}

const MappedBy kMappedBy[] = {{"osLocalPath", localPath}, {"osCheckLocal", checkLocal}, {"dbKeepFile", keepFile}};

TEST_F(ClosedLook, TheMappingsCheckBelowTheRootTellsNothingOfAClosedDirectory) {
  fs::create_symlink("/etc", root_ + "/priv/out");
  // What a call handed out, with the path asked for named alike.
  auto asked = [](std::string out, const std::string& path) {
    const size_t at = out.find(path);
    return at == std::string::npos ? out : out.replace(at, path.size(), "PATH");
  };
  for (const MappedBy& m : kMappedBy) {
    std::string outLink, outAbsent;
    const PLTstatus link = m.ask("nobody", "/priv/out", &outLink);
    const PLTstatus absent = m.ask("nobody", "/priv/absent", &outAbsent);
    EXPECT_EQ(link, 0) << m.call << " of the link";
    EXPECT_EQ(absent, 0) << m.call << " of the absent name";
    EXPECT_EQ(asked(outLink, "/priv/out"), asked(outAbsent, "/priv/absent")) << m.call;
    // The server for itself still sees the link out of the root.
    std::string own;
    EXPECT_EQ(m.ask(nullptr, "/priv/out", &own), PLT_ERR_ARG) << m.call << " for the server";
  }
  std::string local;
  ASSERT_EQ(localPath("nobody", "/priv/absent", &local), 0);
  EXPECT_EQ(local, root_ + "/priv/absent");
}

// A name drawn in the third's closed directory is no name found unused: nobody may not look
// there, and the name may well be the third's file. Where nobody may look, and for the
// server, a name is found.
TEST_F(ClosedLook, NoTemporaryNameIsPromisedInAClosedDirectory) {
  struct Case {
    const char* account;
    const char* dir;
    PLTstatus status;
  };
  const Case cases[] = {{"nobody", "/priv", PLT_ERR_IO}, {"nobody", "/n", 0}, {nullptr, "/priv", 0}};
  for (const Case& c : cases) {
    string name = nullptr;
    EXPECT_EQ(osGetTempName("s", c.account, c.dir, &name), c.status) << plttest::str(c.account) << " " << c.dir;
    EXPECT_EQ(name != nullptr, c.status == 0) << plttest::str(c.account) << " " << c.dir;
    if (name) EXPECT_EQ(std::string(name).rfind(std::string(c.dir) + "/plt", 0), 0u) << name;
    nlsStrFree(name);
  }
}

// A root nobody may not search is a refusal for the root itself, as for every name below
// it: never "missing".
TEST_F(ClosedLook, AHostRootTheAccountMayNotSearchRefusesItself) {
  integer code = -1;
  EXPECT_EQ(osAccess("shut", "nobody", "/", PLT_OS_EXISTS, &code), PLT_ERR_IO);
  EXPECT_EQ(code, 13);
  code = -1;
  EXPECT_EQ(osAccess("shut", "nobody", "/f.txt", PLT_OS_READ, &code), PLT_ERR_IO);
  EXPECT_EQ(code, 13);
  PLTosEntry e{};
  EXPECT_EQ(osGetEntry("shut", "nobody", "/", PLT_OS_EXISTS, 0, &e), PLT_ERR_IO);
  EXPECT_EQ(e.code, 13);
  integer type = 0;
  EXPECT_EQ(osGetFileType("shut", "nobody", "/", &type), PLT_ERR_IO);
  SetOfStrings names = nullptr;
  EXPECT_EQ(osGetDirContents("shut", "nobody", "/", &names), PLT_ERR_IO);
  EXPECT_EQ(names, nullptr);
  low_set_destroy(&names);
  // The server's own account reaches it.
  code = -1;
  EXPECT_EQ(osAccess("shut", nullptr, "/", PLT_OS_EXISTS, &code), 0);
  EXPECT_EQ(osGetDirContents("shut", nullptr, "/", &names), 0);
  low_set_destroy(&names);
}

}  // namespace
