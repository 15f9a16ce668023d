// A file reached while the process has only a few descriptors left: the walk beneath the
// host's root holds the root, a few directories and the file, and when it cannot open
// them the file is answered as not reached (a failure), never as missing or refused, so
// that no caller takes it for gone and copies over it.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "plt/ft.h"
#include "plt/fttemp.h"
#include "plt/nls.h"
#include "plt/os.h"
#include "plt/osdir.h"
#include "plt/set.h"
#include "support/fewfds.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDepth = 40;
constexpr integer kTooManyOpenFiles = 24;  // the system's own code
constexpr integer kFtFailed = 5;
constexpr int kMostFreeForTheWalk = 8;  // the root and the eight directories it holds take one more

// Host "fd" with a file 40 directories deep, reached through an absolute link at the top
// of the tree: the kernel's own walk beneath the root refuses an absolute link, so the
// platform's walk serves every directory on the way.
class FewDescriptors : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    root_ = dir_ + "/hosts/fd";
    std::string dir = "/deep";
    for (int i = 0; i < kDepth; ++i) dir += "/d";
    fs::create_directories(root_ + dir);
    plttest::spit(root_ + dir + "/f.txt", "deep\n");
    fs::create_directory_symlink(root_ + "/deep", root_ + "/top");
    file_ = "/top" + dir.substr(std::string("/deep").size()) + "/f.txt";
    addConfig("[host fd]\nPLT_HOST_ROOT=" + root_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
  }
  // Runs `body` in a child process left with `free` descriptors: its exit status.
  template <class Body>
  static int withFreeDescriptors(int free, Body body) {
    return plttest::inChild([&] { return plttest::leaveFreeDescriptors(free) ? body() : 100; });
  }
  std::string root_, file_;
};

TEST_F(FewDescriptors, AFileTheWalkCannotReachIsAFailureNotAMissingFile) {
  ASSERT_EQ(withFreeDescriptors(64, [&] {
              SetOfStrings lines = nullptr;
              integer ftstat = 99;
              const bool read = ftReadStringSet("fd", nullptr, file_.c_str(), &lines, &ftstat) == 0 && ftstat == 0 &&
                                low_set_size(lines) == 1;
              low_set_destroy(&lines);
              return read ? 0 : 1;
            }),
            0)
      << "with descriptors enough the file is read";
  // None free: the account cannot be looked up; one: a read holds the root for its call
  // and its account lookup finds none left; four: the walk stops a few directories down.
  for (const int free : {0, 1, 4}) {
    SCOPED_TRACE(free);
    const int failed = withFreeDescriptors(free, [&] {
      int out = 0;
      SetOfStrings lines = nullptr;
      integer ftstat = 99, code = 99;
      if (ftReadStringSet("fd", nullptr, file_.c_str(), &lines, &ftstat) != 0 || ftstat != kFtFailed || lines) out |= 1;
      low_set_destroy(&lines);
      if (osAccess("fd", nullptr, file_.c_str(), PLT_OS_READ, &code) == 0 || code != kTooManyOpenFiles) out |= 2;
      if (ftTransferAsBinary("fd", nullptr, file_.c_str(), "fd", nullptr, "/copy.txt", &ftstat) != 0 ||
          ftstat != kFtFailed)
        out |= 4;
      long long size = -1;
      const PLTstatus sized = osGetSize("fd", nullptr, file_.c_str(), &size);
      if (sized == 0 || sized == PLT_ERR_NOTFOUND) out |= 8;
      return out;
    });
    EXPECT_EQ(failed, 0) << "failed: 1 the read, 2 the access code, 4 the transfer, 8 the size";
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ + "/copy.txt")));
  const std::string log = plttest::slurp(dir_ + "/plt.log");
  EXPECT_NE(log.find("Too many open files"), std::string::npos) << log;
}

