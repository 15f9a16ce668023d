// The platform calls the EPlot request and the reading back of viewer files need: a
// directory made on a host for an account, a string set sorted in place, and a relation
// object made in memory between two objects.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plt/constructrel.h"
#include "plt/obj.h"
#include "plt/osdir.h"
#include "plt/set.h"
#include "plt/setsort.h"
#include "support/plthome.h"

namespace fs = std::filesystem;

namespace {

// These tests cover three separate platform calls: making a directory on a host, sorting a string
// set, and building a relation object. The fixture maps the host "ux" to a folder inside the
// test's own directory, so a host path such as "/plot/req_1" can be checked directly in the file
// system. The sorting and relation tests use only memory objects and need nothing from that host.
class EPlotCalls : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    fs::create_directories(ux_ + "/plot");
    // The host entry has to be in the configuration before openHome(), which is why the base
    // set-up does not open the home.
    addConfig("[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
  }
  void TearDown() override {
    // One test takes the write permission from this folder. It is given back here, before the base
    // tear-down, because entries cannot be removed from a folder that is not writable.
    fs::permissions(ux_ + "/plot", fs::perms(0755));
    PltHomeTest::TearDown();
  }
  std::string ux_;
};

TEST_F(EPlotCalls, ADirectoryIsMadeOnceWithItsModeBelowAParentThatIsThere) {
  EXPECT_EQ(osCreateDir("ux", nullptr, "/plot/req_1", 0700), 0);
  EXPECT_EQ(fs::status(ux_ + "/plot/req_1").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(osCreateDir("ux", nullptr, "/plot/req_1", 0700), PLT_ERR_IO) << "an existing one is reported";
  EXPECT_EQ(osCreateDir("ux", nullptr, "/plot/req_2/", 0700), 0) << "a closing separator names the same";
  EXPECT_TRUE(fs::is_directory(ux_ + "/plot/req_2"));
  // Only the last part of the path is created. A missing parent is reported and not made on the
  // way.
  EXPECT_EQ(osCreateDir("ux", nullptr, "/none/req", 0700), PLT_ERR_NOTFOUND);
  // The first .. leads from /plot back to the host's root and the second would leave it, so the
  // path is refused as an argument.
  EXPECT_EQ(osCreateDir("ux", nullptr, "/plot/../../out", 0700), PLT_ERR_ARG) << "never out of the host";
  EXPECT_EQ(osCreateDir("nowhere", nullptr, "/plot/x", 0700), PLT_ERR_ARG);
  EXPECT_EQ(osCreateDir("ux", "no such account", "/plot/x", 0700), PLT_ERR_ARG);
  // Root may write whatever the mode says, so the check of a read-only parent would fail for that
  // user and is left out.
  if (geteuid() != 0) {
    fs::permissions(ux_ + "/plot", fs::perms(0555));
    EXPECT_EQ(osCreateDir("ux", nullptr, "/plot/req_3", 0700), PLT_ERR_IO) << "a parent not writable";
    EXPECT_FALSE(fs::exists(ux_ + "/plot/req_3"));
  }
}

TEST_F(EPlotCalls, AStringSetIsSortedInPlaceByItsBytes) {
  // The 4 is only a starting size; six strings go in.
  SetOfStrings s = low_set_create_str(4);
  for (const char* t : {"nut", "Bolt", "", "bolt", "nut", "a\nb"}) low_set_add_str(s, t);
  ASSERT_EQ(low_set_gsort_str(s), 0);
  std::vector<std::string> got;
  for (int i = 0; i < low_set_size(s); ++i) got.push_back(low_set_get_str(s, i));
  // Capitals come before small letters in byte order, so "Bolt" stands before "a\nb". The empty
  // string comes first, a line break is an ordinary byte, and both copies of "nut" are kept.
  EXPECT_EQ(got, (std::vector<std::string>{"", "Bolt", "a\nb", "bolt", "nut", "nut"}));
  EXPECT_EQ(low_set_find_str(s, "bolt"), 3) << "found where it now stands";
  low_set_destroy(&s);
  EXPECT_EQ(low_set_gsort_str(nullptr), PLT_ERR_ARG);
}

TEST_F(EPlotCalls, ARelationIsMadeBetweenTwoObjectsAndNotStored) {
  ObjectPtr item = nullptr, rep = nullptr, rel = nullptr;
  ASSERT_EQ(objNew("x0CTItem", &item), 0);
  ASSERT_EQ(objNew("x0ModRep", &rep), 0);
  // The OBIDs are set by hand and neither object is stored, so the relation must take its ends
  // from the objects passed in.
  objSetAttribute(item, "OBID", "I1");
  objSetAttribute(rep, "OBID", "R1");
  ASSERT_EQ(ConstructRelation("x2CIMoRp", item, rep, &rel), 0);
  string cls = nullptr, left = nullptr, right = nullptr, obid = nullptr;
  objGetClass(rel, &cls);
  objGetAttribute(rel, "Left", &left);
  objGetAttribute(rel, "Right", &right);
  objGetAttribute(rel, "OBID", &obid);
  EXPECT_STREQ(cls, "x2CIMoRp");
  EXPECT_STREQ(left, "I1");
  EXPECT_STREQ(right, "R1");
  ObjectPtr member = nullptr;
  // Besides the OBID in Right, the relation carries the right-hand object itself, reachable
  // without a load from the store.
  objGetObject(rel, "RightMember", &member);
  ASSERT_NE(member, nullptr);
  string memberObid = nullptr;
  objGetAttribute(member, "OBID", &memberObid);
  EXPECT_STREQ(memberObid, "R1");
  ObjectPtr none = reinterpret_cast<ObjectPtr>(&member);  // preset away
  EXPECT_EQ(ConstructRelation("x0CTItem", item, rep, &none), PLT_ERR_NOTFOUND) << "no relation class";
  // A failed call has to overwrite the caller's pointer with null, or the preset address would be
  // taken for a relation.
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(ConstructRelation("x2CIMoRp", nullptr, rep, &none), PLT_ERR_ARG);
  objDispose(rel);
  objDispose(rep);
  objDispose(item);
}

}  // namespace
