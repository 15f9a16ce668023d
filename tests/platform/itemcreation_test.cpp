// The platform calls that creating an item from a dialog relies on: CreateItem (a stored
// object of the receiving class with the dialog's values, nothing left behind when its
// creation step refuses), objCopySystemAttributes (an object in memory made to stand for
// a stored one) and the session's GUI mode.
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "support/plthome.h"

namespace {

std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "<none>";
}

integer postFailure = 0;
std::string postSaw;  // the dialog's Name that the creation step saw

PLTstatus doCreatePost(void** a) {
  postSaw = text(*static_cast<ObjectPtr*>(a[1]), "Name");
  **static_cast<integer**>(a[4]) = postFailure;
  return 0;
}

PLTstatus hookLookup(char* key, methodPtr_t* entry) {
  static const plttest::TestRow rows[] = {{"tstThingDoCreatePost", doCreatePost}};
  return plttest::lookupIn(rows, key, entry);
}

class ItemCreation : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    postFailure = 0;
    postSaw.clear();
    addSchema(
        "class tstThing PdmItem persistent\n"
        "attr tstThing Name string max 40\n"
        "class tstSubThing tstThing persistent\n"
        "class tstLoose PltRoot dynamic\n"
        "attr tstLoose Name string max 40\n"
        "class tstDlg PltRoot dynamic\n"
        "attr tstDlg Name string max 40\n"
        "attr tstDlg OnlyOnDialog string max 8\n");
    openHome();
    registerLookup(hookLookup);
  }
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    plttest::PltHomeTest::TearDown();
  }
  ObjectPtr keep(ObjectPtr o) {
    owned_.push_back(o);
    return o;
  }
  ObjectPtr make(const char* cls, std::vector<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0) << cls;
    for (auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v), 0) << a;
    return keep(o);
  }
  static int storedNamed(const char* cls, const char* name) {
    SetOfObjects all = nullptr;
    EXPECT_EQ(dbQueryAttr(cls, "Name", 0, name, &all), 0);
    const int n = low_set_size(all);
    ulyObjDisposeAll(&all);
    return n;
  }
  std::vector<ObjectPtr> owned_;
};

TEST_F(ItemCreation, CreateItemStoresAnObjectOfTheReceivingClassWithTheDialogsValues) {
  ObjectPtr dlg = make("tstDlg", {{"Name", "widget"}, {"OnlyOnDialog", "x"}});
  ObjectPtr made = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_CreateItem("tstSubThing", 0, "tstSubThing", dlg, &made, &mfail), 0);
  keep(made);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(text(made, "Class"), "tstSubThing");
  EXPECT_EQ(text(made, "Name"), "widget");
  EXPECT_EQ(postSaw, "widget");
  ObjectPtr loaded = nullptr;
  ASSERT_EQ(dbLoadObject(text(made, "OBID").c_str(), &loaded), 0);
  keep(loaded);
  EXPECT_EQ(text(loaded, "Name"), "widget");
  EXPECT_EQ(dbOpenFrames(), 0);
}

// No frame of the sender's: the refusal of the creation step must still take the stored
// object back, else the caller reports a failure while the item stays in the database.
TEST_F(ItemCreation, ARefusedCreationLeavesNothingStoredWithoutASendersFrame) {
  postFailure = 1001;
  ObjectPtr made = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_CreateItem("tstThing", 0, "tstThing", make("tstDlg", {{"Name", "refused"}}), &made, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(postSaw, "refused");
  EXPECT_EQ(storedNamed("tstThing", "refused"), 0);
  EXPECT_EQ(dbOpenFrames(), 0);
}

TEST_F(ItemCreation, AClassThatCannotBeStoredIsRefusedAndNothingIsMade) {
  ObjectPtr made = nullptr;
  integer mfail = -1;
  const PLTstatus st = _CreateItem("tstLoose", 0, "tstLoose", make("tstDlg", {{"Name", "loose"}}), &made, &mfail);
  EXPECT_TRUE(st != 0 || mfail != 0) << "the send reports the refusal";
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(postSaw, "");
  EXPECT_EQ(dbOpenFrames(), 0);
}

TEST_F(ItemCreation, SystemAttributesMakeAnObjectStandForTheStoredOne) {
  ObjectPtr storedOne = make("tstSubThing", {{"Name", "stored"}, {"OwnerName", "anna"}});
  ASSERT_EQ(dbStoreObject(storedOne), 0);
  ObjectPtr inMemory = make("tstThing", {{"Name", "mine"}, {"OwnerName", "bert"}, {"CurDbName", "old"},
                                         {"LastUpdate", "2026/01/01"}});
  ASSERT_EQ(objCopySystemAttributes(inMemory, storedOne), 0);
  EXPECT_EQ(text(inMemory, "OBID"), text(storedOne, "OBID"));
  EXPECT_EQ(text(inMemory, "OwnerName"), "anna");
  EXPECT_EQ(text(inMemory, "CurDbName"), text(storedOne, "CurDbName"));
  EXPECT_EQ(text(inMemory, "LastUpdate"), "<none>");  // unset on the stored one
  EXPECT_EQ(text(inMemory, "Name"), "mine");          // no system attribute
  EXPECT_EQ(text(inMemory, "Class"), "tstThing");
  // A class without the bookkeeping attributes takes the identity alone.
  ObjectPtr loose = make("tstLoose", {});
  ASSERT_EQ(objCopySystemAttributes(loose, storedOne), 0);
  EXPECT_EQ(text(loose, "OBID"), text(storedOne, "OBID"));
  EXPECT_EQ(text(loose, "OwnerName"), "<none>");
  EXPECT_NE(objCopySystemAttributes(nullptr, storedOne), 0);
  EXPECT_NE(objCopySystemAttributes(loose, nullptr), 0);
}

TEST_F(ItemCreation, TheGuiModeIsTheSessionsOwn) {
  int mode = -1;
  ASSERT_EQ(smGetSessionGUIMode(&mode), 0);
  EXPECT_EQ(mode, 1);
  ASSERT_EQ(smSetSessionGUIMode(0), 0);
  ASSERT_EQ(smGetSessionGUIMode(&mode), 0);
  EXPECT_EQ(mode, 0);
  string home = nullptr;
  ASSERT_EQ(smGetSessionName(&home), 0);
  const std::string homeName = home;
  ASSERT_EQ(smSetSession("bert", nullptr, "other"), 0);
  ASSERT_EQ(smGetSessionGUIMode(&mode), 0);
  EXPECT_EQ(mode, 1);
  ASSERT_EQ(smSetSession(nullptr, nullptr, homeName.c_str()), 0);
  ASSERT_EQ(smSetSessionGUIMode(7), 0);
  ASSERT_EQ(smGetSessionGUIMode(&mode), 0);
  EXPECT_EQ(mode, 1);
}

}  // namespace
