// The display attributes of the CATIA workbench's items through the hook's stub: a CATIA
// item's owner and dates from its part, a model representation's owner, data ("?" where
// the model has none), flags, swap right and the icons of its own class's family.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::arg;
using exits::ExitsTest;

// Every test goes through the one hook _g3SetSpecificAttrsAtClass, whose behaviour depends on the
// receiving item: a CATIA item reads a part, a representation reads a model.
class ItemAttrs : public ExitsTest {
 protected:
  // Adds a class derived from x0ModRep with an icon family of its own, which lets a test tell the
  // family of the object's class from that of the base class.
  ItemAttrs() { schema_ = "class tstGeoRep x0ModRep dynamic\nconst tstGeoRep IconFamilyC x0georep\n"; }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    string u = nullptr;
    smGetSessionUsrName(&u);
    user_ = u ? u : "";
  }
  std::string user_;
};

TEST_F(ItemAttrs, ACatiaItemTakesItsPartsOwnerAndDatesUnsetOnesIncluded) {
  ObjectPtr part = make("Part", {{"OwnerName", "ann"}, {"LastUpdate", "2026-02-02"}, {"CreationDate", "2026-01-01"}});
  // The part below has no check-out owner. The stale value shows whether the hook clears the
  // item's attribute or merely skips what the part does not have.
  ObjectPtr item = make("x0CTItem", {{"x0CheckOutOwner", "stale"}});
  integer mfail = -1;
  ASSERT_EQ(_g3SetSpecificAttrsAtClass(nullptr, 0, item, part, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(item, "x0OwnerName"), "ann");
  EXPECT_EQ(text(item, "x0CheckOutOwner"), "<none>") << "the part's unset value is copied too";
  EXPECT_EQ(text(item, "x0LastUpdate"), "2026-02-02");
  EXPECT_EQ(text(item, "x0CreationDate"), "2026-01-01");
}

// The question mark replaces only an unset attribute; one set to "" is shown empty. In the second
// row size 12 and index 3 are copied and just the data becomes "?".
TEST_F(ItemAttrs, AModelRepresentationShowsTheModelsDataOrAQuestionMark) {
  struct Case {
    const char* size;
    const char* data;
    const char* index;
    std::vector<std::string> shown;
  } cases[] = {{nullptr, nullptr, nullptr, {"?", "?", "?"}},
               {"12", nullptr, "3", {"12", "?", "3"}},
               {"", "d", "", {"", "d", ""}}};
  for (const Case& c : cases) {
    ObjectPtr model = make("x0CatPrt", {{"OwnerName", "someone"}});
    if (c.size) objSetAttribute(model, "x0CatiaModelSize", c.size);
    if (c.data) objSetAttribute(model, "x0CatiaModelData", c.data);
    if (c.index) objSetAttribute(model, "x0CatiaModelIndex", c.index);
    // The three flags start switched on, so the off values expected below must have been written
    // by the hook.
    ObjectPtr rep = make("x0ModRep", {{"x0DrawFlag", "x4DrawOn"}, {"x0ActiveModel", "x4Act"}, {"x0MarkInWorkbench", "x4MarkOn"}});
    integer mfail = -1;
    ASSERT_EQ(_g3SetSpecificAttrsAtClass(nullptr, 0, rep, model, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ((std::vector<std::string>{text(rep, "x0CatiaModelSize"), text(rep, "x0CatiaModelData"),
                                        text(rep, "x0CatiaModelIndex")}),
              c.shown);
    EXPECT_EQ(text(rep, "x0OwnerName"), "someone");
    EXPECT_EQ(text(rep, "x0DrawFlag"), "x4DrawOff");
    EXPECT_EQ(text(rep, "x0ActiveModel"), "x4NAct");
    EXPECT_EQ(text(rep, "x0MarkInWorkbench"), "x4MarkOff");
  }
}

// The swap right needs an owner equal to the session user: another name and no owner at all both
// give x4SwapOff. The icons depend on the representation's class alone, so the same owner appears
// with both classes.
TEST_F(ItemAttrs, OnlyTheOwnerMaySwapAndEachClassShowsItsOwnIconFamily) {
  struct Case {
    const char* owner;  // null: no owner
    const char* repClass;
    const char* swap;
    const char* large;
    const char* small;
  } cases[] = {{"<user>", "x0ModRep", "x4SwapOn", "x0modrep.lbm", "x0modrep.sbm"},
               {"other", "x0ModRep", "x4SwapOff", "x0modrep.lbm", "x0modrep.sbm"},
               {nullptr, "tstGeoRep", "x4SwapOff", "x0georep.lbm", "x0georep.sbm"},
               {"<user>", "tstGeoRep", "x4SwapOn", "x0georep.lbm", "x0georep.sbm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.owner ? c.owner : "no owner") + " " + c.repClass);
    ObjectPtr model = make("x0CatPrt");
    // The user's name is known only at run time, so the table says "<user>" and the real name is
    // put in here. A null owner leaves the attribute unset.
    if (c.owner) objSetAttribute(model, "OwnerName", std::string(c.owner) == "<user>" ? user_.c_str() : c.owner);
    ObjectPtr rep = make(c.repClass);
    integer mfail = -1;
    ASSERT_EQ(_g3SetSpecificAttrsAtClass(nullptr, 0, rep, model, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(rep, "x0SwapFlag"), c.swap);
    string large = nullptr, small = nullptr;
    // The icon names are name-value entries within the one attribute DisplayedIcons. For tstGeoRep
    // the family x0georep gives x0georep.lbm and x0georep.sbm.
    ASSERT_EQ(objNameValueGet(rep, "DisplayedIcons", "LargeIconName", &large), 0);
    ASSERT_EQ(objNameValueGet(rep, "DisplayedIcons", "SmallIconName", &small), 0);
    EXPECT_STREQ(large, c.large);
    EXPECT_STREQ(small, c.small);
  }
}

// Fills its answer in slot 1 as well as the failure in slot 2, so the hook has to go by the
// failure code and not by the answer.
PLTstatus refusedPerms(void** a) {
  *arg<integer*>(a, 1) = 1;
  *arg<integer*>(a, 2) = 1001;
  return 0;
}

// Fixes the order inside the hook: the draw flag is set before the permission question, the swap
// flag and the workbench mark after it. A refusal keeps the first and leaves the other two unset.
TEST_F(ItemAttrs, ARefusedSwapRightEndsTheHookWithTheLaterAttributesUnset) {
  site_.replace("x0CatPrtg3PermsOfItem", refusedPerms);
  ObjectPtr rep = make("x0ModRep");
  integer mfail = -1;
  ASSERT_EQ(_g3SetSpecificAttrsAtClass(nullptr, 0, rep, make("x0CatPrt"), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(text(rep, "x0DrawFlag"), "x4DrawOff");
  EXPECT_EQ(text(rep, "x0SwapFlag"), "<none>");
  EXPECT_EQ(text(rep, "x0MarkInWorkbench"), "<none>");
}

}  // namespace
