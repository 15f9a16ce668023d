// The DMU file of one part through the item's stub: the names and paths handed to the
// export, the four protocol lines before its own, the separator and the name parts that
// are refused before anything is written, and the window around it.
#include <regex>
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "support/uievents.h"
#include "vyd/vydutil/x7Prot.h"

namespace {

using exits::arg;
using Strings = std::vector<std::string>;

// What the export was asked, one line per argument, and the protocol lines it received.
Strings& asked() {
  static Strings a;
  return a;
}
PLTstatus createDmuData(void** a) {
  for (int i = 1; i <= 6; ++i) asked().push_back(arg<PLTconstString>(a, i) ? arg<PLTconstString>(a, i) : "<null>");
  SetOfStrings prot = arg<SetOfStrings>(a, 7);
  for (int i = 0; i < low_set_size(prot); ++i) asked().push_back(low_set_get_str(prot, i));
  *arg<integer*>(a, 8) = 0;
  return 0;
}

class DmuFile : public exits::ExitsTest {
 protected:
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    asked().clear();
    site_.replace("x0WkBnchx3CreateDmuData", &createDmuData);
    for (auto [name, path] : {std::pair{"v1", "/data/dmu"}, std::pair{"vw", "D:\\dmu"}}) {
      ObjectPtr o = make("VaultDir", {{"OwnerDirName", name}, {"OwnerName", "vault"}, {"HostName", "ux"},
                                      {"FullPath", path}, {"UsrName", "dmuser"}});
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

TEST_F(DmuVault, TheFilesAreNamedAfterNumberAndRevisionAndTheProtocolBeginsWithFourLines) {
  integer mfail = -1;
  ASSERT_EQ(create(item("4711", "B"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(asked().size(), 10u);
  EXPECT_EQ(Strings(asked().begin(), asked().begin() + 6),
            (Strings{"4711", "B", "/data/dmu/4711_B.dmu", "/data/dmu/4711_B.rpt", "ux", "dmuser"}));
  EXPECT_EQ(texts(Strings(asked().begin() + 6, asked().end())),
            (Strings{"Start DMU-Export", " ", "PartNumber:4711", "Output-File:/data/dmu/4711_B.dmu"}));
  const Strings events = plttest::windowEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(Strings(events.end() - 2, events.end()), (Strings{"deactivate", "activate"}));
}

TEST_F(DmuVault, AnEmptyRevisionIsAllowedAndTheDefaultSeparatorRefusesAnUnderscore) {
  integer mfail = -1;
  ASSERT_EQ(create(item("4711", nullptr), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_GE(asked().size(), 3u);
  EXPECT_EQ(asked()[2], "/data/dmu/4711_.dmu");
}

TEST_F(DmuVault, NamePartsThatLeaveTheLocationOrHoldTheSeparatorAreRefused) {
  struct Case {
    const char* number;
    const char* revision;
    const char* sep;
  } cases[] = {
      {"47_11", "B", "_"}, {"4711", "B_2", "_"}, {"../x", "B", "/"}, {"a\\b", "B", "\\"},
      {"..", "B", ".."},   {"4711", ".", "."},
  };
  for (const Case& k : cases) {
    asked().clear();
    const size_t before = shownTexts().size();
    integer mfail = -1;
    ASSERT_EQ(create(item(k.number, k.revision), &mfail), 0);
    EXPECT_EQ(mfail, 1001) << k.number << " " << k.revision;
    EXPECT_TRUE(asked().empty()) << "nothing written";
    const auto shown = shownTexts();
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.back().id, "Neighbour030");
    EXPECT_NE(shown.back().inserts.find(k.sep), std::string::npos) << shown.back().inserts;
    EXPECT_EQ(plttest::windowEvents().back(), "activate");
  }
}

TEST_F(DmuDrive, ALongSeparatorRefusesOnlyWhereItStandsWholeAndADrivePathTakesBackslashes) {
  integer mfail = -1;
  ASSERT_EQ(create(item("A-1", "B"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_GE(asked().size(), 4u);
  EXPECT_EQ(asked()[2], "D:\\dmu\\A-1--B.dmu");
  EXPECT_EQ(asked()[3], "D:\\dmu\\A-1--B.rpt");
  asked().clear();
  ASSERT_EQ(create(item("A--1", "B"), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_TRUE(asked().empty());
}

TEST_F(DmuHyphen, AHyphenSeparatorRefusesAHyphenatedNumber) {
  integer mfail = -1;
  ASSERT_EQ(create(item("A-1", "B"), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_TRUE(asked().empty());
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

}  // namespace
