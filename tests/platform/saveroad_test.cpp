// The platform's calls of the save road as methods use them: an expansion named by the
// relation class or the item class, one object of an owner's query, the registration of
// a file copied into a vault directory, the deletion of an item with its relations and
// its file, and the dialog driver (confirm, refusal, cancel, the create action), with the
// size of a dialog object and the right trim of a text.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

namespace fs = std::filesystem;

std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "<none>";
}

// Keeps the order of the set, so comparing the result with a vector also checks the order in which
// the platform returned the objects.
std::vector<std::string> values(SetOfObjects set, const char* attr) {
  std::vector<std::string> v;
  for (int i = 0; i < low_set_size(set); ++i) v.push_back(text(static_cast<ObjectPtr>(low_set_get(set, i)), attr));
  return v;
}

// What the test's dialog hooks saw and answer.
int validations = 0;
int refusals = 0;        // how many confirmations ValidateDialog still refuses
// The mfail that doCreatePost reports; 0 lets the creation stand.
integer createPostFailure = 0;
std::string createdWith;  // the dialog's Name that DoCreatePost saw

// A hook receives an array holding the address of each argument, so a[6] is the address of an
// integer pointer: it is cast and read once to reach mfail. A refusal travels in mfail, while the
// returned status stays 0.
PLTstatus validateDialog(void** a) {
  ++validations;
  integer* mfail = *static_cast<integer**>(a[6]);
  *mfail = refusals > 0 ? 1001 : 0;
  // Counting down lets one test see both outcomes: with refusals at 1, the first confirmation gets
  // 1001 and the second gets 0.
  if (refusals > 0) --refusals;
  return 0;
}

// Here the object is argument 1 and mfail argument 4. The Name is copied into a std::string, so
// the test can compare it after the call whatever becomes of the object.
PLTstatus doCreatePost(void** a) {
  createdWith = text(*static_cast<ObjectPtr*>(a[1]), "Name");
  **static_cast<integer**>(a[4]) = createPostFailure;
  return 0;
}

// What the query dialog's ProcessDialog saw: the dialog's Name and the class of the
// template it was shown over.
std::string processedWith;
// Cleared by the query test just before its call, not by SetUp.
std::string queriedOver;
PLTstatus processQuery(void** a) {
  processedWith = text(*static_cast<ObjectPtr*>(a[0]), "Name");
  queriedOver = text(*static_cast<ObjectPtr*>(a[2]), "Class");
  **static_cast<integer**>(a[5]) = 0;
  return 0;
}

// The platform asks for a hook by the class name followed by the method name: "tstDlg" and
// "ValidateDialog" give "tstDlgValidateDialog". Renaming a class in the test schema means renaming
// its row here.
PLTstatus hookLookup(char* key, methodPtr_t* entry) {
  static const plttest::TestRow rows[] = {{"tstDlgValidateDialog", validateDialog},
                                          {"tstItemDoCreatePost", doCreatePost},
                                          {"tstQryProcessDialog", processQuery}};
  return plttest::lookupIn(rows, key, entry);
}

