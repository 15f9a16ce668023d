// The structure-relation messages: a relation made from its creation dialog (the
// dialog's values first, the validation with both ends, the post step, stored again),
// the view by network and name, the plain deletion, the relation class of a
// relationship and a drop on an item's icon.
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/plthome.h"

namespace {

// tStr and the dialog class tStrCre share Quantity, while Other exists only on the dialog and Note
// only on the relation. Quantity defaults to 1 on the dialog, so a test that sets 4 can tell a
// value taken from the dialog from a default. The relation line gives tStr two relationship names,
// one for each direction.
const char* kSchema =
    "class tItem PdmItem persistent\n"
    "class tStr Relation persistent\n"
    "attr tStr Quantity string max 8\n"
    "attr tStr Note string max 8\n"
    "relation tStr tStrUses tStrUsedBy\n"
    "class tStrCre PltRoot dynamic\n"
    "attr tStrCre Quantity string max 8 default 1\n"
    "attr tStrCre Other string max 8\n"
    "class tView PdmItem persistent\n"
    "attr tView ViewName string max 16\n"
    "attr tView ViewNetwork string max 16\n"
    "class tDrop PltRoot dynamic\n";

// The hooks are plain functions that get only their argument array, so they share these variables
// with the tests. SetUp clears seen and refuse, because they outlive each test.
std::string seen;          // what the hooks saw, in order
integer refuse = 0;        // the validation's answer
int droppedCount = -1;

std::string textOf(ObjectPtr o, const char* a) {
  string v = nullptr;
  objGetAttribute(o, a, &v);
  return v ? v : "<none>";
}

// Each a[i] points to the variable that holds an argument: objects take one dereference, while the
// answer, itself a pointer, takes two. A refusal travels in that answer and the returned status
// stays 0.
PLTstatus validate(void** a) {
  ObjectPtr rel = *static_cast<ObjectPtr*>(a[0]);
  ObjectPtr left = *static_cast<ObjectPtr*>(a[1]);
  ObjectPtr right = *static_cast<ObjectPtr*>(a[2]);
  // Quantity is recorded as it stands at this moment, so "validate(4,A,B)" shows that the dialog's
  // values were already in the relation.
  seen += "validate(" + textOf(rel, "Quantity") + "," + textOf(left, "OBID") + "," + textOf(right, "OBID") + ")";
  **static_cast<integer**>(a[3]) = refuse;
  return 0;
}
// Changes the relation, so that a test can look for Note in the store. Its answer goes through
// a[4], not a[3] as in validate.
PLTstatus post(void** a) {
  ObjectPtr rel = *static_cast<ObjectPtr*>(a[0]);
  seen += " post";
  objSetAttribute(rel, "Note", "posted");
  **static_cast<integer**>(a[4]) = 0;
  return 0;
}
// Records the text and the size of the set it was given, and answers 7, a value the test can
// recognise when it comes back through uiDropOnIcon.
PLTstatus drop(void** a) {
  SetOfObjects dropped = *static_cast<SetOfObjects*>(a[2]);
  droppedCount = low_set_size(dropped);
  seen = *static_cast<PLTconstString*>(a[1]) ? *static_cast<PLTconstString*>(a[1]) : "<none>";
  **static_cast<integer**>(a[3]) = 7;
  return 0;
}
// A row's name is the class followed by the message, so the drop row serves tDrop and there is
// none for tItem.
const plttest::TestRow kRows[] = {
    {"tStrValidateForCreateRel", validate}, {"tStrDoCreateRelPost", post}, {"tDropDropOnIcon1", drop}};
PLTstatus rows(char* key, methodPtr_t* e) { return plttest::lookupIn(kRows, key, e); }

class StructRel : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema(kSchema);
    openHome();
    registerLookup(rows);
    seen.clear();
    refuse = 0;
  }
  // The caller chooses the OBID, so tests can name objects by it. The fixture keeps ownership
  // through owned_, and tests must not dispose what they get.
  ObjectPtr stored(const char* cls, const char* obid, std::vector<std::pair<const char*, const char*>> attrs = {}) {
    ObjectPtr o = nullptr;
    objNew(cls, &o);
    objSetAttribute(o, "OBID", obid);
    for (auto& [n, v] : attrs) objSetAttribute(o, n, v);
    EXPECT_EQ(dbStoreObject(o), 0);
    owned_.push_back(o);
    return o;
  }
  // The objects go before the base fixture takes its own state down.
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    PltHomeTest::TearDown();
  }
  std::vector<ObjectPtr> owned_;
};

