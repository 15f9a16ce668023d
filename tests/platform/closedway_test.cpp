// Every file call for an account, below a host root whose way the system closes to the
// account: a server running as root acts under the account's identity for the whole call,
// the walk included, so each call answers a refusal and changes nothing, though the
// platform's own judging (of the directories below the root) would let it through. The
// same table run by a server that is not root (the test process where it is not root, a
// user of its own in a child under root), for another account on a way open to all: such a
// server acts for no account but its own, so every call answers as the refusal and changes
// nothing, while its own account's calls work as they always did.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "plt/ft.h"
#include "plt/fttemp.h"
#include "plt/os.h"
#include "plt/osdir.h"
#include "plt/plt.h"
#include "plt/set.h"
#include "support/asuser.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;

// Every entry below `dir`, by its path there: "dir", "link:" and its target, or "file:" with
// its bytes, owner and mode, so that any change shows.
using Tree = std::map<std::string, std::string>;
Tree treeOf(const std::string& dir) {
  Tree t;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string path = it->path().string();
    struct stat st{};
    std::string what = "?";
    if (lstat(path.c_str(), &st) == 0) {
      const std::string owned = " " + std::to_string(st.st_uid) + " " + std::to_string(st.st_mode & 07777);
      if (S_ISLNK(st.st_mode)) what = "link:" + fs::read_symlink(path, ec).string();
      else if (S_ISDIR(st.st_mode)) what = "dir" + owned;
      else what = "file:" + slurp(path) + owned;
    }
    t[path.substr(dir.size())] = what;
  }
  return t;
}

std::string shown(const Tree& t) {
  std::string s;
  for (const auto& [path, what] : t) s += "\n  " + path + " " + what;
  return s;
}

SetOfStrings oneLine() {
  SetOfStrings s = low_set_create_str(1);
  low_set_add_str(s, "a line");
  return s;
}

void noLine(PLTconstString, void*) {}

// One call for the account on host `h`: its answer as one number (the status, or the code,
// result or ftstat that says what it did). `refused` is what a call whose account the
// system refuses answers; `done` what it answers where the way is open.
struct Row {
  const char* name;
  std::function<int(const char* h, const char* account)> call;
  int refused;
  int done;
};

int ftOf(PLTstatus s, ftStatus_t ft) { return s ? 1000 + s : ft; }