// Objects and sets handed to keep() belong to the fixture until TearDown, so a test that stops at
// a failed ASSERT still gives them back.
class SaveRoad : public plttest::PltHomeTest {
 protected:
  // SetUp below opens the home itself, once the host and the test's classes have been added.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    // The hooks are plain functions and keep their state in globals, which outlive a fixture;
    // without this reset one test's counts would reach the next.
    validations = refusals = 0;
    createPostFailure = 0;
    createdWith.clear();
    processedWith.clear();
    ux_ = dir_ + "/hosts/ux";
    fs::create_directories(ux_ + "/vault/sub");
    fs::create_directories(ux_ + "/other");
    // Host paths are taken below this root: "/vault/sub/f.CATPart" on host ux is the file ux_ +
    // "/vault/sub/f.CATPart" on disk.
    addConfig("[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    // The classes are shaped for the cases below. tstRelSub lies under tstRel so that an expansion
    // has a subclass to find, OnlyOnDialog is missing from tstItem so that a dialog carries a
    // value its origin cannot take, and tstTpl is dynamic so that a template has nowhere to be
    // stored.
    addSchema(
        "class tstItem PdmItem persistent\n"
        "attr tstItem Name string max 40\n"
        "attr tstItem Code string max 40\n"
        "class tstFile DataItem persistent\n"
        "attr tstFile WorkingRelativePath string max 1024\n"
        "attr tstFile WorkingPathFormat string max 8\n"
        "class tstRel Relation persistent\n"
        "class tstRelSub tstRel persistent\n"
        "relation tstRel UsesThing UsedByThing\n"
        "class tstTpl PltRoot dynamic\n"
        "class tstDlg PltRoot dynamic\n"
        "attr tstDlg Name string max 40\n"
        "attr tstDlg OnlyOnDialog string max 8\n"
        "class tstQry PltRoot dynamic\n"
        "attr tstQry Name string max 40\n");
    openHome();
    registerLookup(hookLookup);
  }
  void TearDown() override {
    // The loop takes references because the call is given the address of the set pointer.
    for (SetOfObjects& s : sets_) ulyObjDisposeAll(&s);
    // owned_ can hold null, as when an owner query finds nothing and its result is kept, so this
    // relies on objDispose accepting null.
    for (ObjectPtr o : owned_) objDispose(o);
    plttest::PltHomeTest::TearDown();
  }
  // Returns its argument so that it can wrap an expression. Keep an object once and do not dispose
  // of it in the test, or TearDown disposes of it a second time.
  ObjectPtr keep(ObjectPtr o) {
    owned_.push_back(o);
    return o;
  }
  SetOfObjects keep(SetOfObjects s) {
    sets_.push_back(s);
    return s;
  }
  // The attributes are set before the store, so the database row has them from the start. EXPECT
  // is used because ASSERT needs a function that returns void.
  ObjectPtr stored(const char* cls, std::vector<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0) << cls;
    for (auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v), 0) << a;
    EXPECT_EQ(dbStoreObject(o), 0);
    return keep(o);
  }
  std::string relate(const char* cls, ObjectPtr left, ObjectPtr right) {
    return text(stored(cls, {{"Left", text(left, "OBID").c_str()}, {"Right", text(right, "OBID").c_str()}}), "OBID");
  }
  // Loads a second copy and drops it at once; a failed load of whatever cause counts as not
  // stored.
  static bool isStored(const std::string& obid) {
    ObjectPtr o = nullptr;
    const bool found = dbLoadObject(obid.c_str(), &o) == 0;
    objDispose(o);
    return found;
  }
  ObjectPtr dialog() {
    ObjectPtr d = nullptr;
    EXPECT_EQ(objNew("tstDlg", &d), 0);
    return keep(d);
  }
  // The receiver is the dialog's class, while "tstItem" names the origin's class and is passed
  // even when the origin is null.
  PLTstatus interact(ObjectPtr dlg, ObjectPtr origin, integer* mfail) {
    SetOfStrings strs = nullptr;
    SetOfObjects objs = nullptr;
    return _InteractWithUserAtClass("tstDlg", 0, dlg, "tstItem", origin, &strs, &objs, mfail);
  }
  std::string ux_;
  std::vector<ObjectPtr> owned_;
  std::vector<SetOfObjects> sets_;
};

