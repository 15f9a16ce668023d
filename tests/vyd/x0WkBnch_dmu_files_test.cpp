// The DMU export's own files: each written to a temporary of its own beside it, made new
// (a link planted under its name is unlinked, never written through), written through the
// descriptor that made it (a link swapped in between two batches fails the export), and
// both put into place only when both are written, the DMU file first; names of every
// length that fits are taken; in a shared location another account's entry under a
// temporary's name is passed by a fresh name.
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "dmu_fixture.h"
#include "platform/msg/pltmess.h"
#include "vyd/src/x0WkBnch_dmu.h"

namespace {

namespace fs = std::filesystem;
using dmu::Strings;

class DmuTemporaries : public dmu::DmuTest {
 protected:
  DmuTemporaries() { config_ = "VYD_DMU_VAULT_LOC=v1\n"; }
  void SetUp() override {
    dmu::DmuTest::SetUp();
    fs::create_directories(dir_ + "/hosts/ux/data/vault");
    plttest::spit(victim(), "model\n");
  }
  void TearDown() override {
    x0wbdmu::setBatchHook(nullptr, nullptr);
    dmu::DmuTest::TearDown();
  }
  std::string vault() const { return dir_ + "/hosts/ux/data/dmu/"; }
  // A file of another location below the same host root, which no export may touch.
  std::string victim() const { return dir_ + "/hosts/ux/data/vault/leaf.model"; }
  std::string temporary(const std::string& base, const char* suffix) const {
    return vault() + x0wbdmu::temporaryName(base, suffix);
  }
  // The root "R" using S 61 times, S holding 60 models: 3,661 lines, more than 1 MiB.
  void manyLines() {
    const std::string root = part("R"), sub = part("S");
    model(root, "x0CatCgr", "root.cgr", {"0", "0", "0", "1", "1", "1"});
    for (int k = 0; k < 60; ++k)
      model(sub, "x0CatCgr", "model" + std::to_string(k) + ".cgr", {"-1.25", "-2.5", "0", "1.25", "2.5", "4.125"});
    for (int k = 0; k < 61; ++k) use(root, sub, moved(std::to_string(k).c_str(), "0.5", "0"));
  }
  void formerFiles() {
    std::ofstream(vault() + "R_A.dmu") << "former lines\n";
    std::ofstream(vault() + "R_A.rpt") << "former protocol\n";
  }
  std::string last() const {
    const auto texts = shownTexts();
    return texts.empty() ? "" : texts.back().id + " " + texts.back().inserts;
  }
  bool shownAmongLast(size_t count, const std::string& id, const std::string& insert) const {
    const auto texts = shownTexts();
    for (size_t i = texts.size() > count ? texts.size() - count : 0; i < texts.size(); ++i)
      if (texts[i].id == id && texts[i].inserts.find(insert) != std::string::npos) return true;
    return false;
  }
};

// Links planted under both temporaries' names (and under the name the export once used)
// are unlinked, wherever they lead (a file of another location, out of the host's root,
// to themselves): the export writes both files, and the link's target stays as it was.
TEST_F(DmuTemporaries, ALinkPlantedUnderATemporarysNameIsUnlinkedNeverFollowed) {
  model(part("R"), "x0CatCgr", "r.cgr", {"0", "0", "0", "1", "1", "1"});
  plttest::spit(dir_ + "/outside", "not the host's\n");
  for (const char* link : {"../vault/leaf.model", "../../../../outside", ""}) {  // "": each to itself
    SCOPED_TRACE(link);
    for (const char* suffix : {".dmu", ".rpt"})
      fs::create_symlink(*link ? link : x0wbdmu::temporaryName("R_A", suffix), temporary("R_A", suffix));
    fs::remove(vault() + ".R_A.part");
    fs::create_symlink(*link ? link : ".R_A.part", vault() + ".R_A.part");
    const auto e = exportOf("R", "A");
    ASSERT_EQ(e.mfail, 0) << last();
    EXPECT_EQ(plttest::slurp(victim()), "model\n");
    EXPECT_EQ(plttest::slurp(dir_ + "/outside"), "not the host's\n");
    EXPECT_EQ(files(), (Strings{".R_A.part", "R_A.dmu", "R_A.rpt"}));
    for (const char* name : {"R_A.dmu", "R_A.rpt"}) EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(vault() + name)));
    EXPECT_EQ(lines("R_A.dmu").size(), 1u);
    EXPECT_EQ(lines("R_A.rpt").back(), "* End DMU-Export");
  }
}