// A temporary made for the account in "/pub" of host "open", for a call that fills it from
// another file.
int withTemp(const char* account, const std::function<int(ftTemp_t)>& settle) {
  ftTemp_t temp = nullptr;
  ftStatus_t ft = -1;
  const PLTstatus s = ftTempCreate("open", account, "/pub/t.part", 0, &temp, &ft);
  if (s || ft) return ftOf(s, ft);  // a server refused the account already
  const int answer = settle(temp);
  ftTempFree(temp);
  return answer;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> kRows = {
      {"osAccess", [](const char* h, const char* a) {
         integer code = -1;
         return osAccess(h, a, "/pub/f.txt", PLT_OS_READ, &code) * 100 + static_cast<int>(code);
       }, PLT_ERR_IO * 100 + 13, 0},
      {"osAccess of the root", [](const char* h, const char* a) {
         integer code = -1;
         return osAccess(h, a, "/", PLT_OS_EXISTS, &code) * 100 + static_cast<int>(code);
       }, PLT_ERR_IO * 100 + 13, 0},
      {"osCheckCreate", [](const char* h, const char* a) {
         integer code = -1;
         return osCheckCreate(h, a, "/pub/new.txt", &code) * 100 + static_cast<int>(code);
       }, PLT_ERR_IO * 100 + 13, 0},
      {"osCheckRemove", [](const char* h, const char* a) {
         integer result = -1;
         return osCheckRemove(h, a, "/pub/f.txt", &result) * 100 + static_cast<int>(result);
       }, 13, 0},
      {"osGetEntry", [](const char* h, const char* a) {
         PLTosEntry e{};
         return osGetEntry(h, a, "/pub/f.txt", PLT_OS_READ, 0, &e) * 100 + static_cast<int>(e.code);
       }, PLT_ERR_IO * 100 + 13, 0},
      {"osGetEntry of the root", [](const char* h, const char* a) {
         PLTosEntry e{};
         return osGetEntry(h, a, "/", PLT_OS_EXISTS, 0, &e) * 100 + static_cast<int>(e.code);
       }, PLT_ERR_IO * 100 + 13, 0},
      {"osGetSize", [](const char* h, const char* a) {
         long long size = -1;
         return static_cast<int>(osGetSize(h, a, "/pub/f.txt", &size));
       }, PLT_ERR_IO, 0},
      {"osGetModTime", [](const char* h, const char* a) {
         string date = nullptr, time = nullptr;
         const PLTstatus s = osGetModTime(h, a, "/pub/f.txt", &date, &time);
         nlsStrFree(date);
         nlsStrFree(time);
         return static_cast<int>(s);
       }, PLT_ERR_IO, 0},
      {"osCreateFile", [](const char* h, const char* a) {
         return static_cast<int>(osCreateFile(h, a, "/pub/new.txt", 0644));
       }, PLT_ERR_IO, 0},
      {"osCreateDir", [](const char* h, const char* a) {
         return static_cast<int>(osCreateDir(h, a, "/pub/newdir", 0755));
       }, PLT_ERR_IO, 0},
      {"osGetFileType", [](const char* h, const char* a) {
         integer type = 0;
         return static_cast<int>(osGetFileType(h, a, "/pub/f.txt", &type));
       }, PLT_ERR_IO, 0},
      {"osGetFileType of the root", [](const char* h, const char* a) {
         integer type = 0;
         return static_cast<int>(osGetFileType(h, a, "/", &type));
       }, PLT_ERR_IO, 0},
      {"osRemove", [](const char* h, const char* a) {
         return static_cast<int>(osRemove(h, a, "/pub/f.txt"));
       }, PLT_ERR_IO, 0},
      {"osRemove of an absent name", [](const char* h, const char* a) {
         return static_cast<int>(osRemove(h, a, "/pub/absent.txt"));
       }, PLT_ERR_IO, PLT_ERR_NOTFOUND},
      {"osRename", [](const char* h, const char* a) {
         return static_cast<int>(osRename(h, a, "/pub/f.txt", "g.txt"));
       }, PLT_ERR_IO, 0},
      {"osCreateSymLink", [](const char* h, const char* a) {
         return static_cast<int>(osCreateSymLink(h, a, "/pub/f.txt", "/pub/l"));
       }, PLT_ERR_IO, 0},
      {"osGetTempName", [](const char* h, const char* a) {
         string name = nullptr;
         const PLTstatus s = osGetTempName(h, a, "/pub", &name);
         nlsStrFree(name);
         return static_cast<int>(s);
       }, PLT_ERR_IO, 0},
      {"osGetDirContents", [](const char* h, const char* a) {
         SetOfStrings names = nullptr;
         const PLTstatus s = osGetDirContents(h, a, "/pub", &names);
         low_set_destroy(&names);
         return static_cast<int>(s);
       }, PLT_ERR_IO, 0},
      {"osGetDirContents of the root", [](const char* h, const char* a) {
         SetOfStrings names = nullptr;
         const PLTstatus s = osGetDirContents(h, a, "/", &names);
         low_set_destroy(&names);
         return static_cast<int>(s);
       }, PLT_ERR_IO, 0},
      {"osLocalPath", [](const char* h, const char* a) {
         string local = nullptr;
         const PLTstatus s = osLocalPath(h, a, "/pub/f.txt", &local);
         nlsStrFree(local);
         return static_cast<int>(s);
       }, PLT_ERR_IO, 0},
      {"osLocalRealPath", [](const char* h, const char* a) {
         string real = nullptr;
         const PLTstatus s = osLocalRealPath(h, a, "/pub/f.txt", &real);
         nlsStrFree(real);
         return static_cast<int>(s);
       }, PLT_ERR_IO, 0},
      {"ftReadStringSet", [](const char* h, const char* a) {
         SetOfStrings lines = nullptr;
         ftStatus_t ft = -1;
         const PLTstatus s = ftReadStringSet(h, a, "/pub/f.txt", &lines, &ft);
         const bool handed = lines != nullptr;
         low_set_destroy(&lines);
         return ft != 0 && handed ? 999 : ftOf(s, ft);
       }, 13, 0},
      {"ftReadStringSetNoConvert", [](const char* h, const char* a) {
         SetOfStrings lines = nullptr;
         ftStatus_t ft = -1;
         const PLTstatus s = ftReadStringSetNoConvert(h, a, "/pub/f.txt", &lines, &ft);
         low_set_destroy(&lines);
         return ftOf(s, ft);
       }, 13, 0},
      {"ftReadStringSetWithin", [](const char* h, const char* a) {
         SetOfStrings lines = nullptr;
         ftStatus_t ft = -1;
         const PLTstatus s = ftReadStringSetWithin(h, a, "/pub/f.txt", 1, 0, &lines, &ft);
         low_set_destroy(&lines);
         return ftOf(s, ft);
       }, 13, 0},
      {"ftReadLinesEach", [](const char* h, const char* a) {
         ftStatus_t ft = -1;
         const PLTstatus s = ftReadLinesEach(h, a, "/pub/f.txt", 1, noLine, nullptr, &ft);
         return ftOf(s, ft);
       }, 13, 0},
      {"ftReadLinesEachWithin", [](const char* h, const char* a) {
         ftStatus_t ft = -1;
         const PLTstatus s = ftReadLinesEachWithin(h, a, "/pub/f.txt", 1, 0, noLine, nullptr, &ft);
         return ftOf(s, ft);
       }, 13, 0},
      {"ftWriteStringSet, a new file", [](const char* h, const char* a) {
         SetOfStrings lines = oneLine();
         ftStatus_t ft = -1;
         const PLTstatus s = ftWriteStringSet(h, a, "/pub/new.txt", lines, &ft);
         low_set_destroy(&lines);
         return ftOf(s, ft);
       }, 13, 0},
      {"ftWriteStringSet over a file", [](const char* h, const char* a) {
         SetOfStrings lines = oneLine();
         ftStatus_t ft = -1;
         const PLTstatus s = ftWriteStringSet(h, a, "/pub/f.txt", lines, &ft);
         low_set_destroy(&lines);
         return ftOf(s, ft);
       }, 13, 0},
      {"ftAppendStringSet", [](const char* h, const char* a) {
         SetOfStrings lines = oneLine();
         ftStatus_t ft = -1;
         const PLTstatus s = ftAppendStringSet(h, a, "/pub/f.txt", lines, &ft);
         low_set_destroy(&lines);
         return ftOf(s, ft);
       }, 1, 0},  // the one answer it has for a file it cannot append to
      {"ftWriteDataAsBinary", [](const char* h, const char* a) {
         ftStatus_t ft = -1;
         const PLTstatus s = ftWriteDataAsBinary(h, a, "/pub/new.bin", 3, "abc", &ft);
         return ftOf(s, ft);
       }, 13, 0},
      {"ftTransferAsBinary", [](const char* h, const char* a) {
         ftStatus_t ft = -1;
         const PLTstatus s = ftTransferAsBinary(h, a, "/pub/f.txt", h, a, "/pub/copy.txt", &ft);
         return ftOf(s, ft);
       }, 13, 0},
      {"ftTransferAsText", [](const char* h, const char* a) {
         ftStatus_t ft = -1;
         const PLTstatus s = ftTransferAsText(h, a, "/pub/f.txt", h, a, "/pub/copy.txt", &ft);
         return ftOf(s, ft);
       }, 13, 0},
      {"ftTempCreate", [](const char* h, const char* a) {
         ftTemp_t temp = nullptr;
         ftStatus_t ft = -1;
         const PLTstatus s = ftTempCreate(h, a, "/pub/new.part", 1, &temp, &ft);
         ftTempFree(temp);
         return ftOf(s, ft);
       }, 13, 0},
      {"ftTempCreateMode", [](const char* h, const char* a) {
         ftTemp_t temp = nullptr;
         ftStatus_t ft = -1;
         const PLTstatus s = ftTempCreateMode(h, a, "/pub/new.part", 1, 0600, &temp, &ft);
         ftTempFree(temp);
         return ftOf(s, ft);
       }, 13, 0},
      {"ftTempCreateBeside", [](const char* h, const char* a) {
         ftTemp_t temp = nullptr;
         ftStatus_t ft = -1;
         const PLTstatus s = ftTempCreateBeside(h, a, "/pub/f.txt", nullptr, 0644, &temp, &ft);
         ftTempFree(temp);
         return ftOf(s, ft);
       }, 13, 0},
      {"ftTempTransferAsBinary, the source", [](const char* h, const char* a) {
         return withTemp(a, [h, a](ftTemp_t temp) {
           ftStatus_t ft = -1;
           const PLTstatus s = ftTempTransferAsBinary(h, a, "/pub/f.txt", temp, &ft);
         return ftOf(s, ft);
         });
       }, 13, 0},
      {"ftTempTransferAsText, the source", [](const char* h, const char* a) {
         return withTemp(a, [h, a](ftTemp_t temp) {
           ftStatus_t ft = -1;
           const PLTstatus s = ftTempTransferAsText(h, a, "/pub/f.txt", temp, &ft);
         return ftOf(s, ft);
         });
       }, 13, 0},
  };
  return kRows;
}