TEST_F(SaveRoad, ExpandObject2TakesTheRelationClassOrTheItemClassOverIt) {
  ObjectPtr a = stored("tstItem", {{"Name", "a"}}), b = stored("tstItem", {{"Name", "b"}}),
            c = stored("tstItem", {{"Name", "c"}});
  relate("tstRel", a, b);
  relate("tstRelSub", a, c);
  for (const char* receiver : {"tstRel", "tstItem"}) {
    SetOfObjects objs = nullptr, rels = nullptr;
    // Starting at -1 makes a later 0 prove that the call wrote mfail.
    integer mfail = -1;
    ASSERT_EQ(_ExpandObject2(receiver, 0, receiver, a, "UsesThing", 2, &objs, &rels, &mfail), 0) << receiver;
    keep(objs);
    keep(rels);
    EXPECT_EQ(mfail, 0);
    // The two sets run in parallel: b was reached through the tstRel object and c through the
    // tstRelSub object, at the same positions.
    EXPECT_EQ(values(objs, "Name"), (std::vector<std::string>{"b", "c"})) << receiver;
    EXPECT_EQ(values(rels, "Class"), (std::vector<std::string>{"tstRel", "tstRelSub"})) << receiver;
  }
  SetOfObjects objs = nullptr, rels = nullptr;
  integer mfail = -1;
  // b stands only on the right of its relation, so UsesThing leads nowhere from it. An empty
  // expansion succeeds and leaves both sets null.
  ASSERT_EQ(_ExpandObject2("tstRel", 0, "tstRel", b, "UsesThing", 2, &objs, &rels, &mfail), 0);
  EXPECT_EQ(objs, nullptr);
  EXPECT_EQ(rels, nullptr);
}

TEST_F(SaveRoad, ExtQueryObjectByOwnerGivesOneObjectOrNone) {
  stored("tstItem", {{"Name", "w"}, {"OwnerName", "ann"}});
  stored("tstItem", {{"Name", "w"}, {"OwnerName", "bob"}});
  struct Case {
    const char* owner;
    const char* found;
  } cases[] = {{"bob", "bob"}, {"cy", "<none>"}};
  for (const Case& c : cases) {
    // The two items share the Name, so the owner decides: Name = w AND OwnerName = bob leaves one
    // object, and cy leaves none.
    SqlPtr select = nullptr;
    ASSERT_EQ(oiSqlCreateSelect(&select), 0);
    oiSqlWhereEQ(&select, "Name", "w");
    oiSqlWhereAND(&select);
    oiSqlWhereEQ(&select, "OwnerName", c.owner);
    ObjectPtr found = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_ExtQueryObjectByOwner("tstItem", 0, "tstItem", select, c.owner, &found, &mfail), 0);
    // The select stays the caller's after the query, so it is disposed of in every round.
    oiSqlDispose(&select);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(keep(found), "OwnerName"), c.found);
  }
}

