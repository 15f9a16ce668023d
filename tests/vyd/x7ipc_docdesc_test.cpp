// The document description set answered to a save-as or create-from-CATIA request: the
// item with its components in the order of the request, the fixed component values, a
// project left out where empty, and lists shorter than the components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transfer_files_fixture.h"
#include "plt/set.h"
#include "sysutil/sys_list.h"
#include "vyd/vydutil/x7ipc.h"

namespace {

using exchtest::Objects;
using transferfiles::split;
using Slots = std::map<std::string, std::string>;

// Owns a string set for one call. The constructor is implicit, so a test can write a braced list
// as an argument; that temporary lives until the build call has returned. Pass it by reference,
// because a copy would destroy the same set a second time.
struct Strings {
  SetOfStrings p = nullptr;
  Strings(std::initializer_list<const char*> e) {
    p = low_set_create_str(4);
    for (const char* s : e) low_set_add_str(p, s);
  }
  ~Strings() { low_set_destroy(&p); }
};

class DocDesc : public plttest::PltHomeTest {
 protected:
  void TearDown() override {
    // The answered set outlives build, so it is released here, before the base fixture is torn
    // down.
    sys_objset_rm(&set_);
    PltHomeTest::TearDown();
  }
  Objects build(const Strings& comps, const Strings& locs, const Strings& projects, int component = 0) {
    // Starting from -1 shows that the call itself wrote the 0 expected below.
    integer mfail = -1;
    EXPECT_EQ(x7CreateDocDesc("x0CatPrt", "ROOT", "ROOT", "/exmap", "bolt", comps.p, locs.p, projects.p, &set_,
                              component, &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    return exchtest::objects(set_);
  }
  sysObjSet* set_ = nullptr;
};

TEST_F(DocDesc, TwoComponentsFollowTheListsPositionByPosition) {
  // The empty second project stands for a component without one: M1 gets PRJ, M2 gets no PROJECT
  // slot.
  Objects all = build({"M1", "M2"}, {"/exmap/a.CATPart", "/exmap/b.CATPart"}, {"PRJ", ""});
  ASSERT_EQ(all.size(), 3u);
  const Slots root = all["ROOT"];
  EXPECT_EQ(root.at("CTITEM_ID"), "ROOT");
  EXPECT_EQ(root.at("EDESC_ID"), "ROOT");
  EXPECT_EQ(root.at("CLASSNAME"), "x0CatPrt");
  EXPECT_EQ(root.count("ISCOMPONENT"), 0u);
  EXPECT_EQ(root.count("DESCRIPTION"), 0u);
  // DOCCOMS lists the keys of the component objects in request order, so keys[0] leads to M1 and
  // keys[1] to M2.
  const std::vector<std::string> keys = split(root.at("DOCCOMS"));
  ASSERT_EQ(keys.size(), 2u);
  const Slots first{{"ID", "M1"},           {"FILENAME", "/exmap/a.CATPart"}, {"EXTERNAL_LOCATION", "/exmap/a.CATPart"},
                    {"DESCRIPTION", "bolt"}, {"PROJECT", "PRJ"},              {"SYNTACTICAL_FORMAT", "CATIA"},
                    {"CREATING_SYSTEM", "CATIA 4.1.5"}, {"SWAP", "1"},        {"DRAW", "0"},
                    {"ACTIVE", "1"},         {"CHANGEABLE", "1"},             {"CLASSNAME", "x0CatPrt"}};
  // Comparing the whole map also fails on a slot too many, not just on a wrong value.
  EXPECT_EQ(all[keys[0]], first);
  Slots second = first;
  second.erase("PROJECT");
  second["ID"] = "M2";
  second["FILENAME"] = second["EXTERNAL_LOCATION"] = "/exmap/b.CATPart";
  EXPECT_EQ(all[keys[1]], second);
}

TEST_F(DocDesc, NoComponentsGiveTheItemAloneAndAComponentFlagMarksIt) {
  Objects all = build({}, {}, {}, 1);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all["ROOT"].count("DOCCOMS"), 0u);
  EXPECT_EQ(all["ROOT"].at("ISCOMPONENT"), "1");
}

TEST_F(DocDesc, ShorterListsLeaveTheMissingValuesAbsent) {
  Objects all = build({"M1", "M2"}, {"/exmap/a.CATPart"}, {});
  const std::vector<std::string> keys = split(all["ROOT"].at("DOCCOMS"));
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(all[keys[0]].at("FILENAME"), "/exmap/a.CATPart");
  EXPECT_EQ(all[keys[1]].at("ID"), "M2");
  // With one location for two components, M2 still has both file slots, but empty; at() would
  // throw if they were missing. PROJECT, by contrast, is left out altogether.
  EXPECT_EQ(all[keys[1]].at("FILENAME"), "");
  EXPECT_EQ(all[keys[1]].at("EXTERNAL_LOCATION"), "");
  EXPECT_EQ(all[keys[0]].count("PROJECT"), 0u);
}

}  // namespace