// Host "closed", whose root lies in root's 0700 directory "shut" (everything else on the
// way, and below the root, open to all), and host "open", the same tree on a way open to
// all: "/pub" everyone may write, its "f.txt" everyone may read and write.
class ClosedWay : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    if (!getpwnam("nobody")) GTEST_SKIP() << "no account \"nobody\" on this machine";
    closed_ = dir_ + "/shut/closed";
    open_ = dir_ + "/way/open";
    addConfig("[host closed]\nPLT_HOST_ROOT=" + closed_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    addConfig("[host open]\nPLT_HOST_ROOT=" + open_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "open", "local"), 0);
  }
  // Both trees laid afresh, `owner` owning what stands in them (the process, where it is not
  // root).
  void lay(uid_t owner) {
    for (const std::string& root : {closed_, open_}) {
      fs::remove_all(root);
      fs::create_directories(root + "/pub");
      spit(root + "/pub/f.txt", "a line\n");
      for (const std::string& p : {root, root + "/pub", root + "/pub/f.txt"})
        ASSERT_TRUE(plttest::giveTo(p, owner)) << p;
      chmod(root.c_str(), 0755);
      chmod((root + "/pub").c_str(), 0777);
      chmod((root + "/pub/f.txt").c_str(), 0666);
    }
    plttest::openWayFor(dir_, closed_);
    plttest::openWayFor(dir_, open_);
    chmod((dir_ + "/shut").c_str(), 0700);  // root's: the way to "closed" is closed to any other
  }
  std::string closed_, open_;
};