TEST_F(SaveRoad, AFileInAVaultDirectoryIsRegisteredOnceAndDeletedWithItsRelations) {
  // This object makes /vault on ux a directory with an owner. Nothing like it covers /other, so
  // g.CATPart exists on disk and is still no fit.
  stored("VaultDir", {{"OwnerDirName", "v1"}, {"OwnerName", "ann"}, {"HostName", "ux"}, {"FullPath", "/vault"}});
  plttest::spit(ux_ + "/vault/sub/f.CATPart", "data");
  plttest::spit(ux_ + "/other/g.CATPart", "data");
  struct Miss {
    const char* path;
    const char* why;
  } misses[] = {{"/vault/sub/none.CATPart", "no such file"}, {"/other/g.CATPart", "no owner holds it"}};
  for (const Miss& m : misses) {
    ObjectPtr unreg = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_ExtFindFitToRegister("tstFile", 0, "tstFile", "ux", m.path, &unreg, &mfail), 0) << m.why;
    EXPECT_EQ(unreg, nullptr) << m.why;
  }

  ObjectPtr unreg = nullptr, file = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_ExtFindFitToRegister("tstFile", 0, "tstFile", "ux", "/vault/sub/f.CATPart", &unreg, &mfail), 0);
  ASSERT_NE(keep(unreg), nullptr);
  // The search only prepares an object; without an OBID it is not in the database yet. _RegisterAs
  // makes the stored one.
  EXPECT_EQ(text(unreg, "OBID"), "<none>");
  ASSERT_EQ(_RegisterAs("tstFile", 0, "tstFile", unreg, &file, &mfail), 0);
  ASSERT_NE(keep(file), nullptr);
  EXPECT_EQ(mfail, 0);
  ObjectPtr back = nullptr;
  // Loaded afresh by OBID, so the values compared are those in the database and not those left in
  // memory.
  ASSERT_EQ(dbLoadObject(text(file, "OBID").c_str(), &back), 0);
  keep(back);
  // RelativePath is the full path without the vault directory: "/vault/sub/f.CATPart" less
  // "/vault/" gives "sub/f.CATPart". OwnerDirName and OwnerName match the VaultDir object stored
  // above.
  for (auto [attr, want] : std::vector<std::pair<const char*, const char*>>{{"FullPath", "/vault/sub/f.CATPart"},
                                                                           {"HostName", "ux"},
                                                                           {"RelativePath", "sub/f.CATPart"},
                                                                           {"OwnerDirName", "v1"},
                                                                           {"OwnerName", "ann"},
                                                                           {"WorkingRelativePath", "sub/f.CATPart"},
                                                                           {"WorkingPathFormat", "UNIX"}})
    EXPECT_EQ(text(back, attr), want) << attr;

  ObjectPtr again = nullptr, twice = nullptr;
  EXPECT_EQ(_ExtFindFitToRegister("tstFile", 0, "tstFile", "ux", "/vault/sub/f.CATPart", &again, &mfail), 0);
  EXPECT_EQ(again, nullptr) << "already registered";
  // The object from the first search is used again, so the registration itself must notice the
  // duplicate. It answers with a null file and status 0.
  EXPECT_EQ(_RegisterAs("tstFile", 0, "tstFile", unreg, &twice, &mfail), 0);
  EXPECT_EQ(twice, nullptr) << "the same file is not registered twice";

  ObjectPtr item = stored("tstItem", {{"Name", "i"}});
  // The file is on the right of one relation and on the left of the other, so the deletion has to
  // look at both ends.
  const std::string r1 = relate("tstRel", item, file), r2 = relate("tstRel", file, item);
  ASSERT_EQ(_DeleteItemAtClass("tstFile", 0, file, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_FALSE(isStored(text(file, "OBID")));
  EXPECT_FALSE(isStored(r1));
  EXPECT_FALSE(isStored(r2));
  EXPECT_TRUE(isStored(text(item, "OBID")));
  EXPECT_FALSE(fs::exists(ux_ + "/vault/sub/f.CATPart"));
}

TEST_F(SaveRoad, AnUnmanagedFileIsRegisteredOnceWithItsPathAndNoOwner) {
  // The unmanaged calls are given no host; the session's host is the one expected as HostName
  // below.
  ASSERT_EQ(smSetSession("ann", "ux", "local"), 0);
  plttest::spit(ux_ + "/other/g.CATPart", "data");
  struct Miss {
    const char* format;
    const char* path;
    const char* why;
  } misses[] = {{"UNIX", "/other/none.CATPart", "no such file"}, {"VMS", "/other/g.CATPart", "no such format"}};
  // The VMS row names a file that does exist, so the format alone causes the miss.
  for (const Miss& m : misses) {
    ObjectPtr args = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_ConstructArgsRegUnMan("tstFile", 0, "tstFile", m.format, m.path, &args, &mfail), 0) << m.why;
    EXPECT_EQ(args, nullptr) << m.why;
  }
  ObjectPtr args = nullptr, file = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_ConstructArgsRegUnMan("tstFile", 0, "tstFile", "UNIX", "/other/g.CATPart", &args, &mfail), 0);
  ASSERT_NE(keep(args), nullptr);
  ASSERT_EQ(_RegisterUnmanaged("tstFile", 0, "tstFile", args, &file, &mfail), 0);
  ASSERT_NE(keep(file), nullptr);
  EXPECT_EQ(mfail, 0);
  ObjectPtr back = nullptr;
  ASSERT_EQ(dbLoadObject(text(file, "OBID").c_str(), &back), 0);
  keep(back);
  // With no owning directory to measure from, RelativePath is just the last part of the path,
  // "g.CATPart".
  for (auto [attr, want] : std::vector<std::pair<const char*, const char*>>{
           {"FullPath", "/other/g.CATPart"}, {"HostName", "ux"}, {"RelativePath", "g.CATPart"}, {"OwnerDirName", "<none>"}})
    EXPECT_EQ(text(back, attr), want) << attr;
  ObjectPtr again = nullptr, twice = nullptr;
  EXPECT_EQ(_ConstructArgsRegUnMan("tstFile", 0, "tstFile", "UNIX", "/other/g.CATPart", &again, &mfail), 0);
  EXPECT_EQ(again, nullptr) << "already registered";
  EXPECT_EQ(_RegisterUnmanaged("tstFile", 0, "tstFile", args, &twice, &mfail), 0);
  EXPECT_EQ(twice, nullptr) << "the same file is not registered twice";
}