// The DMU file's temporary replaced by a link (to a file, to nothing, out of the host's
// root, to itself), or removed, after its first batch: no byte goes through the link, the
// export fails telling which of the two befell the temporary, and the former files stay as
// they were.
TEST_F(DmuTemporaries, ATemporaryTakenAwayInBetweenTwoBatchesFailsTheExport) {
  manyLines();
  plttest::spit(dir_ + "/outside", "not the host's\n");
  const std::string itself = x0wbdmu::temporaryName("R_A", ".dmu");
  struct Case {
    const char* what;
    std::string link;  // what the link swapped in leads to; none: the temporary removed
    const char* id;
  } cases[] = {
      {"a link swapped in", "../vault/leaf.model", "32Neighbour055"},
      {"a link to nothing swapped in", "../vault/gone.model", "32Neighbour055"},
      {"a link out of the root swapped in", "../../../../outside", "32Neighbour055"},
      {"a link to itself swapped in", itself, "32Neighbour055"},
      {"removed", "", "32Neighbour056"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    formerFiles();
    struct Swap {
      std::string local;  // the host's root
      std::string link;
      int batches = 0;
    } swap{dir_ + "/hosts/ux", c.link};
    x0wbdmu::setBatchHook(
        [](const char* temporary, void* data) {
          auto* s = static_cast<Swap*>(data);
          if (++s->batches != 1) return;
          const std::string path = s->local + temporary;
          fs::remove(path);
          if (!s->link.empty()) fs::create_symlink(s->link, path);
        },
        &swap);
    const auto e = exportOf("R", "A");
    x0wbdmu::setBatchHook(nullptr, nullptr);
    EXPECT_GE(swap.batches, 2);
    EXPECT_EQ(e.mfail, 1001);
    EXPECT_TRUE(shownAmongLast(1, c.id, "FILE=/data/dmu/R_A.dmu\nWHAT=DMU file")) << last();
    EXPECT_TRUE(shownAmongLast(1, c.id, "TEMP=/data/dmu/" + x0wbdmu::temporaryName("R_A", ".dmu"))) << last();
    EXPECT_EQ(plttest::slurp(victim()), "model\n");
    EXPECT_EQ(plttest::slurp(dir_ + "/outside"), "not the host's\n");
    EXPECT_EQ(plttest::slurp(vault() + "R_A.dmu"), "former lines\n");
    EXPECT_EQ(plttest::slurp(vault() + "R_A.rpt"), "former protocol\n");
    // A link is not the export's: it stays where it was put.
    Strings left{"R_A.dmu", "R_A.rpt"};
    if (!c.link.empty()) left.insert(left.begin(), x0wbdmu::temporaryName("R_A", ".dmu"));
    EXPECT_EQ(files(), left);
    if (!c.link.empty()) {
      EXPECT_EQ(fs::read_symlink(temporary("R_A", ".dmu")), c.link);
    }
    fs::remove(temporary("R_A", ".dmu"));
  }
}

// A directory under a temporary's name is never removed, so every export of the part fails
// until someone takes it away: the text names the temporary and the directory standing
// there, and the former files stay as they were.
TEST_F(DmuTemporaries, ADirectoryUnderATemporarysNameIsNamed) {
  model(part("R"), "x0CatCgr", "r.cgr", {"0", "0", "0", "1", "1", "1"});
  for (const char* suffix : {".dmu", ".rpt"}) {
    SCOPED_TRACE(suffix);
    formerFiles();
    fs::create_directories(temporary("R_A", suffix) + "/inside");
    const auto e = exportOf("R", "A");
    EXPECT_EQ(e.mfail, 1001);
    const std::string what = std::string(suffix) == ".dmu" ? "DMU file" : "protocol";
    EXPECT_TRUE(shownAmongLast(1, "32Neighbour057", "FILE=/data/dmu/R_A" + std::string(suffix) + "\nWHAT=" + what))
        << last();
    EXPECT_TRUE(shownAmongLast(1, "32Neighbour057", "TEMP=/data/dmu/" + x0wbdmu::temporaryName("R_A", suffix)))
        << last();
    EXPECT_EQ(plttest::slurp(vault() + "R_A.dmu"), "former lines\n");
    EXPECT_EQ(plttest::slurp(vault() + "R_A.rpt"), "former protocol\n");
    EXPECT_TRUE(fs::is_directory(temporary("R_A", suffix) + "/inside"));
    EXPECT_EQ(files(), (Strings{x0wbdmu::temporaryName("R_A", suffix), "R_A.dmu", "R_A.rpt"}));
    fs::remove_all(temporary("R_A", suffix));
  }
}

// The location moved out of the host's root after the DMU file's first batch, a new empty
// directory made under its name: the export fails with its reason, and neither the new
// directory nor the moved one gets the DMU file.
TEST_F(DmuTemporaries, ALocationMovedOutWhileTheFileIsWrittenGetsNothing) {
  manyLines();
  formerFiles();
  struct Move {
    std::string location, away;
    int batches = 0;
  } move{vault(), dir_ + "/moved"};
  x0wbdmu::setBatchHook(
      [](const char*, void* data) {
        auto* m = static_cast<Move*>(data);
        if (++m->batches != 1) return;
        fs::rename(m->location, m->away);
        fs::create_directories(m->location);
      },
      &move);
  const auto e = exportOf("R", "A");
  x0wbdmu::setBatchHook(nullptr, nullptr);
  EXPECT_GE(move.batches, 1);
  EXPECT_EQ(e.mfail, 1001);
  EXPECT_TRUE(shownAmongLast(2, "32Neighbour056", "FILE=/data/dmu/R_A.dmu\nWHAT=DMU file")) << last();
  EXPECT_FALSE(fs::exists(vault() + "R_A.dmu"));
  EXPECT_EQ(plttest::slurp(move.away + "/R_A.dmu"), "former lines\n");
  EXPECT_EQ(plttest::slurp(move.away + "/R_A.rpt"), "former protocol\n");
  EXPECT_EQ(files("/moved"), (Strings{"R_A.dmu", "R_A.rpt"})) << "no temporary left where the location went";
}

// A protocol that cannot be written (the files may grow no further, as on a full disk) is
// told as the protocol and keeps the former DMU file: nothing is put into place before
// both temporaries are written.
TEST_F(DmuTemporaries, AProtocolThatCannotBeWrittenKeepsTheFormerDmuFile) {
  model(part("R"), "x0CatCgr", "r.cgr", {"0", "0", "0", "1", "1", "1"});
  formerFiles();
  SetOfStrings protSet = low_set_create_str(4);
  low_set_add_str(protSet, std::string(size_t{3} << 20, 'p').c_str());
  integer mfail = -1;
  const auto old = std::signal(SIGXFSZ, SIG_IGN);
  rlimit was{};
  getrlimit(RLIMIT_FSIZE, &was);
  rlimit small = was;
  small.rlim_cur = 2 << 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const PLTstatus st = _x3CreateDmuData("x0WkBnch", 0, "x0WkBnch", "R", "A", "/data/dmu/R_A.dmu", "/data/dmu/R_A.rpt",
                                        "ux", dmu::osUser().c_str(), protSet, &mfail);
  setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, old);
  low_set_destroy(&protSet);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_TRUE(shownAmongLast(1, "32Neighbour047", "FILE=/data/dmu/R_A.rpt\nWHAT=protocol")) << last();
  EXPECT_EQ(plttest::slurp(vault() + "R_A.dmu"), "former lines\n");
  EXPECT_EQ(plttest::slurp(vault() + "R_A.rpt"), "former protocol\n");
  EXPECT_EQ(files(), (Strings{"R_A.dmu", "R_A.rpt"}));
}

