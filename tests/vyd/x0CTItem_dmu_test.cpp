// The DMU file of one part through the item's stub and the real export: the files named
// after the part's number and revision in the DMU location, the four protocol lines
// before the export's own, the separator and the name parts that are refused before
// anything is written, and the window around it.
#include <filesystem>
#include <algorithm>
#include <chrono>
#include <regex>
#include <sstream>
#include <tuple>
#include <string>
#include <thread>
#include <vector>

#include "dmu_fixture.h"
#include "support/testfiles.h"
#include "support/uievents.h"
#include "vyd/vydutil/x7Prot.h"

namespace {

using Strings = std::vector<std::string>;

class DmuFile : public exits::ExitsTest {
 protected:
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    for (const char* d : {"/hosts/ux/data/dmu", "/hosts/win/D/dmu"}) std::filesystem::create_directories(dir_ + d);
    addConfig(config_ + "\n[host ux]\nPLT_HOST_ROOT=" + dir_ + "/hosts/ux\nPLT_HOST_OSTYPE=UNIX\n[host win]\nPLT_HOST_ROOT=" +
              dir_ + "/hosts/win\nPLT_HOST_OSTYPE=WINDOWS\n");
    openHome();
    registerLookup(getMethodPtr);
    loadMethodLibrary("libsfep.so");
    for (auto [name, host, path] : {std::tuple{"v1", "ux", "/data/dmu"}, std::tuple{"vw", "win", "D:\\dmu"}}) {
      ObjectPtr o = make("VaultDir", {{"OwnerDirName", name}, {"OwnerName", "vault"}, {"HostName", host},
                                      {"FullPath", path}, {"UsrName", dmu::osUser().c_str()}});
      ASSERT_EQ(dbStoreObject(o), 0);
    }
  }
  // An item standing for the part of that number and revision (none: unset).
  ObjectPtr item(const char* number, const char* revision) {
    ObjectPtr part = make("Part", {{"OBID", "p1"}, {"PartNumber", number}});
    if (revision) objSetAttribute(part, "Revision", revision);
    ObjectPtr orig = make("x2CIOrig", {{"Left", "I1"}, {"Right", "p1"}});
    objSetObject(orig, "RightMember", part);
    SetOfObjects origs = nullptr;
    ulyCopyObjectToSet(&origs, orig);
    ObjectPtr it = make("x0CTItem", {{"OBID", "I1"}});
    objSetSetOfObjects(it, "g2GIOrigObjSet", origs);
    ulyObjDisposeAll(&origs);
    return it;
  }
  PLTstatus create(ObjectPtr it, integer* mfail) { return _x3CreateDmuFileAtClass(nullptr, 0, it, mfail); }
  // The files of the vault directories, by name, and their lines.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const char* d : {"/hosts/ux/data/dmu", "/hosts/win/D/dmu"})
      if (std::filesystem::exists(dir_ + d))
        for (const auto& e : std::filesystem::directory_iterator(dir_ + d)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  Strings lines(const std::string& path) const {
    Strings out;
    std::istringstream in(plttest::slurp(dir_ + path));
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();  // a WINDOWS host's line ends
      out.push_back(l);
    }
    return out;
  }
  // The protocol lines without their time stamps, which must have the platform's form.
  static Strings texts(Strings lines) {
    static const std::regex stamp(R"(^\d{4}/\d\d/\d\d-\d\d:\d\d:\d\d:\d{3} )");
    for (std::string& l : lines) {
      EXPECT_TRUE(std::regex_search(l, stamp)) << l;
      l = std::regex_replace(l, stamp, "");
    }
    return lines;
  }
};

class DmuVault : public DmuFile {
 protected:
  DmuVault() { config_ = "VYD_DMU_VAULT_LOC=v1\n"; }
};
class DmuDrive : public DmuFile {
 protected:
  DmuDrive() { config_ = "VYD_DMU_VAULT_LOC=vw\nVYD_DMU_FILENAME_SEP=--\n"; }
};
class DmuHyphen : public DmuFile {
 protected:
  DmuHyphen() { config_ = "VYD_DMU_VAULT_LOC=v1\nVYD_DMU_FILENAME_SEP=-\n"; }
};

