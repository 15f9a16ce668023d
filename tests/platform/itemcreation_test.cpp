// The platform calls that creating an item from a dialog relies on: CreateItem (a stored
// object of the receiving class with the dialog's values, nothing left behind when its
// creation step refuses), the master a new revision gets on every creation road, the
// dates the store gives an item, objCopySystemAttributes (an object in memory made to
// stand for a stored one) and the session's GUI mode.
#include <regex>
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
        "attr tstDlg OnlyOnDialog string max 8\n"
        "class tstMstr PdmItem persistent\n"
        "attr tstMstr Name string max 40\n"
        "class tstRevOfMstr Relation persistent\n"
        "master tstThing tstMstr tstRevOfMstr\n"
        "class tstPlain PdmItem persistent\n"
        "attr tstPlain Name string max 40\n");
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
  // The stored objects of the class (and below) whose attribute has the value, loaded.
  std::vector<ObjectPtr> storedWith(const char* cls, const char* attr, const std::string& value) {
    SetOfObjects all = nullptr;
    EXPECT_EQ(dbQueryAttr(cls, attr, 0, value.c_str(), &all), 0);
    std::vector<ObjectPtr> out;
    for (int i = 0; i < low_set_size(all); ++i) {
      ObjectPtr o = nullptr;
      objCopy(static_cast<ObjectPtr>(low_set_get(all, i)), &o);
      out.push_back(keep(o));
    }
    ulyObjDisposeAll(&all);
    return out;
  }
  // The master the revision's relation leads to: its Name, or what is wrong.
  std::string masterOf(ObjectPtr revision) {
    const auto rels = storedWith("tstRevOfMstr", "Left", text(revision, "OBID"));
    if (rels.size() != 1) return std::to_string(rels.size()) + " relations";
    ObjectPtr master = nullptr;
    if (dbLoadObject(text(rels[0], "Right").c_str(), &master) != 0) return "no master";
    keep(master);
    return text(master, "Class") + " " + text(master, "Name");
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

// A structure relation ends at a master: every creation of a revision, whichever message
// or dialog makes it, makes the master and the relation to it with it.
TEST_F(ItemCreation, EveryCreationOfARevisionMakesItsMasterAndTheRelationToIt) {
  ObjectPtr made = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_CreateItem("tstSubThing", 0, "tstSubThing", make("tstDlg", {{"Name", "silent"}}), &made, &mfail), 0);
  ASSERT_NE(made, nullptr);
  keep(made);
  EXPECT_EQ(masterOf(made), "tstMstr silent") << "a subclass takes its ancestor's master line";
  ASSERT_EQ(_CreateObject("tstThing", 0, "tstThing", make("tstDlg", {{"Name", "plain"}}), &made, &mfail), 0);
  keep(made);
  EXPECT_EQ(masterOf(made), "tstMstr plain");
  // The create dialog's store of an unstored origin object, the user's answer confirmed.
  ASSERT_EQ(uiQueueAnswer("tstDlg", "OKButton\nName=asked"), 0);
  ObjectPtr origin = make("tstThing", {});
  SetOfStrings strs = nullptr;
  SetOfObjects objs = nullptr;
  ASSERT_EQ(_InteractWithUserAtClass(nullptr, 0, make("tstDlg", {}), "tstThing", origin, &strs, &objs, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(masterOf(origin), "tstMstr asked");
  ASSERT_EQ(_CreateItem("tstPlain", 0, "tstPlain", make("tstDlg", {{"Name", "alone"}}), &made, &mfail), 0);
  keep(made);
  EXPECT_EQ(masterOf(made), "0 relations") << "a class without a master line has none";
  EXPECT_EQ(storedNamed("tstMstr", "alone"), 0);
  // A refused creation takes its master back with it.
  postFailure = 1001;
  ASSERT_EQ(_CreateItem("tstThing", 0, "tstThing", make("tstDlg", {{"Name", "refused"}}), &made, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(storedNamed("tstMstr", "refused"), 0);
  EXPECT_EQ(dbOpenFrames(), 0);
}

// The form the exchange map's MODTIME is compared with: a text that changes on every
// update and orders moments, GMT to the millisecond.
TEST_F(ItemCreation, TheStoreDatesEveryCreationAndEveryUpdateOfAnItem) {
  static const std::regex form(R"(\d{4}/\d{2}/\d{2}-\d{2}:\d{2}:\d{2}:\d{3})");
  ObjectPtr item = make("tstPlain", {{"Name", "dated"}, {"CreationDate", "1999"}, {"LastUpdate", "1999"}});
  ASSERT_EQ(dbStoreObject(item), 0);
  const std::string created = text(item, "CreationDate");
  EXPECT_TRUE(std::regex_match(created, form)) << created;
  EXPECT_EQ(text(item, "LastUpdate"), created) << "the store's dates, not the object's";
  std::string last = created;
  for (int i = 0; i < 3; ++i) {  // updates close together still tell apart
    ObjectPtr again = nullptr;
    ASSERT_EQ(dbLoadObject(text(item, "OBID").c_str(), &again), 0);
    keep(again);
    objSetAttribute(again, "CreationDate", nullptr);  // an update that does not carry it keeps it
    ASSERT_EQ(dbStoreObject(again), 0);
    ObjectPtr loaded = nullptr;
    ASSERT_EQ(dbLoadObject(text(item, "OBID").c_str(), &loaded), 0);
    keep(loaded);
    EXPECT_EQ(text(loaded, "CreationDate"), created);
    EXPECT_GT(text(loaded, "LastUpdate"), last);
    EXPECT_TRUE(std::regex_match(text(loaded, "LastUpdate"), form));
    last = text(loaded, "LastUpdate");
  }
  // An item stored under an OBID of its own is created as well; a relation is no item.
  ObjectPtr named = make("tstPlain", {{"OBID", "OWN1"}});
  ASSERT_EQ(dbStoreObject(named), 0);
  EXPECT_EQ(text(named, "CreationDate"), text(named, "LastUpdate"));
  EXPECT_GT(text(named, "CreationDate"), last);
  ObjectPtr rel = make("tstRevOfMstr", {{"Left", "a"}, {"Right", "b"}});
  ASSERT_EQ(dbStoreObject(rel), 0);
  EXPECT_EQ(text(rel, "LastUpdate"), "<none>");
  // A pinned clock gives its moment, in GMT.
  ASSERT_EQ(sysPinClock(2026, 12, 1, 10, 20, 30), 0);
  string now = nullptr;
  ASSERT_EQ(sysGetGMTDateTime(&now), 0);
  const std::string pinned = now;
  nlsStrFree(now);
  ObjectPtr atPin = make("tstPlain", {});
  ASSERT_EQ(dbStoreObject(atPin), 0);
  sysPinClock(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(text(atPin, "LastUpdate"), pinned);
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
  EXPECT_EQ(text(inMemory, "LastUpdate"), text(storedOne, "LastUpdate"));  // the store's date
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