// The temporary is put into place only while its directory's path still leads to it: a
// walk that runs out of descriptors before the rename says nothing of that, and answers a
// failure, never that the directory moved (which a DMU export tells its user as such).
TEST_F(FewDescriptors, APutIntoPlaceWhoseWalkRunsOutIsAFailureNotAMovedDirectory) {
  const std::string dir = file_.substr(0, file_.rfind('/'));
  const std::string local = root_ + "/deep" + dir.substr(std::string("/top").size());
  for (const bool keep : {false, true}) {
    int failures = 0;
    for (int free = 0; free <= kMostFreeForTheWalk + 4; ++free) {
      SCOPED_TRACE(std::string(keep ? "kept" : "renamed") + " with " + std::to_string(free) + " free");
      fs::remove(local + "/t.tmp");
      fs::remove(local + "/placed.txt");
      const int ft = plttest::inChild([&] {
        ftTemp_t temp = nullptr;
        ftStatus_t made = -1;
        if (ftTempCreate("fd", nullptr, (dir + "/t.tmp").c_str(), 0, &temp, &made) != 0 || made ||
            !plttest::leaveFreeDescriptors(free))
          return 100;
        ftStatus_t put = -1;
        const PLTstatus s = keep ? ftTempKeep(temp, &put) : ftTempRename(temp, "placed.txt", &put);
        return s ? 101 : static_cast<int>(put) & 0xff;
      });
      if (ft == kFtFailed) {
        ++failures;
        continue;
      }
      EXPECT_EQ(ft, 0);
      EXPECT_TRUE(fs::exists(local + (keep ? "/t.tmp" : "/placed.txt")));
    }
    EXPECT_GT(failures, 0) << "the walk before the rename ran out of descriptors at no count";
  }
}

// Every call of the file services that takes a host's path, at no descriptor free (the
// account cannot be looked up) and at one to eight (the walk to the file stops on the
// way): none answers that the file or its directory is missing, nor that an argument was
// wrong. A call may succeed where it needs no walk, or a short one.
class FewDescriptorsEveryCall : public FewDescriptors {
 protected:
  void SetUp() override {
    FewDescriptors::SetUp();
    dir_fd_ = file_.substr(0, file_.rfind('/'));
    local_ = root_ + "/deep" + dir_fd_.substr(std::string("/top").size());
    // A link at the root to the deep file: its own walk is short, its follow is not.
    fs::create_symlink(file_.substr(1), root_ + "/to-f");
  }
  // The deep directory as it stands before each call: the file read, one to remove or rename.
  void reset() {
    for (const char* name : {"new.txt", "link", "sub", "w.txt", "copy.txt", "t.tmp", "renamed.txt"})
      fs::remove_all(local_ + "/" + name);
    plttest::spit(local_ + "/victim.txt", "victim\n");
    fs::remove(root_ + "/temp.out");
  }
  std::string in(const char* name) const { return dir_fd_ + "/" + name; }
  std::string dir_fd_, local_;
};

// What a call answered: its status and, for a check, its code or a transfer's *ftstat.
struct Answer {
  PLTstatus status = 0;
  integer code = 0;
};