// The item's part is not stored: the export writes the protocol alone, with the item's
// four lines before its own.
TEST_F(DmuVault, TheFilesAreNamedAfterNumberAndRevisionAndTheProtocolBeginsWithFourLines) {
  integer mfail = -1;
  ASSERT_EQ(create(item("4711", "B"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(files(), Strings{"4711_B.rpt"});
  EXPECT_EQ(texts(lines("/hosts/ux/data/dmu/4711_B.rpt")),
            (Strings{"Start DMU-Export", " ", "PartNumber:4711", "Output-File:/data/dmu/4711_B.dmu",
                     "Part:4711,B not existent", "End DMU-Export"}));
  const Strings events = plttest::windowEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(Strings(events.end() - 2, events.end()), (Strings{"deactivate", "activate"}));
}

TEST_F(DmuVault, AnEmptyRevisionIsAllowedAndTheDefaultSeparatorRefusesAnUnderscore) {
  integer mfail = -1;
  ASSERT_EQ(create(item("4711", nullptr), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(files(), Strings{"4711_.rpt"});
}

TEST_F(DmuVault, NamePartsThatLeaveTheLocationOrHoldTheSeparatorAreRefused) {
  struct Case {
    const char* number;
    const char* revision;
    const char* id;
    const char* inserts;
  } cases[] = {
      {"47_11", "B", "Neighbour030", "SEP=_"},           {"4711", "B_2", "Neighbour030", "SEP=_"},
      {"../x", "B", "Neighbour032", "NAME=part number"}, {"a\\b", "B", "Neighbour032", "NAME=part number"},
      {"47\n11", "B", "Neighbour032", "NAME=part number"}, {"4711", "B\t", "Neighbour032", "NAME=revision"},
      {"..", "B", "Neighbour033", "NAME=part number"},   {"4711", ".", "Neighbour033", "NAME=revision"},
  };
  for (const Case& k : cases) {
    const size_t before = shownTexts().size();
    integer mfail = -1;
    ASSERT_EQ(create(item(k.number, k.revision), &mfail), 0);
    EXPECT_EQ(mfail, 1001) << k.number << " " << k.revision;
    EXPECT_TRUE(files().empty()) << "nothing written";
    const auto shown = shownTexts();
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.back().id + " " + shown.back().inserts, std::string(k.id) + " " + k.inserts)
        << k.number << " " << k.revision;
    EXPECT_EQ(plttest::windowEvents().back(), "activate");
  }
}

TEST_F(DmuDrive, ALongSeparatorRefusesOnlyWhereItStandsWholeAndADrivePathTakesBackslashes) {
  integer mfail = -1;
  ASSERT_EQ(create(item("A-1", "B"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(files(), Strings{"A-1--B.rpt"});
  EXPECT_EQ(texts(lines("/hosts/win/D/dmu/A-1--B.rpt"))[3], "Output-File:D:\\dmu\\A-1--B.dmu");
  ASSERT_EQ(create(item("A--1", "B"), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(files(), Strings{"A-1--B.rpt"});
}

TEST_F(DmuHyphen, AHyphenSeparatorRefusesAHyphenatedNumber) {
  integer mfail = -1;
  ASSERT_EQ(create(item("A-1", "B"), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_TRUE(files().empty());
}

TEST(ProtocolEntry, EachEntryIsTheTimeStampABlankAndTheTextAndTheSetKeepsItsCopy) {
  SetOfStrings prot = low_set_create_str(2);
  low_set_add_str(prot, "kept");
  std::string text = "line\nwith a break";
  EXPECT_EQ(x7AddProtFileEntry(prot, text.data()), 0);
  text = "changed";
  ASSERT_EQ(low_set_size(prot), 2);
  EXPECT_EQ(low_set_get_str(prot, 0), std::string("kept"));
  EXPECT_TRUE(std::regex_match(std::string(low_set_get_str(prot, 1)),
                               std::regex(R"(\d{4}/\d\d/\d\d-\d\d:\d\d:\d\d:\d{3} line\nwith a break)")))
      << low_set_get_str(prot, 1);
  low_set_destroy(&prot);
}

std::string gmtNow() {
  string now = nullptr;
  EXPECT_EQ(sysGetGMTDateTime(&now), 0);
  const std::string text = now ? now : "";
  nlsStrFree(now);
  return text;
}

std::string stampOf(SetOfStrings prot, int i) {
  const std::string entry = low_set_get_str(prot, i);
  return entry.substr(0, entry.find(' '));
}

// While an export keeps the second's date and time, each entry still carries the clock's
// moment: the next second, the next year, the same second again.
TEST(ProtocolEntry, AKeptSecondGivesTheStampTheClockReadsAtEachEntry) {
  struct Unpin {
    ~Unpin() { sysPinClock(0, 0, 0, 0, 0, 0); }
  } unpin;
  const struct {
    integer year, month, day, hour, minutes, seconds;
  } moments[] = {{2027, 3, 1, 9, 5, 42}, {2027, 3, 1, 9, 5, 43}, {2027, 3, 1, 9, 5, 43},
                 {2027, 12, 31, 23, 59, 59}, {2028, 1, 1, 0, 0, 0}, {2028, 1, 1, 0, 1, 0}};
  SetOfStrings prot = low_set_create_str(8);
  const x7::ProtStampScope scope;
  std::vector<std::string> expected;
  for (const auto& m : moments) {
    ASSERT_EQ(sysPinClock(m.year, m.month, m.day, m.hour, m.minutes, m.seconds), 0);
    expected.push_back(gmtNow());
    std::string text = "pinned";
    x7AddProtFileEntry(prot, text.data());
  }
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(stampOf(prot, static_cast<int>(i)), expected[i]) << i;
  low_set_destroy(&prot);
}

TEST(ProtocolEntry, AKeptSecondGivesTheRunningClocksMillisecondsAndMovesOnWithIt) {
  SetOfStrings prot = low_set_create_str(64);
  const x7::ProtStampScope scope;
  const std::string first = gmtNow();
  std::vector<std::pair<std::string, std::string>> around;
  // Entries every few hundred microseconds until the clock has passed into the next
  // second and on a little further.
  for (int after = 0; after < 50;) {
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    const std::string before = gmtNow();
    std::string text = "running";
    x7AddProtFileEntry(prot, text.data());
    around.emplace_back(before, gmtNow());
    if (around.back().second.compare(0, 19, first, 0, 19) != 0) ++after;
  }
  const std::regex form(R"(\d{4}/\d\d/\d\d-\d\d:\d\d:\d\d:\d{3})");
  for (size_t i = 0; i < around.size(); ++i) {
    const std::string stamp = stampOf(prot, static_cast<int>(i));
    ASSERT_TRUE(std::regex_match(stamp, form)) << stamp;
    EXPECT_LE(around[i].first, stamp) << i;
    EXPECT_LE(stamp, around[i].second) << i;
  }
  low_set_destroy(&prot);
}

}  // namespace