TEST_F(ClosedWay, EveryCallForAnAccountWhoseWayTheSystemClosesIsRefusedAndChangesNothing) {
  if (!plttest::runsAsRoot())
    GTEST_SKIP() << "the accounts' identities are taken, and the way closed to them, only by root";
  for (const Row& r : rows()) {
    lay(0);
    // Where the way is open, the call does what it asks: the closure alone refuses it.
    EXPECT_EQ(r.call("open", "nobody"), r.done) << r.name << " on the open way";
    const Tree before = treeOf(closed_);
    EXPECT_EQ(r.call("closed", "nobody"), r.refused) << r.name << " below the closed way";
    const Tree after = treeOf(closed_);
    EXPECT_EQ(after, before) << r.name << " changed the tree below the closed way:" << shown(after);
  }
}

// A server that is not root for another account ("nobody"), on the way open to all: the
// system would let it do everything, and it does nothing. For its own account, named or not,
// every call as always.
TEST_F(ClosedWay, AServerThatIsNotRootActsForNoOtherAccount) {
  const uid_t server = plttest::serverUid();
  const std::string name = plttest::serverAccount();
  const char* other = plttest::anotherAccount();
  lay(server);
  for (const Row& r : rows()) {
    const int refused = plttest::asServerThatIsNotRoot([&] {
      const Tree before = treeOf(open_);
      const int answer = r.call("open", other);
      if (treeOf(open_) != before) return 91;
      return answer == r.refused ? 0 : 92;
    });
    EXPECT_EQ(refused, 0) << r.name << " for " << other << ": 91 the tree changed, 92 another answer than the refusal";
    for (const char* own : {static_cast<const char*>(nullptr), name.c_str()}) {
      lay(server);
      const int done = plttest::asServerThatIsNotRoot([&] {
        return r.call("open", own) == r.done ? 0 : 92;
      });
      EXPECT_EQ(done, 0) << r.name << " for the server's own account " << (own ? own : "(none named)");
    }
  }
}

}  // namespace