TEST_F(SaveRoad, AConfirmedDialogWritesItsValuesOntoTheStoredOrigin) {
  ObjectPtr origin = stored("tstItem", {{"Name", "old"}, {"Code", "c1"}});
  // An answer is queued before the dialog runs: the button on the first line, then one attribute
  // per line. OnlyOnDialog has no place on tstItem and must not upset the write, and Code is not
  // named, so it must keep "c1".
  ASSERT_EQ(uiQueueAnswer("tstDlg", "OKButton\nName=new\nOnlyOnDialog=x"), 0);
  integer mfail = -1;
  ASSERT_EQ(interact(dialog(), origin, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(validations, 1);
  ObjectPtr back = nullptr;
  ASSERT_EQ(dbLoadObject(text(origin, "OBID").c_str(), &back), 0);
  keep(back);
  EXPECT_EQ(text(back, "Name"), "new");
  EXPECT_EQ(text(back, "Code"), "c1");
}

TEST_F(SaveRoad, ARefusedConfirmationTakesTheNextAnswerAndNoneLeftIsACancel) {
  // In the first row "bad" is refused, refusals drops to 0 and "good" passes, which makes two
  // validations. In the second the refusal uses up the only answer, so the dialog ends as a
  // cancel. The cancel button never reaches ValidateDialog.
  struct Case {
    std::vector<const char*> answers;
    int refusals;
    integer mfail;
    const char* name;  // the stored origin's Name afterwards
    int validations;
  } cases[] = {
      {{"OKButton\nName=bad", "OKButton\nName=good"}, 1, 0, "good", 2},
      {{"OKButton\nName=bad"}, 1, 1176, "old", 1},
      {{"CancelButton\nName=no"}, 0, 1176, "old", 0},
      {{}, 0, 1176, "old", 0},
  };
  for (const Case& c : cases) {
    ObjectPtr origin = stored("tstItem", {{"Name", "old"}});
    // A row uses up all the answers it queues, so none is left for the dialog of the next row.
    for (const char* a : c.answers) ASSERT_EQ(uiQueueAnswer("tstDlg", a), 0);
    refusals = c.refusals;
    validations = 0;
    integer mfail = -1;
    ASSERT_EQ(interact(dialog(), origin, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail) << c.answers.size();
    EXPECT_EQ(validations, c.validations);
    ObjectPtr back = nullptr;
    ASSERT_EQ(dbLoadObject(text(origin, "OBID").c_str(), &back), 0);
    EXPECT_EQ(text(keep(back), "Name"), c.name);
  }
}

TEST_F(SaveRoad, AnUnstoredOriginIsCreatedInAFrameThatAFailingPostStepClears) {
  for (integer failure : {0, 1001}) {
    createPostFailure = failure;
    ObjectPtr origin = nullptr;
    // Not stored, so it has no OBID, and the driver creates it instead of updating it.
    ASSERT_EQ(objNew("tstItem", &origin), 0);
    keep(origin);
    // "made0" and "made1001" keep the rounds apart, so the query below cannot find the other
    // round's object.
    const std::string name = "made" + std::to_string(failure);
    ASSERT_EQ(uiQueueAnswer("tstDlg", ("OKButton\nName=" + name).c_str()), 0);
    integer mfail = -1;
    ASSERT_EQ(interact(dialog(), origin, &mfail), 0);
    EXPECT_EQ(mfail, failure);
    // Holds in both rounds: the post step runs, and sees the dialog's values, before its failure
    // undoes the creation.
    EXPECT_EQ(createdWith, name);
    EXPECT_EQ(text(origin, "Name"), name);
    SetOfObjects all = nullptr;
    ASSERT_EQ(dbQueryAttr("tstItem", "Name", 0, name.c_str(), &all), 0);
    keep(all);
    EXPECT_EQ(low_set_size(all), failure ? 0 : 1) << failure;
    // The failed round must take back the OBID as well, or the origin would point at a row that is
    // gone; its Name stays.
    EXPECT_EQ(text(origin, "OBID") == "<none>", failure != 0);
  }
}

TEST_F(SaveRoad, AQueryTemplateOfADynamicClassReachesTheDialogsProcessingUncreated) {
  ObjectPtr tpl = nullptr, dlg = nullptr;
  ASSERT_EQ(objNew("tstTpl", &tpl), 0);
  ASSERT_EQ(objNew("tstQry", &dlg), 0);
  keep(tpl);
  keep(dlg);
  ASSERT_EQ(uiQueueAnswer("tstQry", "OKButton\nName=wanted"), 0);
  queriedOver.clear();
  SetOfStrings strs = nullptr;
  SetOfObjects objs = nullptr;
  integer mfail = -1;
  // The receiver is null, so the class has to come from the dialog object: the answer queued for
  // tstQry and the tstQry hook are the ones used.
  ASSERT_EQ(_InteractWithUserAtClass(nullptr, 0, dlg, "tstTpl", tpl, &strs, &objs, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(queriedOver, "tstTpl");
  EXPECT_EQ(processedWith, "wanted");
  EXPECT_EQ(text(tpl, "OBID"), "<none>");
}

TEST_F(SaveRoad, TheSizeOfADialogCountsTheValuesItsAnswerLeft) {
  ObjectPtr empty = dialog(), filled = dialog();
  // Both answers wait under one class and are taken in order, so the dialogs must run in this
  // order too.
  ASSERT_EQ(uiQueueAnswer("tstDlg", "OKButton"), 0);
  ASSERT_EQ(uiQueueAnswer("tstDlg", "OKButton\nName=n\nOnlyOnDialog=y"), 0);
  integer mfail = -1, size = -1;
  ASSERT_EQ(interact(empty, nullptr, &mfail), 0);
  ASSERT_EQ(objGetSize(empty, &size), 0);
  // Declared attributes without a value do not count. The second answer sets Name and
  // OnlyOnDialog, hence 2.
  EXPECT_EQ(size, 0);
  ASSERT_EQ(interact(filled, nullptr, &mfail), 0);
  ASSERT_EQ(objGetSize(filled, &size), 0);
  EXPECT_EQ(size, 2);
}

TEST(LowCalls, TrimRightRemovesTrailingWhiteSpaceOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"  text \t\n", "  text"}, {"", ""}, {" \n", ""}, {"a b", "a b"}};
  for (const Case& c : cases) {
    // The trim works in the buffer it is given, so each text is copied out of its literal first.
    std::string buf = c.in;
    EXPECT_STREQ(low_trimwr(buf.data()), c.out) << c.in;
  }
  EXPECT_EQ(low_trimwr(nullptr), nullptr);
  EXPECT_EQ(low_freespace(nullptr), 0);
}

}  // namespace