TEST_F(FewDescriptorsEveryCall, NoCallAnswersMissingOrAnArgumentError) {
  const char* file = file_.c_str();
  const std::string newFile = in("new.txt"), victim = in("victim.txt"), link = in("link"), sub = in("sub"),
                    written = in("w.txt"), copy = in("copy.txt"), temp = in("t.tmp");
  const std::string real = root_ + "/deep" + file_.substr(std::string("/top").size());
  auto lines = [] {
    SetOfStrings set = low_set_create_str(2);
    low_set_add_str(set, "line");
    return set;
  };
  auto eachLine = [](PLTconstString, void*) {};
  enum Reads { kStatus, kCode, kTransfer };
  struct Call {
    const char* name;
    Reads reads;
    std::function<Answer()> call;
    bool needsTemp = false;
  };
  ftTemp_t made = nullptr;  // the temporary of a transfer into one, made before the descriptors run out
  const std::vector<Call> calls = {
      {"osAccess", kCode, [&] { Answer a; a.status = osAccess("fd", nullptr, file, PLT_OS_READ, &a.code); return a; }},
      {"osCheckCreate", kCode, [&] { Answer a; a.status = osCheckCreate("fd", nullptr, newFile.c_str(), &a.code); return a; }},
      {"osGetSize", kStatus, [&] { long long n = 0; return Answer{osGetSize("fd", nullptr, file, &n)}; }},
      {"osGetModTime", kStatus, [&] { string d = nullptr, t = nullptr; return Answer{osGetModTime("fd", nullptr, file, &d, &t)}; }},
      {"osCheckLocal", kStatus, [&] { integer v = 0; return Answer{osCheckLocal("fd", nullptr, file, &v)}; }},
      {"osCreateFile", kStatus, [&] { return Answer{osCreateFile("fd", nullptr, newFile.c_str(), 0644)}; }},
      {"osGetFileType", kStatus, [&] { integer t = 0; return Answer{osGetFileType("fd", nullptr, file, &t)}; }},
      {"osGetEntry", kCode, [&] { PLTosEntry e; const PLTstatus s = osGetEntry("fd", nullptr, file, PLT_OS_READ, 0, &e); return Answer{s, e.code}; }},
      {"osGetEntry followed", kCode, [&] { PLTosEntry e; const PLTstatus s = osGetEntry("fd", nullptr, file, PLT_OS_READ, 1, &e); return Answer{s, e.code}; }},
      // A link whose follow could not be made is no link to nothing.
      {"osGetEntry of a link", kCode, [&] {
         PLTosEntry e;
         const PLTstatus s = osGetEntry("fd", nullptr, "/to-f", PLT_OS_READ, 0, &e);
         return Answer{s == 0 && e.leadsTo == PLT_ENTRY_MISSING ? PLTstatus(PLT_ERR_NOTFOUND) : s, e.code};
       }},
      {"osCheckRemove", kCode, [&] { Answer a; a.status = osCheckRemove("fd", nullptr, victim.c_str(), &a.code); return a; }},
      {"osRemove", kStatus, [&] { return Answer{osRemove("fd", nullptr, victim.c_str())}; }},
      {"osRename", kStatus, [&] { return Answer{osRename("fd", nullptr, victim.c_str(), "renamed.txt")}; }},
      {"osCreateSymLink", kStatus, [&] { return Answer{osCreateSymLink("fd", nullptr, file, link.c_str())}; }},
      {"osGetTempName", kStatus, [&] { string n = nullptr; return Answer{osGetTempName("fd", nullptr, dir_fd_.c_str(), &n)}; }},
      {"osGetDirContents", kStatus, [&] { SetOfStrings e = nullptr; return Answer{osGetDirContents("fd", nullptr, dir_fd_.c_str(), &e)}; }},
      {"osExpandPath", kStatus, [&] { string e = nullptr; integer f = 0; return Answer{osExpandPath("fd", nullptr, file, &e, &f)}; }},
      {"osLocalPath", kStatus, [&] { string l = nullptr; return Answer{osLocalPath("fd", nullptr, file, &l)}; }},
      // A path that could not be followed is no answer of where the file lies.
      {"osLocalRealPath", kStatus, [&] {
         string r = nullptr;
         const PLTstatus s = osLocalRealPath("fd", nullptr, file, &r);
         return Answer{s == 0 && (!r || r != real) ? PLTstatus(PLT_ERR_NOTFOUND) : s};
       }},
      {"osCreateDir", kStatus, [&] { return Answer{osCreateDir("fd", nullptr, sub.c_str(), 0755)}; }},
      {"ftReadStringSet", kTransfer, [&] { SetOfStrings l = nullptr; Answer a; a.status = ftReadStringSet("fd", nullptr, file, &l, &a.code); return a; }},
      {"ftReadStringSetNoConvert", kTransfer, [&] { SetOfStrings l = nullptr; Answer a; a.status = ftReadStringSetNoConvert("fd", nullptr, file, &l, &a.code); return a; }},
      {"ftReadStringSetWithin", kTransfer, [&] { SetOfStrings l = nullptr; Answer a; a.status = ftReadStringSetWithin("fd", nullptr, file, 1, 0, &l, &a.code); return a; }},
      {"ftReadLinesEach", kTransfer, [&] { Answer a; a.status = ftReadLinesEach("fd", nullptr, file, 1, eachLine, nullptr, &a.code); return a; }},
      {"ftReadLinesEachWithin", kTransfer, [&] { Answer a; a.status = ftReadLinesEachWithin("fd", nullptr, file, 1, 0, eachLine, nullptr, &a.code); return a; }},
      {"ftWriteStringSet", kTransfer, [&] { Answer a; a.status = ftWriteStringSet("fd", nullptr, written.c_str(), lines(), &a.code); return a; }},
      {"ftAppendStringSet", kTransfer, [&] { Answer a; a.status = ftAppendStringSet("fd", nullptr, victim.c_str(), lines(), &a.code); return a; }},
      {"ftWriteDataAsBinary", kTransfer, [&] { Answer a; a.status = ftWriteDataAsBinary("fd", nullptr, written.c_str(), 4, "data", &a.code); return a; }},
      {"ftTransferAsBinary", kTransfer, [&] { Answer a; a.status = ftTransferAsBinary("fd", nullptr, file, "fd", nullptr, copy.c_str(), &a.code); return a; }},
      {"ftTransferAsText", kTransfer, [&] { Answer a; a.status = ftTransferAsText("fd", nullptr, file, "fd", nullptr, copy.c_str(), &a.code); return a; }},
      {"ftTempCreate", kTransfer, [&] { ftTemp_t t = nullptr; Answer a; a.status = ftTempCreate("fd", nullptr, temp.c_str(), 1, &t, &a.code); return a; }},
      {"ftTempCreateMode", kTransfer, [&] { ftTemp_t t = nullptr; Answer a; a.status = ftTempCreateMode("fd", nullptr, temp.c_str(), 1, 0600, &t, &a.code); return a; }},
      {"ftTempTransferAsBinary", kTransfer, [&] { Answer a; a.status = ftTempTransferAsBinary("fd", nullptr, file, made, &a.code); return a; }, true},
      {"ftTempTransferAsText", kTransfer, [&] { Answer a; a.status = ftTempTransferAsText("fd", nullptr, file, made, &a.code); return a; }, true},
  };
  // 0 when the answer is neither "missing" nor an argument error, else what it was.
  auto judged = [](Reads reads, const Answer& a) -> int {
    const bool arg = a.status == PLT_ERR_ARG;
    const bool missing = reads == kTransfer ? a.status != 0 || a.code == 2
                                            : a.status == PLT_ERR_NOTFOUND || (reads == kCode && a.code == 2);
    if (!arg && !missing) return 0;
    return a.status ? static_cast<int>(a.status) : 200 + static_cast<int>(a.code);
  };
  for (const Call& c : calls) {
    for (int free = 0; free <= kMostFreeForTheWalk; ++free) {
      reset();
      const int child = plttest::inChild([&] {
        ftStatus_t ft = -1;
        if (c.needsTemp && (ftTempCreate("fd", nullptr, "/temp.out", 1, &made, &ft) != 0 || ft)) return 100;
        if (!plttest::leaveFreeDescriptors(free)) return 100;
        return judged(c.reads, c.call());
      });
      EXPECT_EQ(child, 0) << c.name << " with " << free << " free answered " << child
                          << " (a status, or 200 and the code)";
    }
  }
}

}  // namespace