TEST_F(StructRel, TheRelationTakesTheDialogsValuesBeforeItsHooksAndIsStoredWithWhatTheyAdd) {
  ObjectPtr a = stored("tItem", "A"), b = stored("tItem", "B");
  ObjectPtr dialog = nullptr;
  objNew("tStrCre", &dialog);
  objSetAttribute(dialog, "Quantity", "4");
  // tStr has no attribute Other; the creation must succeed all the same.
  objSetAttribute(dialog, "Other", "x");
  ObjectPtr rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_CreateStructRelation2("tStr", 0, "tStr", a, b, nullptr, dialog, &rel, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(seen, "validate(4,A,B) post");
  ObjectPtr back = nullptr;
  // Loaded afresh from the store and not read from rel: "posted" is there only if the relation was
  // stored after the post hook had changed it.
  ASSERT_EQ(dbLoadObject(textOf(rel, "OBID").c_str(), &back), 0);
  EXPECT_EQ(textOf(back, "Quantity"), "4");
  EXPECT_EQ(textOf(back, "Note"), "posted");
  EXPECT_EQ(textOf(back, "Left"), "A");
  EXPECT_EQ(textOf(back, "Right"), "B");
  objDispose(back);
  objDispose(rel);
  objDispose(dialog);
}

TEST_F(StructRel, ARefusedRelationIsNeitherStoredNorHandedOut) {
  ObjectPtr a = stored("tItem", "A"), b = stored("tItem", "B");
  // validate passes this number on as its answer, and it must reach the caller unchanged in mfail
  // while the call itself returns 0.
  refuse = 1001;
  ObjectPtr rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_CreateStructRelation2("tStr", 0, "tStr", a, b, nullptr, nullptr, &rel, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(rel, nullptr);
  SetOfObjects found = nullptr;
  // A null set means that no relation with A on its left was stored.
  ASSERT_EQ(dbQueryAttr("tStr", "Left", 0, "A", &found), 0);
  EXPECT_EQ(found, nullptr);
}

TEST_F(StructRel, AViewIsFoundByNetworkAndNameTogether) {
  stored("tView", "V1", {{"ViewName", "design"}, {"ViewNetwork", "west"}});
  stored("tView", "V2", {{"ViewName", "design"}, {"ViewNetwork", "east"}});
  // Both views are called "design", so the name alone cannot decide. The last two cases miss: an
  // unknown network, and a name that differs only in case.
  struct Case {
    const char* network;
    const char* name;
    const char* found;
  } cases[] = {{"east", "design", "V2"}, {"west", "design", "V1"}, {"north", "design", "<none>"},
               {"east", "Design", "<none>"}};
  for (const auto& c : cases) {
    ObjectPtr view = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_GetVewObjByViewName("tView", 0, "tView", c.network, c.name, &view, &mfail), 0);
    // A view that is not found is no failure: status and mfail are 0 and the object stays null.
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(textOf(view, "OBID"), c.found) << c.network << " " << c.name;
    objDispose(view);
  }
}

TEST_F(StructRel, DeleteRelationTakesTheStoredRelationAndJoinsTheCallersFrame) {
  ObjectPtr rel = stored("tStr", "R1", {{"Left", "A"}, {"Right", "B"}});
  int frame = 0;
  ASSERT_EQ(dbBeginFrame(&frame), 0);
  integer mfail = -1;
  ASSERT_EQ(_DeleteRelationAtClass(nullptr, 0, rel, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Clearing the frame undoes the deletion, which holds only if the deletion joined this frame and
  // did not commit on its own.
  ASSERT_EQ(dbClearFrame(frame), 0);
  ObjectPtr back = nullptr;
  EXPECT_EQ(dbLoadObject("R1", &back), 0) << "cleared with the caller's frame";
  objDispose(back);
  // With no frame of the caller's open, the same call on the same object now removes the relation
  // for good.
  ASSERT_EQ(_DeleteRelationAtClass(nullptr, 0, rel, &mfail), 0);
  EXPECT_EQ(dbLoadObject("R1", &back), PLT_ERR_NOTFOUND);
}

TEST_F(StructRel, ARelationshipNamesItsRelationClass) {
  MetaPtr meta = nullptr;
  ASSERT_EQ(oiMetaGetDefaultMeta(&meta), 0);
  // Either direction's name leads to the same relation class.
  for (const char* name : {"tStrUses", "tStrUsedBy"}) {
    string cls = nullptr;
    ASSERT_EQ(metaGetRelationshipRelation(meta, name, &cls), 0);
    EXPECT_STREQ(cls, "tStr") << name;
    nlsStrFree(cls);
  }
  string none = nullptr;
  // An unknown name also answers 0; only the null class tells the caller that there is none.
  ASSERT_EQ(metaGetRelationshipRelation(meta, "noSuchRelationship", &none), 0);
  EXPECT_EQ(none, nullptr);
}

TEST_F(StructRel, ADropOnAnIconReachesTheItemWithWhatWasDropped) {
  ObjectPtr item = nullptr, plain = nullptr, x = nullptr;
  objNew("tDrop", &item);
  objNew("tItem", &plain);
  objNew("tItem", &x);
  SetOfObjects dropped = low_set_create(1);
  low_set_add(dropped, x);
  integer mfail = -1;
  ASSERT_EQ(uiDropOnIcon(item, "W1", dropped, &mfail), 0);
  EXPECT_EQ(mfail, 7);
  EXPECT_EQ(droppedCount, 1);
  EXPECT_EQ(seen, "W1");
  // mfail still holds 7 from the drop before, so the 0 shows that the call writes it even when no
  // hook runs.
  ASSERT_EQ(uiDropOnIcon(plain, "W1", dropped, &mfail), 0);
  EXPECT_EQ(mfail, 0) << "an item that takes no drops ignores them";
  low_set_destroy(&dropped);
  objDispose(item);
  objDispose(plain);
  objDispose(x);
}

}  // namespace
