// Model and document representation nodes and the model services, through the stubs:
// part numbers from a model's path, model representations by class, the lists that
// register a model representation, the document representation's expansion and hide.
#include <gtest/gtest.h>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "treefix.h"

namespace {

using treetest::arg;
using treetest::store;
using treetest::text;

// Fixture for the representation tests. Objects are told apart by OBID, the first argument of item
// and rep, so a test can put one object into a set and pass another with the same OBID to the
// method under test.
class Reps : public treetest::TreeTest {
 protected:
  // A model class whose models lie outside the scope, and a workbench that shows CATIA V5
  // parts.
  std::string extraSchema() const override {
    // tstOutMod gives the scope test a class of its own to override. tstCatWB is the workbench
    // class that DocReps switches to.
    return "class tstOutMod x0CatPrt persistent\nclass tstCatWB x0WkBnch dynamic\n";
  }
  void SetUp() override {
    TreeTest::SetUp();
    wb_ = workbench();
    freeLock();
  }
  // Without a model, g0ModRepOrig stays unset, which is enough where representations are only
  // matched by OBID. With one, the model is an x0CatPrt; a test that needs another model class
  // sets the attribute itself.
  ObjectPtr rep(const std::string& id, const std::string& model = "") {
    ObjectPtr r = item(id, "g0ModRep");
    if (!model.empty()) objSetObject(r, "g0ModRepOrig", item(model, "x0CatPrt"));
    return r;
  }
  // The local set only carries the objects to the attribute and is destroyed at once. A second
  // call with another attrName fills a further list of the same holder.
  void holdReps(ObjectPtr holder, std::initializer_list<ObjectPtr> reps, const char* attrName = "g0ModRepObjSet") {
    SetOfObjects s = low_set_create(4);
    for (ObjectPtr r : reps) low_set_add(s, r);
    objSetSetOfObjects(holder, attrName, s);
    low_set_destroy(&s);
  }
  // Returns the OBIDs in set order. For a null holder the read is skipped and obids gets a null
  // set.
  std::vector<std::string> held(ObjectPtr holder, const char* attrName = "g0ModRepObjSet") {
    SetOfObjects s = nullptr;
    if (holder) objGetSetOfObjects(holder, attrName, &s);
    return obids(s);
  }
  ObjectPtr wb_ = nullptr;
};

// The part number is the text before the first ".model", cut to 15 characters: "a.model.b.model"
// gives "a", and the 19 characters of "wheel_front_left_v2" become "wheel_front_lef". A path
// without ".model" or a null path gives mfail -1 and leaves the old number, while the call itself
// still returns 0.
TEST_F(Reps, ThePartNumberOfAModelsItemComesFromItsRelativePath) {
  struct Case {
    const char* path;
    integer mfail;
    const char* partNumber;
  } cases[] = {
      {"abc.model", 0, "abc"},
      {"a.model.b.model", 0, "a"},
      {"abcdefghijklmno.model", 0, "abcdefghijklmno"},
      {"wheel_front_left_v2.model", 0, "wheel_front_lef"},
      {"wheel.CATPart", -1, "before"},
      {nullptr, -1, "before"},
  };
  for (const Case& c : cases) {
    ObjectPtr m = item("M", "x0CatPrt"), gi = item("GI");
    objSetAttribute(m, "RelativePath", c.path);
    objSetAttribute(gi, "PartNumber", "before");
    // No case expects 99, so a method that never writes mfail fails the check.
    integer mfail = 99;
    ASSERT_EQ(_g3SetGIPartNumberAtClass(nullptr, 0, m, &gi, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail) << (c.path ? c.path : "null");
    EXPECT_EQ(text(gi, "PartNumber"), c.partNumber);
  }
}

TEST_F(Reps, AModelCreatesTheRepresentationItsWorkbenchNames) {
  ObjectPtr m = item("M", "tstPrtSub");
  objSetAttribute(m, "RelativePath", "r.model");
  ObjectPtr r = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3CreateModRepAtClass(nullptr, 0, m, wb_, &r, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_NE(r, nullptr);
  // The caller owns the created representation, so it goes to owned_ for disposal with the
  // fixture's other objects.
  owned_.push_back(r);
  EXPECT_EQ(text(r, "Class"), "g0ModRep");
  EXPECT_EQ(text(r, "DataItemDesc"), "-");
  EXPECT_EQ(text(r, "RelativePath"), "r.model");
  ObjectPtr orig = nullptr;
  objGetObject(r, "g0ModRepOrig", &orig);
  EXPECT_EQ(text(orig, "OBID"), "M");

  // A g0GenMod gets no representation here: mfail is 1001 and the out argument stays null, though
  // the status is 0.
  ObjectPtr plain = item("P", "g0GenMod"), none = nullptr;
  ASSERT_EQ(_g3CreateModRepAtClass(nullptr, 0, plain, wb_, &none, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(none, nullptr);
}

TEST_F(Reps, AGenericModelStandsForNoOtherObject) {
  ObjectPtr m = item("M", "g0GenMod");
  ObjectPtr src = item("S");
  integer mfail = -1;
  ASSERT_EQ(_g3SetSourceObjectAtClass(nullptr, 0, m, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // src starts as a real object, so the null afterwards proves that the method writes its out
  // argument.
  ASSERT_EQ(_g3GetSourceObjectAtClass(nullptr, 0, m, &src, &mfail), 0);
  EXPECT_EQ(src, nullptr);
}

TEST_F(Reps, AModelRepresentationAnswersItsModelAndOnlyInScope) {
  ObjectPtr r = rep("R", "M1");
  ObjectPtr m = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetModelFromModelRepAtClass(nullptr, 0, r, &m, &mfail), 0);
  ASSERT_NE(m, nullptr);
  owned_.push_back(m);
  EXPECT_EQ(text(m, "OBID"), "M1");

  SetOfObjects models = nullptr;
  ASSERT_EQ(_g3GetModelsViaModRepAtClass(nullptr, 0, r, &models, &mfail), 0);
  EXPECT_EQ(obids(models), (std::vector<std::string>{"M1"}));
  // The set and the models in it belong to the caller, and objDisposeAll releases both.
  objDisposeAll(models);
  ObjectPtr out = rep("RO");
  // An override is keyed by class name followed by message name. Both values are 0: the check
  // itself succeeds, and its answer is that the item is not in scope.
  store().overrides["tstOutModg3CheckIfItemInScope"] = [](void** a) {
    *arg<integer*>(a, 1) = 0;
    *arg<integer*>(a, 2) = 0;
    return 0;
  };
  // The override answers for tstOutMod, so the model is attached by hand; rep would have made an
  // x0CatPrt.
  ObjectPtr om = item("MO", "tstOutMod");
  objSetObject(out, "g0ModRepOrig", om);
  // The old set has been disposed, and the method adds to a set it is handed, so the pointer must
  // be null again before the next call.
  models = nullptr;
  ASSERT_EQ(_g3GetModelsViaModRepAtClass(nullptr, 0, out, &models, &mfail), 0);
  EXPECT_EQ(models, nullptr);
}

TEST_F(Reps, ARepresentationLeavesTheRootAndEveryDisplayedItem) {
  ObjectPtr m1 = rep("M1"), m2 = rep("M2");
  ObjectPtr root = item("ROOT", "x0CTRtIt"), a = item("A"), b = item("B");
  // These are other objects than m1 and m2 with the same OBIDs, so the removal has to compare
  // OBIDs and not pointers.
  holdReps(root, {rep("M1"), rep("M2")});
  holdReps(a, {rep("M1")});
  holdReps(b, {rep("M2")});
  putNamed("WbRootItem", root);
  link(root, a, "R1");
  link(root, b, "R2");
  integer mfail = -1;
  ASSERT_EQ(_g3DelModRepFromCtxObjAtClass(nullptr, 0, m1, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(held(named("WbRootItem")), (std::vector<std::string>{"M2"}));
  SetOfObjects list = nullptr;
  objGetSetOfObjects(context(), "g2GnItDpList", &list);  // as it was stored back
  // Each display relation keeps its item in RightMember. Entry 0 is the relation to A and entry 1
  // the one to B, in the order they were linked.
  ObjectPtr ma = nullptr, mb = nullptr;
  objGetObject(static_cast<ObjectPtr>(low_set_get(list, 0)), "RightMember", &ma);
  objGetObject(static_cast<ObjectPtr>(low_set_get(list, 1)), "RightMember", &mb);
  EXPECT_TRUE(held(ma).empty());
  EXPECT_EQ(held(mb), (std::vector<std::string>{"M2"}));

  // With no g2GnItDpList to walk, the removal must still take M2 off the root and report success.
  storeContext(item("CTX", "g0DwbMob"));  // no display relations at all
  ASSERT_EQ(_g3DelModRepFromCtxObjAtClass(nullptr, 0, m2, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(held(named("WbRootItem")).empty());
  EXPECT_EQ(obid(context()), "CTX") << "the context object stays";
}

// Both methods look their holder up by name and treat a missing one as nothing to do. The test
// then covers a temporary root, an object of the wrong class under g0LastDocRep, and a real
// document representation.
TEST_F(Reps, ARepresentationLeavesTheTemporaryRootAndTheLastDocumentRepresentation) {
  ObjectPtr m1 = rep("M1");
  integer mfail = -1;
  ASSERT_EQ(_g3DelModRepFromTmpObjAtClass(nullptr, 0, m1, &mfail), 0) << "no temporary root";
  ASSERT_EQ(_g3DelMoRFromDoRObjAtClass(nullptr, 0, m1, &mfail), 0) << "no document representation";

  ObjectPtr tmp = item("TMPROOT", "x0CTRtIt");
  holdReps(tmp, {rep("M1"), rep("M3")});
  putNamed("TmpItem", tmp);
  ASSERT_EQ(_g3DelModRepFromTmpObjAtClass(nullptr, 0, m1, &mfail), 0);
  EXPECT_EQ(held(named("TmpItem")), (std::vector<std::string>{"M3"}));

  // item without a class makes a g0GenItm. The method checks the class of what is kept under
  // g0LastDocRep before it touches the lists, so M1 stays although its OBID matches.
  ObjectPtr notDoc = item("GI");
  holdReps(notDoc, {rep("M1")});
  putNamed("g0LastDocRep", notDoc);
  ASSERT_EQ(_g3DelMoRFromDoRObjAtClass(nullptr, 0, m1, &mfail), 0);
  EXPECT_EQ(held(named("g0LastDocRep")), (std::vector<std::string>{"M1"})) << "not a document representation";

  ObjectPtr doc = item("DR", "g0DocRep");
  holdReps(doc, {rep("M5")});
  // The relation list is emptied as a whole, even when the representation to remove is not in the
  // node's own list: M5 stays, REL goes.
  holdReps(doc, {item("REL", "g2DRMoRp")}, "g0DocRepModRepObjSet");
  putNamed("g0LastDocRep", doc);
  ASSERT_EQ(_g3DelMoRFromDoRObjAtClass(nullptr, 0, m1, &mfail), 0);
  EXPECT_EQ(held(named("g0LastDocRep")), (std::vector<std::string>{"M5"})) << "M1 belongs to another document";
  EXPECT_TRUE(held(named("g0LastDocRep"), "g0DocRepModRepObjSet").empty()) << "its relations go all the same";
}

TEST_F(Reps, HidingOneModelTakesOnlyThatNodeOutOfTheListsAndTheBrowser) {
  ObjectPtr root = item("ROOT", "x0CTRtIt"), a = item("A");
  holdReps(a, {rep("M1"), rep("M2")});
  putNamed("WbRootItem", root);
  link(root, a, "R1");
  integer mfail = -1;
  SetOfObjects list = nullptr;
  objGetSetOfObjects(context(), "g2GnItDpList", &list);
  ObjectPtr shownA = nullptr;
  // The expansion gets the item held inside the context object's relation, not the local a.
  objGetObject(static_cast<ObjectPtr>(low_set_get(list, 0)), "RightMember", &shownA);
  ASSERT_EQ(_g3ExpandModelAtClass(nullptr, 0, shownA, &mfail), 0);
  ASSERT_EQ(children("A"), "M1\nM2");
  ASSERT_EQ(_g3HideThisModelAtClass(nullptr, 0, rep("M1"), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(children("A"), "M2");
  // The hide stores changed lists back, so the item has to be fetched again; the earlier shownA
  // would show the state before the hide.
  objGetSetOfObjects(context(), "g2GnItDpList", &list);
  objGetObject(static_cast<ObjectPtr>(low_set_get(list, 0)), "RightMember", &shownA);
  EXPECT_EQ(held(shownA), (std::vector<std::string>{"M2"}));
  auto ev = treetest::windowEvents();
  // With fewer than two events the unsigned ev.size() - 2 would wrap around, hence the hard stop
  // here. The last two events show that the window is deactivated for the change and active again
  // at the end.
  ASSERT_GE(ev.size(), 2u);
  EXPECT_EQ(ev[ev.size() - 2], "deactivate");
  EXPECT_EQ(ev.back(), "activate");
}

// Adds a document with two models in the store. The expansion goes from node_ through g0OrigDoc to
// DOC, and from there over the Attach relations to M1 and M2; node_ itself starts without
// representations.
class DocReps : public Reps {
 protected:
  void SetUp() override {
    Reps::SetUp();
    root_ = item("ROOT", "x0CTRtIt");
    putNamed("WbRootItem", root_);
    node_ = item("DR", "g0DocRep");
    // The document and its two models as stored, below a workbench that shows V5 parts.
    ObjectPtr doc = stored("DOC", "ProdBI");
    objSetObject(node_, "g0OrigDoc", doc);
    for (const char* m : {"M1", "M2"}) {
      stored(m, "x0CatPrt");
      ObjectPtr a = item(std::string("A") + m, "Attach");
      objSetAttribute(a, "Left", "DOC");
      objSetAttribute(a, "Right", m);
      EXPECT_EQ(dbStoreObject(a), 0);
    }
    // This workbench is the one in use from here on, while wb_ still points to the one from
    // Reps::SetUp. The override below is keyed to this class and answers yes with mfail 0.
    workbench("tstCatWB");
    store().overrides["tstCatWBg3CatPrtSupport"] = [](void** a) {
      *arg<int*>(a, 1) = 1;
      *arg<integer*>(a, 2) = 0;
      return 0;
    };
  }
  // The expansion reads the document's structure from the store, so objects that exist only in
  // memory would not be found.
  ObjectPtr stored(const std::string& id, const std::string& cls) {
    ObjectPtr o = item(id, cls);
    EXPECT_EQ(dbStoreObject(o), 0);
    return o;
  }
  ObjectPtr root_ = nullptr, node_ = nullptr;
};

TEST_F(DocReps, ExpandingADocumentShowsOneRepresentationPerModel) {
  integer mfail = -1;
  ASSERT_EQ(_g3ExpandModelAtClass(nullptr, 0, node_, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  // modelsHeld names the models behind the representations, whereas held gives the
  // representations' own OBIDs.
  EXPECT_EQ(modelsHeld(node_), (std::vector<std::string>{"M1", "M2"}));
  EXPECT_EQ(held(node_, "g0DocRepModRepObjSet").size(), 2u);
  EXPECT_EQ(modelsHeld(named("WbRootItem")), (std::vector<std::string>{"M1", "M2"}));
  EXPECT_EQ(held(named("g0LastDocRep")).size(), 2u) << "the node is the last expanded one";
  // The representations get generated OBIDs, so the expected browser lines are built from the
  // node's own set.
  EXPECT_EQ(children("DR"), [&] {
    auto ids = held(node_);
    return ids[0] + "\n" + ids[1];
  }());
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23g0DocRep003"}));
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "+");

  // Expanding again must replace and not add: if the old representations stayed, the root would
  // list M1, M2, M1, M2. Comparing the root's OBIDs with the node's also proves that the root
  // holds the new ones.
  ASSERT_EQ(_g3ExpandModelAtClass(nullptr, 0, node_, &mfail), 0);
  EXPECT_EQ(modelsHeld(named("WbRootItem")), (std::vector<std::string>{"M1", "M2"}))
      << "the first expansion's representations left the root";
  EXPECT_EQ(held(named("WbRootItem")), held(node_));
}

// The value of g0CommStatus decides which root receives the representations: here TmpItem gets
// them and WbRootItem stays empty.
TEST_F(DocReps, ATemporaryReadExpandsBelowTheTemporaryRoot) {
  setVar("g0Comm", "g0CommStatus", "ASSEMBLY_TMP_READ_V5");
  putNamed("TmpItem", item("TMPROOT", "x0CTRtIt"));
  integer mfail = -1;
  ASSERT_EQ(_g3ExpandModelNIAtClass(nullptr, 0, node_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(modelsHeld(named("TmpItem")), (std::vector<std::string>{"M1", "M2"}));
  EXPECT_TRUE(modelsHeld(named("WbRootItem")).empty());
  EXPECT_EQ(tree(), "") << "the NI twin shows nothing";
  EXPECT_TRUE(shownIds().empty());
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
}

TEST_F(DocReps, AFailingExpansionAcceptsTransfersToCatiaAgain) {
  // The lock is already taken when the expansion starts, so the test can tell whether the failure
  // path wrongly releases it.
  setVar("g0WBInfo", "g0ExpDeexp", "-");
  // The workbench's answer whether it shows drawings fails, and with it the models query.
  store().overrides["tstCatWBg3CatV5DrwSupport"] = [](void** a) {
    *arg<integer*>(a, 2) = 1001;
    return 0;
  };

  integer mfail = 0;
  ASSERT_EQ(_g3ExpandModelAtClass(nullptr, 0, node_, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+") << "a failure does not refuse transfers for the session";
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "-") << "a lock it did not take stays";
  EXPECT_TRUE(shownIds().empty());

  // This also removes the g3CatPrtSupport answer from SetUp. With the workbench object deleted as
  // well, the second failure comes from the missing object and no longer from an override.
  store().overrides.clear();
  ASSERT_EQ(_g3GlobPtrDel("g0GenWB", 0, "g0GenWB", "g0GenWB", &mfail), 0);
  ASSERT_EQ(_g3ExpandModelNIAtClass(nullptr, 0, node_, &mfail), 0);
  EXPECT_EQ(mfail, PLT_ERR_ARG) << "no workbench object: the model query is refused";
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
}

// Here the missing workbench object gives 1001 and one message to the user, and transfers are
// accepted again afterwards as in the other failures.
TEST_F(DocReps, WithoutWorkbenchObjectTheUserIsTold) {
  workbenchObjectFails();
  integer mfail = 0;
  ASSERT_EQ(_g3ExpandModelAtClass(nullptr, 0, node_, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23g0DocRep001"}));
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
}

TEST_F(DocReps, HidingADocumentTakesItsModelsOffTheRootsAndTheNodeOutOfTheBrowser) {
  integer mfail = -1;
  ASSERT_EQ(_g3ExpandModelAtClass(nullptr, 0, node_, &mfail), 0);
  ObjectPtr tmp = item("TMPROOT", "x0CTRtIt");
  // The temporary root gets the node's own representations, so the same OBIDs have to disappear
  // from both roots.
  SetOfObjects reps = nullptr;
  objGetSetOfObjects(node_, "g0ModRepObjSet", &reps);
  objSetSetOfObjects(tmp, "g0ModRepObjSet", reps);
  // DR is listed twice around OTHER, so the hide must remove each match and not stop at the first.
  holdReps(tmp, {item("DR", "g0DocRep"), item("OTHER", "g0DocRep"), item("DR", "g0DocRep")}, "g0DocRepObjSet");
  putNamed("TmpItem", tmp);
  ObjectPtr parent = item("P");
  // Puts the node below P in the browser, so that there is a row for the hide to take away. The
  // node also serves as its own relation object here.
  SetOfObjects one = low_set_create(1), rel = low_set_create(1);
  low_set_add(one, node_);
  low_set_add(rel, node_);
  uiExpandObject(one, rel, parent, "usesDoc");
  low_set_destroy(&one);
  low_set_destroy(&rel);
  // A hide that succeeds ends with the lock at "+", even though it was "-" before.
  setVar("g0WBInfo", "g0ExpDeexp", "-");

  ASSERT_EQ(_g3HideThisDocAtClass(nullptr, 0, node_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(held(named("WbRootItem")).empty());
  EXPECT_TRUE(held(named("TmpItem")).empty());
  EXPECT_EQ(held(named("TmpItem"), "g0DocRepObjSet"), (std::vector<std::string>{"OTHER"}));
  EXPECT_EQ(children("P"), "");
  EXPECT_EQ(held(node_).size(), 2u) << "the node keeps its own sets";
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "+");
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");

  // Now the lookup of the root fails. Transfers are accepted again and the window is reactivated,
  // but unlike after a successful hide the lock stays "-".
  store().site["g0GenWBg3GetRootItem"] = [](void** a) {
    *arg<integer*>(a, 2) = 1001;
    return 0;
  };
  setVar("g0WBInfo", "g0ExpDeexp", "-");
  ASSERT_EQ(_g3HideThisDocAtClass(nullptr, 0, node_, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "-");
  EXPECT_EQ(treetest::windowEvents().back(), "activate");
}

TEST_F(DocReps, OneRepresentationLeavesTheNodeWithAllItsRelations) {
  integer mfail = -1;
  ASSERT_EQ(_g3ExpandModelNIAtClass(nullptr, 0, node_, &mfail), 0);
  auto ids = held(node_);
  ASSERT_EQ(ids.size(), 2u);
  // No entry matches STRANGER, so the representations stay, yet the node's relation list is
  // emptied. The next call removes ids[0] and leaves ids[1].
  ASSERT_EQ(_g3DelModRepFromDocRepAtClass(nullptr, 0, node_, rep("STRANGER"), &mfail), 0);
  EXPECT_EQ(held(node_), ids);
  EXPECT_TRUE(held(node_, "g0DocRepModRepObjSet").empty());
  ASSERT_EQ(_g3DelModRepFromDocRepAtClass(nullptr, 0, node_, rep(ids[0]), &mfail), 0);
  EXPECT_EQ(held(node_), (std::vector<std::string>{ids[1]}));

  // A set handed in is added to, not replaced: FRONT stays first and M2 follows. M1 is missing
  // because its representation was removed above.
  SetOfObjects models = low_set_create(2);
  ObjectPtr front = nullptr;
  // FRONT is made with objNew and kept out of owned_, because objDisposeAll releases it together
  // with the set.
  objNew("x0CatPrt", &front);
  objSetAttribute(front, "OBID", "FRONT");
  low_set_add(models, front);
  ASSERT_EQ(_g3GetModelsViaModRepAtClass(nullptr, 0, node_, &models, &mfail), 0);
  EXPECT_EQ(obids(models), (std::vector<std::string>{"FRONT", "M2"}));
  objDisposeAll(models);

  ObjectPtr doc = nullptr;
  ASSERT_EQ(_g3GetDocFromDocRepAtClass(nullptr, 0, node_, &doc, &mfail), 0);
  ASSERT_NE(doc, nullptr);
  owned_.push_back(doc);
  EXPECT_EQ(text(doc, "OBID"), "DOC");
}

}  // namespace