// The protocol put into place after the DMU file fails, a directory standing at its name
// or its temporary replaced (by a file, a link out of the host's root, a link to itself):
// the DMU file is written, and the user is told that its protocol is not.
TEST_F(DmuTemporaries, AProtocolThatFailsAfterTheDmuFileIsToldSo) {
  model(part("R"), "x0CatCgr", "r.cgr", {"0", "0", "0", "1", "1", "1"});
  plttest::spit(dir_ + "/outside", "not the host's\n");
  struct Case {
    const char *what, *id, *insert;
    std::string link;  // what the link swapped in leads to; none: a file of someone else's
  } cases[] = {
      {"a directory at the protocol's name", "32Neighbour047", "FILE=/data/dmu/R_A.rpt\nWHAT=protocol", ""},
      {"the protocol's temporary replaced", "32Neighbour055", "FILE=/data/dmu/R_A.rpt\nWHAT=protocol", ""},
      {"a link out of the root for the protocol's temporary", "32Neighbour055", "FILE=/data/dmu/R_A.rpt\nWHAT=protocol",
       "../../../../outside"},
      {"a link to itself for the protocol's temporary", "32Neighbour055", "FILE=/data/dmu/R_A.rpt\nWHAT=protocol",
       x0wbdmu::temporaryName("R_A", ".rpt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(vault() + "R_A.rpt");
    fs::remove(temporary("R_A", ".rpt"));
    std::ofstream(vault() + "R_A.dmu") << "former lines\n";
    const bool directory = std::string(c.id) == "32Neighbour047";
    if (directory) {
      fs::create_directories(vault() + "R_A.rpt/inside");
    } else {
      std::ofstream(vault() + "R_A.rpt") << "former protocol\n";
    }
    struct Swap {
      std::string local;  // the host's root
      std::string link;
    } swap{dir_ + "/hosts/ux", c.link};
    if (!directory)
      x0wbdmu::setBatchHook(
          [](const char* temporary, void* data) {
            const auto* s = static_cast<Swap*>(data);
            const std::string path = s->local + temporary;
            if (path.find(".rpt.part") == std::string::npos) return;
            fs::remove(path);
            if (s->link.empty()) std::ofstream(path) << "someone else's\n";
            else fs::create_symlink(s->link, path);
          },
          &swap);
    const auto e = exportOf("R", "A");
    x0wbdmu::setBatchHook(nullptr, nullptr);
    EXPECT_EQ(e.mfail, 1001);
    EXPECT_TRUE(shownAmongLast(2, c.id, c.insert)) << last();
    EXPECT_TRUE(shownAmongLast(1, "32Neighbour054", "FILE=/data/dmu/R_A.dmu\nPROTOCOL=/data/dmu/R_A.rpt")) << last();
    EXPECT_EQ(lines("R_A.dmu").size(), 1u);
    EXPECT_NE(lines("R_A.dmu")[0].find("{0};x0CatCgr "), std::string::npos);
    if (directory) {
      EXPECT_TRUE(fs::is_directory(vault() + "R_A.rpt/inside"));
    } else {
      EXPECT_EQ(plttest::slurp(vault() + "R_A.rpt"), "former protocol\n");
    }
    EXPECT_EQ(plttest::slurp(dir_ + "/outside"), "not the host's\n");
  }
}

// Where the part is not found only the protocol is written: a former DMU file of that
// number and revision stays as it is.
TEST_F(DmuTemporaries, OnlyTheProtocolIsWrittenWhereThePartIsMissing) {
  std::ofstream(vault() + "R_Z.dmu") << "former lines\n";
  const auto e = exportOf("R", "Z");
  ASSERT_EQ(e.mfail, 0) << last();
  EXPECT_EQ(plttest::slurp(vault() + "R_Z.dmu"), "former lines\n");
  EXPECT_EQ(lines("R_Z.rpt"), (Strings{"Start DMU-Export", "* Part:R,Z not existent", "* End DMU-Export"}));
  EXPECT_EQ(files(), (Strings{"R_Z.dmu", "R_Z.rpt"}));
}

// Part numbers of 248 and 249 bytes with a revision of one give DMU files of 254 and 255
// bytes, which are written; one of 250 bytes is refused as longer than a name may be.
TEST_F(DmuTemporaries, EveryNameThatFitsIsTaken) {
  for (const size_t length : {248, 249, 250}) {
    SCOPED_TRACE(length);
    const std::string number(length, static_cast<char>('a' + length - 248));
    model(part(number, "B"), "x0CatCgr", "m.cgr", {"0", "0", "0", "1", "1", "1"});
    const auto e = exportOf(number, "B");
    if (length < 250) {
      EXPECT_EQ(e.mfail, 0) << last();
      EXPECT_EQ(lines(number + "_B.dmu").size(), 1u);
      EXPECT_TRUE(fs::exists(vault() + number + "_B.rpt"));
    } else {
      EXPECT_EQ(e.mfail, 1001);
      EXPECT_TRUE(shownAmongLast(1, "32Neighbour046", "LIMIT=255")) << last();
    }
  }
  EXPECT_EQ(files().size(), 4u) << "no temporary left";
}

// A shared DMU location "vs", /data/shared of host "ux": root's, mode 1777, written as
// "nobody". Every directory on the way there lets any account pass (0711), as a site
// makes the way to a shared location.
class DmuSharedLocation : public DmuTemporaries {
 protected:
  static constexpr uid_t kThirdAccount = 4242;  // neither "nobody" nor the location's owner
  DmuSharedLocation() { config_ = "VYD_DMU_VAULT_LOC=vs\n"; }
  void SetUp() override {
    DmuTemporaries::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "the third account's files are made by chown, which needs root";
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no account \"nobody\" on this machine";
    nobody_ = nobody->pw_uid;
    fs::create_directories(shared());
    for (const std::string& d : {dir_, dir_ + "/hosts", dir_ + "/hosts/ux", dir_ + "/hosts/ux/data"})
      ASSERT_EQ(chmod(d.c_str(), 0711), 0) << d;
    ASSERT_EQ(chmod(shared().c_str(), 01777), 0);
    store("VaultDir", {{"OwnerDirName", "vs"}, {"OwnerName", "shared"}, {"HostName", "ux"},
                       {"FullPath", "/data/shared"}, {"UsrName", "nobody"}});
    model(part("R"), "x0CatCgr", "r.cgr", {"0", "0", "0", "1", "1", "1"});
  }
  std::string shared() const { return dir_ + "/hosts/ux/data/shared"; }
  // A file of `owner` under the name of the temporary of the file with `suffix`.
  void plant(const char* suffix, uid_t owner) {
    const std::string path = shared() + "/" + x0wbdmu::temporaryName("R_A", suffix);
    plttest::spit(path, std::string("their ") + suffix + "\n");
    ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  }
  // nobody's export into the shared location, the temporaries it wrote into recorded (as
  // the host names them), each once.
  Export exportAsNobody(Strings* temporaries) {
    x0wbdmu::setBatchHook(
        [](const char* temporary, void* data) {
          auto* seen = static_cast<Strings*>(data);
          if (std::find(seen->begin(), seen->end(), temporary) == seen->end()) seen->push_back(temporary);
        },
        temporaries);
    const Export e = exportOf("R", "A", "", "/data/shared", "ux", "nobody");
    x0wbdmu::setBatchHook(nullptr, nullptr);
    return e;
  }
  uid_t nobody_ = 0;
};

// A third account's file under a temporary's name cannot be removed by nobody in the sticky
// location: that temporary is made under a fresh name beside it (".dmu-HASH.FRESH" before
// the suffix and ".part"), and the export writes both files as it does where the name is
// free, leaving the third account's files as they were. nobody's own leftover is taken over
// under the temporary's own name, as ever.
TEST_F(DmuSharedLocation, AnotherAccountsEntryUnderATemporarysNameIsPassedByAFreshName) {
  Strings ignored;
  ASSERT_EQ(exportAsNobody(&ignored).mfail, 0) << last();
  const std::string dmuFile = plttest::slurp(shared() + "/R_A.dmu");
  const Strings protocol = lines("R_A.rpt", "/hosts/ux/data/shared");
  ASSERT_EQ(lines("R_A.dmu", "/hosts/ux/data/shared").size(), 1u);
  ASSERT_NE(dmuFile.find("{0};x0CatCgr "), std::string::npos) << dmuFile;
  ASSERT_EQ(protocol.back(), "* End DMU-Export");
  struct Case {
    const char* what;
    Strings held;  // the suffixes whose temporaries' names are held
    bool third;    // held by the third account, else by nobody
  } cases[] = {
      {"the DMU file's temporary", {".dmu"}, true},
      {"the protocol's temporary", {".rpt"}, true},
      {"both temporaries", {".dmu", ".rpt"}, true},
      {"nobody's own leftovers", {".dmu", ".rpt"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(shared())) fs::remove(entry.path());
    Strings left{"R_A.dmu", "R_A.rpt"};
    for (const std::string& suffix : c.held) {
      plant(suffix.c_str(), c.third ? kThirdAccount : nobody_);
      if (c.third) left.push_back(x0wbdmu::temporaryName("R_A", suffix));
    }
    std::sort(left.begin(), left.end());
    Strings temporaries;
    const auto e = exportAsNobody(&temporaries);
    ASSERT_EQ(e.mfail, 0) << last();
    EXPECT_EQ(plttest::slurp(shared() + "/R_A.dmu"), dmuFile);
    EXPECT_EQ(lines("R_A.rpt", "/hosts/ux/data/shared"), protocol);
    for (const char* name : {"/R_A.dmu", "/R_A.rpt"}) {
      struct stat st{};
      ASSERT_EQ(lstat((shared() + name).c_str(), &st), 0) << name;
      EXPECT_EQ(st.st_uid, nobody_) << name;
    }
    EXPECT_EQ(files("/hosts/ux/data/shared"), left) << "the third account's files, and no temporary left";
    ASSERT_EQ(temporaries.size(), 2u);
    for (const char* suffix : {".dmu", ".rpt"}) {
      SCOPED_TRACE(suffix);
      const std::string own = "/data/shared/" + x0wbdmu::temporaryName("R_A", suffix);
      const bool held = c.third && std::find(c.held.begin(), c.held.end(), suffix) != c.held.end();
      const std::string& used = temporaries[std::string(suffix) == ".dmu" ? 0 : 1];
      if (held) {
        const std::string tail = std::string(suffix) + ".part", stem = own.substr(0, own.size() - tail.size());
        ASSERT_EQ(used.size(), own.size() + 13) << used;
        EXPECT_EQ(used.substr(0, stem.size()), stem);
        EXPECT_EQ(used.substr(used.size() - tail.size()), tail);
        EXPECT_TRUE(std::regex_match(used.substr(stem.size(), 13), std::regex(R"(\.[0-9a-f]{12})"))) << used;
        const std::string path = shared() + "/" + x0wbdmu::temporaryName("R_A", suffix);
        struct stat st{};
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, kThirdAccount);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        EXPECT_EQ(plttest::slurp(path), std::string("their ") + suffix + "\n");
      } else {
        EXPECT_EQ(used, own);
      }
    }
  }
}

// A location that does not let nobody write is told as such though a third account's file
// holds the temporary's name: the fresh name is refused for the same reason, and nothing is
// left beside the third account's file.
TEST_F(DmuSharedLocation, ALocationNobodyMayNotWriteIsToldSoWhateverHoldsTheTemporarysName) {
  ASSERT_EQ(chmod(shared().c_str(), 0755), 0);
  plant(".dmu", kThirdAccount);
  Strings temporaries;
  const auto e = exportAsNobody(&temporaries);
  EXPECT_EQ(e.mfail, 1001);
  EXPECT_TRUE(shownAmongLast(1, "32Neighbour044", "FILE=/data/shared/R_A.dmu\nWHAT=DMU file")) << last();
  EXPECT_TRUE(shownAmongLast(1, "32Neighbour044", "TEMP=/data/shared/" + x0wbdmu::temporaryName("R_A", ".dmu")))
      << last();
  EXPECT_EQ(files("/hosts/ux/data/shared"), (Strings{x0wbdmu::temporaryName("R_A", ".dmu")}));
  EXPECT_EQ(plttest::slurp(shared() + "/" + x0wbdmu::temporaryName("R_A", ".dmu")), "their .dmu\n");
}

}  // namespace
