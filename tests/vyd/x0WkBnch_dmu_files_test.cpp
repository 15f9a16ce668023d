// The DMU export's own files: each written to a temporary of its own beside it, made new
// (a link or a directory under its name stays as it is, never written through, and the
// temporary takes a fresh name), written through the descriptor that made it (a link
// swapped in between two batches fails the export), and both put into place only when
// both are written, the DMU file first; names of every length that fits are taken; in a
// shared location any entry under a temporary's name but the account's own leftover file
// is passed by a fresh name.
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "dmu_fixture.h"
#include "platform/msg/pltmess.h"
#include "platform/src/seams.h"
#include "support/fewfds.h"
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
    x0wbdmu::setFreshHook(nullptr, nullptr);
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

// Links planted under both temporaries' names (and under the name the export once used),
// wherever they lead (a file of another location, out of the host's root, to themselves),
// are the account's own yet no file it left: they stay as they are, never followed, and
// the export writes both files by way of fresh names, the link's target as it was.
TEST_F(DmuTemporaries, ALinkPlantedUnderATemporarysNameStaysNeverFollowed) {
  model(part("R"), "x0CatCgr", "r.cgr", {"0", "0", "0", "1", "1", "1"});
  plttest::spit(dir_ + "/outside", "not the host's\n");
  for (const char* link : {"../vault/leaf.model", "../../../../outside", ""}) {  // "": each to itself
    SCOPED_TRACE(link);
    Strings planted;
    for (const char* suffix : {".dmu", ".rpt"}) {
      const std::string name = x0wbdmu::temporaryName("R_A", suffix);
      planted.push_back(name);
      fs::remove(vault() + name);
      fs::create_symlink(*link ? link : name, vault() + name);
    }
    planted.push_back(".R_A.part");
    fs::remove(vault() + ".R_A.part");
    fs::create_symlink(*link ? link : ".R_A.part", vault() + ".R_A.part");
    const auto e = exportOf("R", "A");
    ASSERT_EQ(e.mfail, 0) << last();
    EXPECT_EQ(plttest::slurp(victim()), "model\n");
    EXPECT_EQ(plttest::slurp(dir_ + "/outside"), "not the host's\n");
    Strings left = planted;
    left.insert(left.end(), {"R_A.dmu", "R_A.rpt"});
    std::sort(left.begin(), left.end());
    EXPECT_EQ(files(), left) << "the links, and no temporary left";
    for (const std::string& name : planted)
      EXPECT_EQ(fs::read_symlink(vault() + name), *link ? fs::path(link) : fs::path(name)) << name;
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

// A directory under a temporary's name is never removed, nor does it fail the export: the
// temporary is made under a fresh name beside it, both files are written as where the
// name is free, and the directory stays with what it holds.
TEST_F(DmuTemporaries, ADirectoryUnderATemporarysNameIsPassedByAFreshName) {
  model(part("R"), "x0CatCgr", "r.cgr", {"0", "0", "0", "1", "1", "1"});
  ASSERT_EQ(exportOf("R", "A").mfail, 0) << last();
  const std::string dmuFile = plttest::slurp(vault() + "R_A.dmu");
  const Strings protocol = lines("R_A.rpt");
  for (const char* suffix : {".dmu", ".rpt"}) {
    SCOPED_TRACE(suffix);
    formerFiles();
    fs::create_directories(temporary("R_A", suffix) + "/inside");
    const auto e = exportOf("R", "A");
    ASSERT_EQ(e.mfail, 0) << last();
    EXPECT_EQ(plttest::slurp(vault() + "R_A.dmu"), dmuFile);
    EXPECT_EQ(lines("R_A.rpt"), protocol);
    EXPECT_TRUE(fs::is_directory(temporary("R_A", suffix) + "/inside"));
    EXPECT_EQ(files(), (Strings{x0wbdmu::temporaryName("R_A", suffix), "R_A.dmu", "R_A.rpt"}));
    fs::remove_all(temporary("R_A", suffix));
  }
}

// The fresh names drawn for a temporary whose own name is held, each handed over before
// its make: the first `taken` of them get an entry planted there (the account's own file,
// a directory, a FIFO, a link to the other location's file, in turn), and the one after
// them meets `fault`: no descriptor left once its walk reached the location (they come
// back at the next walk), or the location moved away.
struct FreshNames {
  enum class Fault { kNone, kDescriptors, kLocationGone };
  std::string root;  // the host's root
  int taken = 0;
  Fault fault = Fault::kNone;
  std::string location, away;
  Strings drawn{};        // as the host names them
  std::string limitAt{};  // the local path whose reach leaves no descriptor
  bool limited = false;

  static void atFresh(const char* temporary, void* data) {
    auto* f = static_cast<FreshNames*>(data);
    const int k = static_cast<int>(f->drawn.size());
    f->drawn.push_back(temporary);
    const std::string path = f->root + temporary;
    if (k < f->taken) {
      plant(path, k);
    } else if (k == f->taken && f->fault == Fault::kDescriptors) {
      f->limitAt = path;
    } else if (k == f->taken && f->fault == Fault::kLocationGone) {
      fs::rename(f->location, f->away);
    }
  }
  static void atReach(const char* local, void* data) {
    auto* f = static_cast<FreshNames*>(data);
    if (f->limited) {
      f->limited = !plttest::restoreDescriptors();
    } else if (!f->limitAt.empty() && f->limitAt == local) {
      f->limitAt.clear();
      f->limited = plttest::leaveFreeDescriptors(0);
    }
  }
  static void plant(const std::string& path, int k) {
    switch (k % 4) {
      case 0: plttest::spit(path, "planted\n"); break;
      case 1: fs::create_directory(path); break;
      case 2: mkfifo(path.c_str(), 0644); break;
      default: fs::create_symlink("../vault/leaf.model", path); break;
    }
  }
  // Whether the entry planted as the k-th stands in `dir` as it was put there.
  static bool stands(const std::string& dir, const std::string& drawnName, int k) {
    const std::string path = dir + "/" + fs::path(drawnName).filename().string();
    const auto st = fs::symlink_status(path);
    switch (k % 4) {
      case 0: return fs::is_regular_file(st) && plttest::slurp(path) == "planted\n";
      case 1: return fs::is_directory(st) && fs::is_empty(path);
      case 2: return fs::is_fifo(st);
      default: return fs::is_symlink(st) && fs::read_symlink(path) == "../vault/leaf.model";
    }
  }
};

// A temporary's own name held by a directory, so that fresh names are drawn. Only where
// every name drawn, as many as are drawn, was found taken (whatever stands there) is the
// temporary told as one that no name takes (32Neighbour059); with the last one free the
// export writes both files by way of it. A last one whose make fails otherwise is told as
// that failure, never 059: no descriptor left is a file that could not be written (047),
// the location gone one that is missing (043). What was planted stays, no temporary is
// left, and a failed export keeps the former files.
TEST_F(DmuTemporaries, OnlyEveryFreshNameFoundTakenLeavesNoTemporary) {
  using Fault = FreshNames::Fault;
  constexpr int kAll = x0wbdmu::kFreshNameTries, kAllButLast = kAll - 1;
  model(part("R"), "x0CatCgr", "r.cgr", {"0", "0", "0", "1", "1", "1"});
  const struct {
    const char* what;
    const char* suffix;
    int taken;
    Fault fault;
    const char* id;  // none: written
  } cases[] = {
      {"every fresh name of the DMU file's taken", ".dmu", kAll, Fault::kNone, "32Neighbour059"},
      {"every fresh name of the protocol's taken", ".rpt", kAll, Fault::kNone, "32Neighbour059"},
      {"all but the DMU file's last fresh name taken", ".dmu", kAllButLast, Fault::kNone, nullptr},
      {"all but the protocol's last fresh name taken", ".rpt", kAllButLast, Fault::kNone, nullptr},
      {"all but the last taken, no descriptor left for it", ".dmu", kAllButLast, Fault::kDescriptors, "32Neighbour047"},
      {"all but the last taken, the location gone at it", ".dmu", kAllButLast, Fault::kLocationGone,
       "32Neighbour043"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string away = dir_ + "/gone";
    fs::remove_all(vault());
    fs::remove_all(away);
    fs::create_directories(temporary("R_A", c.suffix));
    formerFiles();
    FreshNames names{dir_ + "/hosts/ux", c.taken, c.fault, vault(), away};
    Strings temporaries;
    x0wbdmu::setFreshHook(FreshNames::atFresh, &names);
    plt::setReachHook(FreshNames::atReach, &names);
    x0wbdmu::setBatchHook(
        [](const char* temporary, void* data) {
          auto* seen = static_cast<Strings*>(data);
          if (std::find(seen->begin(), seen->end(), temporary) == seen->end()) seen->push_back(temporary);
        },
        &temporaries);
    const size_t shownBefore = shownTexts().size();
    const auto e = exportOf("R", "A");
    const size_t shown = shownTexts().size() - shownBefore;
    x0wbdmu::setFreshHook(nullptr, nullptr);
    plt::setReachHook(nullptr, nullptr);
    x0wbdmu::setBatchHook(nullptr, nullptr);
    ASSERT_TRUE(plttest::restoreDescriptors());
    EXPECT_EQ(names.drawn.size(), static_cast<size_t>(kAll)) << "fresh names drawn";
    EXPECT_TRUE(names.limitAt.empty()) << "the last fresh name's make was never reached";
    const bool gone = fs::exists(away);
    EXPECT_EQ(gone, c.fault == Fault::kLocationGone);
    const std::string where = gone ? away : vault();
    Strings left{"R_A.dmu", "R_A.rpt", x0wbdmu::temporaryName("R_A", c.suffix)};
    for (int k = 0; k < c.taken && k < static_cast<int>(names.drawn.size()); ++k) {
      EXPECT_TRUE(FreshNames::stands(where, names.drawn[k], k)) << names.drawn[k];
      left.push_back(fs::path(names.drawn[k]).filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(files(gone ? "/gone" : "/hosts/ux/data/dmu"), left)
        << "what was planted, and no temporary left";
    EXPECT_EQ(plttest::slurp(victim()), "model\n");
    if (!c.id) {
      if (e.mfail != 0) {
        ADD_FAILURE() << "the export failed: " << last();
        continue;
      }
      EXPECT_EQ(lines("R_A.dmu").size(), 1u);
      EXPECT_EQ(lines("R_A.rpt").back(), "* End DMU-Export");
      EXPECT_NE(std::find(temporaries.begin(), temporaries.end(), names.drawn.back()), temporaries.end())
          << "written by way of the last fresh name";
      continue;
    }
    EXPECT_EQ(e.mfail, 1001);
    const std::string what = std::string(c.suffix) == ".dmu" ? "DMU file" : "protocol";
    EXPECT_TRUE(shownAmongLast(1, c.id, "FILE=/data/dmu/R_A" + std::string(c.suffix) + "\nWHAT=" + what)) << last();
    if (std::string(c.id) != "32Neighbour059") {
      EXPECT_FALSE(shownAmongLast(shown, "32Neighbour059", ""));
    }
    EXPECT_EQ(plttest::slurp(where + "/R_A.dmu"), "former lines\n");
    EXPECT_EQ(plttest::slurp(where + "/R_A.rpt"), "former protocol\n");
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
  std::string held(const char* suffix) const { return shared() + "/" + x0wbdmu::temporaryName("R_A", suffix); }
  // What may stand under a temporary's name.
  enum class Kind { kFile, kDirectory, kFifo, kLink };
  // An entry of `owner` under the name of the temporary of the file with `suffix`: a file
  // of its own text, a directory holding a file, a FIFO, or a link to the other location's
  // file.
  void plant(const char* suffix, uid_t owner, Kind kind = Kind::kFile) {
    const std::string path = held(suffix);
    switch (kind) {
      case Kind::kFile:
        plttest::spit(path, std::string("their ") + suffix + "\n");
        break;
      case Kind::kDirectory:
        ASSERT_TRUE(fs::create_directory(path));
        plttest::spit(path + "/inside", "kept\n");
        ASSERT_EQ(chown((path + "/inside").c_str(), owner, owner), 0);
        break;
      case Kind::kFifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        break;
      case Kind::kLink:
        fs::create_symlink("../vault/leaf.model", path);
        break;
    }
    ASSERT_EQ(lchown(path.c_str(), owner, owner), 0);
    if (kind != Kind::kLink) {
      ASSERT_EQ(chmod(path.c_str(), kind == Kind::kDirectory ? 0755 : 0644), 0);
    }
  }
  // What stands under `path`, to tell that it is left as it was: the entry itself (inode,
  // type and mode, owner) and what it holds or leads to.
  static std::string entryAt(const std::string& path) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return "nothing";
    std::string what = std::to_string(st.st_ino) + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_uid);
    if (S_ISREG(st.st_mode)) what += " " + plttest::slurp(path);
    if (S_ISLNK(st.st_mode)) what += " -> " + fs::read_symlink(path).string();
    if (S_ISDIR(st.st_mode))
      for (const auto& e : fs::directory_iterator(path)) what += " " + e.path().filename().string() + ": " + entryAt(e.path());
    return what;
  }
  void clearShared() const {
    for (const auto& entry : fs::directory_iterator(shared())) fs::remove_all(entry.path());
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
  // Whether the host's path `used` is a fresh name beside the temporary of `suffix`:
  // ".FRESH", twelve hexadecimal digits, after the hash of its own name.
  static bool freshBeside(const std::string& used, const char* suffix) {
    const std::string own = "/data/shared/" + x0wbdmu::temporaryName("R_A", suffix);
    const std::string tail = std::string(suffix) + ".part", stem = own.substr(0, own.size() - tail.size());
    return used.size() == own.size() + 13 && used.compare(0, stem.size(), stem) == 0 &&
           used.compare(used.size() - tail.size(), tail.size(), tail) == 0 &&
           std::regex_match(used.substr(stem.size(), 13), std::regex(R"(\.[0-9a-f]{12})"));
  }
  uid_t nobody_ = 0;
};

// A temporary's own name is taken over only where nobody's own leftover plain file stands
// there. Anything else (a third account's file, directory, FIFO or link; nobody's own
// directory, FIFO or link) stays as it is, in the sticky location as in one that would let
// nobody remove the third account's entries (0777): that temporary is made under a fresh
// name beside it (".dmu-HASH.FRESH" before the suffix and ".part"), and the export writes
// both files, nobody's, byte for byte as where the names are free, leaving no temporary.
TEST_F(DmuSharedLocation, AnythingButTheAccountsOwnLeftoverFileIsPassedByAFreshName) {
  Strings ignored;
  ASSERT_EQ(exportAsNobody(&ignored).mfail, 0) << last();
  const std::string dmuFile = plttest::slurp(shared() + "/R_A.dmu");
  const Strings protocol = lines("R_A.rpt", "/hosts/ux/data/shared");
  ASSERT_EQ(lines("R_A.dmu", "/hosts/ux/data/shared").size(), 1u);
  ASSERT_NE(dmuFile.find("{0};x0CatCgr "), std::string::npos) << dmuFile;
  ASSERT_EQ(protocol.back(), "* End DMU-Export");
  struct Entry {
    const char* what;
    Kind kind;
    bool third;  // the third account's, else nobody's
  } entries[] = {
      {"a third account's file", Kind::kFile, true},
      {"a third account's directory", Kind::kDirectory, true},
      {"a third account's FIFO", Kind::kFifo, true},
      {"a third account's link", Kind::kLink, true},
      {"nobody's own directory", Kind::kDirectory, false},
      {"nobody's own FIFO", Kind::kFifo, false},
      {"nobody's own link", Kind::kLink, false},
      {"nobody's own leftover file", Kind::kFile, false},
  };
  const std::vector<Strings> names{{".dmu"}, {".rpt"}, {".dmu", ".rpt"}};
  for (const mode_t mode : {01777, 0777})
    for (const Entry& entry : entries)
      for (const Strings& suffixes : names) {
        SCOPED_TRACE(std::string(entry.what) + " under " + suffixes.front() + (suffixes.size() > 1 ? " and .rpt" : "") +
                     (mode == 01777 ? ", sticky" : ", not sticky"));
        ASSERT_EQ(chmod(shared().c_str(), mode), 0);
        clearShared();
        const bool takenOver = !entry.third && entry.kind == Kind::kFile;
        Strings left{"R_A.dmu", "R_A.rpt"};
        std::map<std::string, std::string> before;
        for (const std::string& suffix : suffixes) {
          plant(suffix.c_str(), entry.third ? kThirdAccount : nobody_, entry.kind);
          before[suffix] = entryAt(held(suffix.c_str()));
          if (!takenOver) left.push_back(x0wbdmu::temporaryName("R_A", suffix));
        }
        std::sort(left.begin(), left.end());
        Strings temporaries;
        const auto e = exportAsNobody(&temporaries);
        if (e.mfail != 0) {
          ADD_FAILURE() << "the export failed: " << last();
          continue;
        }
        EXPECT_EQ(plttest::slurp(shared() + "/R_A.dmu"), dmuFile);
        EXPECT_EQ(lines("R_A.rpt", "/hosts/ux/data/shared"), protocol);
        for (const char* name : {"/R_A.dmu", "/R_A.rpt"}) {
          struct stat st{};
          ASSERT_EQ(lstat((shared() + name).c_str(), &st), 0) << name;
          EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
          EXPECT_EQ(st.st_uid, nobody_) << name;
        }
        EXPECT_EQ(files("/hosts/ux/data/shared"), left) << "the entries held, and no temporary left";
        EXPECT_EQ(plttest::slurp(victim()), "model\n");
        ASSERT_EQ(temporaries.size(), 2u);
        for (const char* suffix : {".dmu", ".rpt"}) {
          SCOPED_TRACE(suffix);
          const std::string& used = temporaries[std::string(suffix) == ".dmu" ? 0 : 1];
          const bool passed = !takenOver && before.count(suffix);
          if (passed) {
            EXPECT_TRUE(freshBeside(used, suffix)) << used;
            EXPECT_EQ(entryAt(held(suffix)), before[suffix]);
          } else {
            EXPECT_EQ(used, "/data/shared/" + x0wbdmu::temporaryName("R_A", suffix));
          }
        }
      }
}

// What befalls a fresh name's make once its walk reached the location: no descriptor is
// left beside those the walk holds, or the location is closed to nobody. The descriptors
// come back at the next walk, so that what tells the failure may look.
struct FreshMakeFault {
  std::string stem;  // the fresh names of the temporary: stem, ".FRESH", tail
  std::string tail;
  std::string location;
  bool descriptors = false;
  bool met = false, limited = false;
  static void atReach(const char* local, void* data) {
    auto* f = static_cast<FreshMakeFault*>(data);
    if (f->limited) f->limited = !plttest::restoreDescriptors();
    const std::string path = local;
    if (f->met || path.size() != f->stem.size() + 13 + f->tail.size() || path.compare(0, f->stem.size(), f->stem) ||
        path.compare(path.size() - f->tail.size(), f->tail.size(), f->tail))
      return;
    f->met = true;
    if (f->descriptors) {
      f->limited = plttest::leaveFreeDescriptors(0);
    } else {
      chmod(f->location.c_str(), 0755);
    }
  }
};

// A fresh name whose make fails for another cause than a name taken is told as that
// failure, never as a temporary that no name takes (32Neighbour059): no descriptor left
// for it is a file that could not be written (32Neighbour047), a location closed to
// nobody by then one that nobody may not write (32Neighbour044). Nothing is put into
// place, no temporary is left, and the third account's file stays as it was. (Closed at
// the protocol's, the location would keep the DMU file's temporary, nobody's own leftover.)
TEST_F(DmuSharedLocation, AFreshNameThatCannotBeMadeIsToldAsTheFailureItIs) {
  const struct {
    const char* what;
    const char* suffix;
    bool descriptors;
    const char* id;
  } cases[] = {
      {"no descriptor left for the DMU file's fresh name", ".dmu", true, "32Neighbour047"},
      {"no descriptor left for the protocol's fresh name", ".rpt", true, "32Neighbour047"},
      {"the location closed at the DMU file's fresh name", ".dmu", false, "32Neighbour044"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(chmod(shared().c_str(), 01777), 0);
    clearShared();
    plant(c.suffix, kThirdAccount);
    const std::string own = x0wbdmu::temporaryName("R_A", c.suffix), tail = std::string(c.suffix) + ".part";
    FreshMakeFault fault{shared() + "/" + own.substr(0, own.size() - tail.size()), tail, shared(), c.descriptors};
    plt::setReachHook(FreshMakeFault::atReach, &fault);
    Strings ignored;
    const size_t shownBefore = shownTexts().size();
    const auto e = exportAsNobody(&ignored);
    const size_t shown = shownTexts().size() - shownBefore;
    plt::setReachHook(nullptr, nullptr);
    ASSERT_TRUE(plttest::restoreDescriptors());
    ASSERT_EQ(chmod(shared().c_str(), 01777), 0);
    EXPECT_TRUE(fault.met) << "no fresh name was made";
    EXPECT_EQ(e.mfail, 1001);
    const std::string what = std::string(c.suffix) == ".dmu" ? "DMU file" : "protocol";
    EXPECT_TRUE(shownAmongLast(1, c.id, "FILE=/data/shared/R_A" + std::string(c.suffix) + "\nWHAT=" + what)) << last();
    EXPECT_FALSE(shownAmongLast(shown, "32Neighbour059", ""));
    EXPECT_EQ(files("/hosts/ux/data/shared"), (Strings{own})) << "nothing put into place, no temporary left";
    EXPECT_EQ(plttest::slurp(held(c.suffix)), std::string("their ") + c.suffix + "\n");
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
