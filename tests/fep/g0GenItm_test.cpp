// The generic item as a tree node, sent through its stubs: tying it in, writing it back
// with the workbench's copies, its part, its model representations and the models,
// documents and black-box files behind it.
#include <gtest/gtest.h>

#include <algorithm>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "treefix.h"

namespace {

using treetest::arg;
using treetest::store;
using treetest::text;

// Sends item messages through their AtClass stubs and checks what they leave behind: attributes
// and object sets on the item, stored and named objects, shown texts and the calls recorded in
// store(). Hook answers are replaced through store().overrides and store().site, whose functions
// reach the arguments by position, so each index has to match the argument order of its message.
// Representations made by g3CreateRelToModRep stay in the item's g0ModRepObjSet, from which the
// later model and removal messages work. Sets built by own are freed in TearDown, while single
// objects a message hands out go to owned_ or are disposed in the test.
class Item : public treetest::TreeTest {
 protected:
  // Models and documents outside the scope, and a workbench that shows V5 parts and drawings.
  std::string extraSchema() const override {
    // Subclasses give the overrides a key of their own. An answer set for tstOutMod leaves plain
    // x0CatPrt models with their normal one, so models in and out of scope can hang on the same
    // item.
    return "class tstOutMod x0CatPrt persistent\nclass tstOutDoc ProdBI persistent\n"
           "class tstCatWB x0WkBnch dynamic\n";
  }
  void SetUp() override {
    TreeTest::SetUp();
    wb_ = workbench();
  }
  // A stored object with the attributes given.
  ObjectPtr stored(const std::string& id, const std::string& cls,
                   std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
    ObjectPtr o = item(id, cls);
    for (const auto& [a, v] : attrs) objSetAttribute(o, a, v);
    EXPECT_EQ(dbStoreObject(o), 0) << id;
    return o;
  }
  // A stored relation of `cls` from `left` to `right`.
  void attach(const std::string& left, const std::string& right, const std::string& cls = "Attach",
              const std::string& id = "") {
    // Without an id the OBID is built from the class and both ends, as in PartDoc:P1>DOC, and a
    // test can delete the relation by that text. Two relations of one class between the same ends
    // need ids of their own, or their OBIDs would be equal.
    stored(id.empty() ? cls + ":" + left + ">" + right : id, cls, {{"Left", left.c_str()}, {"Right", right.c_str()}});
  }
  // The class's answer of the scope question: out of scope (the answer at `inScopeAt`).
  static void outOfScope(const char* key, int inScopeAt) {
    // The slot after the answer is mfail, set to 0 so that being out of scope does not look like a
    // failure. The model question has its answer at 1, the document question at 2.
    store().overrides[key] = [inScopeAt](void** a) {
      *arg<integer*>(a, inScopeAt) = 0;
      *arg<integer*>(a, inScopeAt + 1) = 0;
      return 0;
    };
  }
  // The stored workbench object of a class that shows V5 parts and drawings.
  void catiaWorkbench() {
    // Both support questions get the answer 1 in slot 1 and mfail 0 in slot 2. wb_ is not
    // reassigned, so it still points to the workbench object made in SetUp.
    workbench("tstCatWB");
    for (const char* key : {"tstCatWBg3CatPrtSupport", "tstCatWBg3CatV5DrwSupport"})
      store().overrides[key] = [](void** a) {
        *arg<int*>(a, 1) = 1;
        *arg<integer*>(a, 2) = 0;
        return 0;
      };
  }
  ObjectPtr model(const std::string& id, const std::string& cls, const std::string& path = "") {
    ObjectPtr m = item(id, cls);
    // An empty path leaves RelativePath unset instead of storing an empty text. The model is not
    // written to the database; tests that need that use stored.
    if (!path.empty()) objSetAttribute(m, "RelativePath", path.c_str());
    return m;
  }
  SetOfObjects own(std::initializer_list<ObjectPtr> members) {
    // The set holds copies, so TearDown can dispose of set and members together while the
    // originals stay with their holder. A null member stays in as a null entry, which keeps the
    // indexes of parallel sets such as models and positions lined up.
    SetOfObjects s = low_set_create(4);
    for (ObjectPtr m : members) {
      ObjectPtr c = nullptr;
      if (m) objCopy(m, &c);
      low_set_add(s, c);
    }
    sets_.push_back(s);
    return s;
  }
  void TearDown() override {
    for (SetOfObjects s : sets_) objDisposeAll(s);
    TreeTest::TearDown();
  }
  ObjectPtr wb_ = nullptr;
  std::vector<SetOfObjects> sets_;
};

TEST_F(Item, AModelIsRepresentedBelowTheItemWithItsAttributes) {
  // Hook recording has to be on before the message is sent, because the last check reads the
  // recorded calls.
  recordHooks();
  ObjectPtr it = item("I1"), m = model("M1", "x0CatPrt", "wheel.model"), pos = item("POS1", "tstPRel");
  objSetAttribute(m, "Sequence", "3");
  ObjectPtr rep = nullptr, rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3CreateRelToModRepAtClass(nullptr, 0, it, m, pos, wb_, &rep, &rel, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_NE(rep, nullptr);
  // The representation handed out is the caller's to release, besides the entry the item keeps in
  // its set.
  owned_.push_back(rep);
  EXPECT_EQ(rel, nullptr) << "the item keeps its representations in a set, not through a relation";
  EXPECT_EQ(text(rep, "Class"), "g0ModRep");
  // The position is remembered by its OBID alone, in harvoOBID.
  EXPECT_EQ(text(rep, "harvoOBID"), "POS1");
  // The model was given no description, and the representation shows a dash in its place.
  EXPECT_EQ(text(rep, "DataItemDesc"), "-");
  EXPECT_EQ(text(rep, "RelativePath"), "wheel.model");
  EXPECT_EQ(text(rep, "Sequence"), "3");
  EXPECT_EQ(modelsHeld(it), (std::vector<std::string>{"M1"}));
  // The hook for class-specific attributes is the last one recorded and runs on the new
  // representation, not on the item or the model.
  EXPECT_EQ(store().calls.back(), "g3SetSpecificAttrs " + text(rep, "OBID"));
}

// CGM models are represented only while the session's model filter is in use and shows
// the V5 visualisation type; the preference is the platform's own session preference.
TEST_F(Item, TheModelClassChoosesTheRepresentation) {
  // A drawing needs no preference. A CGM model needs both marks: "+","+" represents it, while
  // "-","+" has the filter off and "+","-" hides the type. A null filter only skips the storing
  // and does not clear an earlier preference, so the CGM row without one must stand before the
  // rows that store one; the g0GenMod row runs with the preference of the row above it.
  struct Case {
    const char* modelClass;
    const char* filterInUse;  // null: the session has no filter preference
    const char* visu;
    bool represented;
  } cases[] = {
      {"x0CatDrw", nullptr, nullptr, true}, {"x0CatCgm", nullptr, nullptr, false}, {"x0CatCgm", "+", "+", true},
      {"x0CatCgm", "-", "+", false},        {"x0CatCgm", "+", "-", false},         {"g0GenMod", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.modelClass) + " " + (c.filterInUse ? c.filterInUse : "none") + " " +
                 (c.visu ? c.visu : ""));
    if (c.filterInUse) {
      ObjectPtr pref = item("PREF", "x0FltPrf");
      objSetAttribute(pref, "x1UseModelFilter", c.filterInUse);
      objNameValueSet(pref, "x1FilterList", "VydCatiaV5VisuType", c.visu);
      integer mfail = -1;
      ASSERT_EQ(_SetPrefInSesObj("x0FltPrf", 0, "x0FltPrf", "OmfSesWin", pref, &mfail), 0);
      ASSERT_EQ(mfail, 0);
    }
    ObjectPtr it = item("I"), m = model("M", c.modelClass);
    ObjectPtr rep = nullptr, rel = nullptr;
    integer mfail = -1;
    // Shown texts add up over the rows, so the number before the call is kept and a refused model
    // must add exactly one.
    const size_t texts = shownTexts().size();
    ASSERT_EQ(_g3CreateRelToModRepAtClass(nullptr, 0, it, m, nullptr, wb_, &rep, &rel, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(rep != nullptr, c.represented);
    if (rep) {
      owned_.push_back(rep);
      EXPECT_EQ(text(rep, "harvoOBID"), "") << "no position given";
    } else {
      ASSERT_EQ(shownTexts().size(), texts + 1);
      EXPECT_EQ(shownTexts().back().id, "23g0GenItm004");
    }
  }
}

TEST_F(Item, AnAbstractRepresentationClassRepresentsNothing) {
  ObjectPtr wb = item("WB2", "tstWB");
  ObjectPtr it = item("I"), m = model("M", "x0CatAna");
  ObjectPtr rep = nullptr, rel = nullptr;
  integer mfail = -1;
  // Unlike the refused rows of the test above, this case shows no text at all. With mfail 0 as
  // well, a null rep is the only sign that nothing was made.
  ASSERT_EQ(_g3CreateRelToModRepAtClass(nullptr, 0, it, m, nullptr, wb, &rep, &rel, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(rep, nullptr);
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(Item, TheModelsViaTheRepresentationsAreThoseInScopeWithADocumentInScope) {
  // M1 lies outside the scope, M2 has no document, M4's document is not for this item.
  outOfScope("tstOutModg3CheckIfItemInScope", 1);
  outOfScope("tstOutDocg3CheckIfDocInScope", 2);
  ObjectPtr it = item("I");
  const std::pair<const char*, const char*> made[] = {
      {"M1", "tstOutMod"}, {"M2", "x0CatPrt"}, {"M3", "x0CatPrt"}, {"M4", "x0CatPrt"}};
  for (const auto& [id, cls] : made) {
    ObjectPtr m = stored(id, cls);
    // Document OBIDs are "D" plus the model's OBID, and Attach runs from the document on the left
    // to the model on the right. M2 is skipped here, M1 fails by its own class and M4 by the class
    // of its document, which leaves M3.
    if (std::string(id) != "M2") {
      stored(std::string("D") + id, id == std::string("M4") ? "tstOutDoc" : "ProdBI", {{"DocumentName", id}});
      attach(std::string("D") + id, id);
    }
    ObjectPtr rep = nullptr, rel = nullptr;
    integer mfail = 0;
    ASSERT_EQ(_g3CreateRelToModRepAtClass(nullptr, 0, it, m, nullptr, wb_, &rep, &rel, &mfail), 0);
    // Releasing the caller's reference does not take the representation off the item; M3 is still
    // found through it below.
    objDispose(rep);
  }
  // The set goes in with one member already. FRONT must stay first with the found models behind
  // it, so the message adds to a given set and does not replace it.
  SetOfObjects models = own({item("FRONT", "x0CatPrt")});
  integer mfail = -1;
  ASSERT_EQ(_g3GetModelsViaModRepAtClass(nullptr, 0, it, &models, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(obids(models), (std::vector<std::string>{"FRONT", "M3"}));
}

TEST_F(Item, ARepresentationIsTakenOffTheItemByOBIDWithARedraw) {
  ObjectPtr it = item("I");
  std::vector<ObjectPtr> made;
  for (const char* id : {"M1", "M2"}) {
    ObjectPtr rep = nullptr, rel = nullptr;
    integer mfail = 0;
    ASSERT_EQ(_g3CreateRelToModRepAtClass(nullptr, 0, it, model(id, "x0CatPrt"), nullptr, wb_, &rep, &rel, &mfail), 0);
    owned_.push_back(rep);
    made.push_back(rep);
  }
  integer mfail = -1;
  // This OBID is not among the item's representations. Nothing may be removed and no redraw may
  // happen, so that the count of 1 further down belongs to the real removal alone.
  ObjectPtr stranger = item("NOT-THERE", "g0ModRep");
  ASSERT_EQ(_g3DelModRepFromGenItmAtClass(nullptr, 0, it, stranger, &mfail), 0);
  EXPECT_EQ(modelsHeld(it).size(), 2u);
  EXPECT_EQ(uiBrowserRedraws("I"), 0);
  ASSERT_EQ(_g3DelModRepFromGenItmAtClass(nullptr, 0, it, made[0], &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(modelsHeld(it), (std::vector<std::string>{"M2"}));
  EXPECT_EQ(uiBrowserRedraws("I"), 1);

  // Dropping all representations may be repeated: the second call finds none and still returns 0.
  ASSERT_EQ(_g3DelGItoModRepRelAtClass(nullptr, 0, it, &mfail), 0);
  EXPECT_TRUE(modelsHeld(it).empty());
  ASSERT_EQ(_g3DelGItoModRepRelAtClass(nullptr, 0, it, &mfail), 0) << "nothing left to drop";
}

TEST_F(Item, TyingInAnItemRelatesItsPartWorkbenchModelsAndParentInOrder) {
  recordHooks();
  ObjectPtr it = item("I"), parent = item("PARENT"), part = item("P1", "Part");
  ObjectPtr asmRel = treetest::structureRelation("AR1");
  owned_.push_back(asmRel);
  // The second model is null while all three positions are there. The null entry is skipped
  // without moving the others up, so M3 gets POS3 and not POS2.
  SetOfObjects models = own({model("M1", "x0CatPrt"), nullptr, model("M3", "x0CatPrt")});
  SetOfObjects positions = own({item("POS1", "tstPRel"), item("POS2", "tstPRel"), item("POS3", "tstPRel")});
  ObjectPtr ctx = nullptr;
  objNew("g0DwbMob", &ctx);
  owned_.push_back(ctx);
  ObjectPtr newRel = nullptr;
  integer mfail = -1;
  // The generic workbench's own relation class stands below Relation in the workbench's
  // schema and so answers no g3CreateRelationObj; a workbench whose class names one below
  // g2Relatn is tied in.
  ObjectPtr wb = item("WB", "tstWB");
  ASSERT_EQ(_g3CreateGIRelationsAtClass(nullptr, 0, it, part, wb, parent, asmRel, &newRel, models, positions, ctx, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_NE(newRel, nullptr);
  owned_.push_back(newRel);
  // The new display relation hangs below the parent and remembers the structure relation by its
  // OBID in harvoOBID.
  EXPECT_EQ(text(newRel, "Left"), "PARENT");
  EXPECT_EQ(text(newRel, "harvoOBID"), "AR1");
  EXPECT_EQ(modelsHeld(it), (std::vector<std::string>{"M1", "M3"}));
  SetOfObjects kept = nullptr;
  objGetSetOfObjects(it, "g0ModRepObjSet", &kept);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(kept, 1)), "harvoOBID"), "POS3");
  // The three relations end up in three holders: the part relation in the item, the workbench
  // relation in the workbench object, and the display relation in the list of the context object.
  // Each holder starts empty and must have exactly one entry.
  SetOfObjects orig = nullptr, wbRels = nullptr, list = nullptr;
  objGetSetOfObjects(it, "g2GIOrigObjSet", &orig);
  objGetSetOfObjects(wb, "g2GWbGItObjSet", &wbRels);
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  ASSERT_EQ(low_set_size(orig), 1);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(orig, 0)), "Right"), "P1");
  ASSERT_EQ(low_set_size(wbRels), 1);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(wbRels, 0)), "Right"), "I");
  EXPECT_EQ(low_set_size(list), 1);
  std::vector<std::string> hooks;
  // rfind(prefix, 0) gives 0 only when the call starts with the prefix, so a call is kept when it
  // starts with neither of the two. Two g3CreateRelToMod entries remain for the three model slots,
  // because the null one runs no hook.
  for (const auto& c : store().calls)
    if (c.rfind("g3CreateObject", 0) && c.rfind("g3SetSpecificAttrs", 0)) hooks.push_back(c);
  // The display relation from the parent (checked above) comes after the hooks.
  EXPECT_EQ(hooks, (std::vector<std::string>{"g3CreateRelToMod I", "g3CreateRelToMod I", "g3CreateSpecificRels I",
                                             "g3SetAttrsFromRelation I"}));
}

TEST_F(Item, WhichRelationsAnItemGetsDependsOnWhatIsGiven) {
  // The top-level relation is made only for an item with a part and no parent; below a parent the
  // display relation takes its place. The row without a part is the one that gets a workbench and
  // models instead.
  struct Case {
    bool part, parent;
    std::vector<std::string> hooks;
  } cases[] = {
      {false, false, {"g3CreateSpecificRels I", "g3SetAttrsFromRelation I"}},
      {true, false, {"g3CreateSpecificRels I", "g3SetAttrsFromRelation I", "g3CreateTopLevelRel I"}},
      {true, true, {"g3CreateSpecificRels I", "g3SetAttrsFromRelation I"}},  // and a display relation
  };
  recordHooks();
  for (const Case& c : cases) {
    // Calls add up in the store, so each row starts from an empty list.
    store().calls.clear();
    ObjectPtr it = item("I"), ctx = item("CTX", "g0DwbMob");
    // Two models against one position: the sizes differ, so the positions are dropped as a whole,
    // and even M1, which has a partner at index 0, gets an empty harvoOBID.
    SetOfObjects models = own({model("M1", "x0CatPrt"), model("M2", "x0CatPrt")});
    SetOfObjects positions = own({item("POS1", "tstPRel")});
    ObjectPtr newRel = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3CreateGIRelationsAtClass(nullptr, 0, it, c.part ? item("P", "Part") : nullptr, c.part ? nullptr : item("WB", "tstWB"),
                                          c.parent ? item("PARENT") : nullptr, nullptr, &newRel,
                                          c.part ? nullptr : models, c.part ? nullptr : positions, ctx, &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    if (newRel) owned_.push_back(newRel);
    std::vector<std::string> hooks;
    // Creation and attribute hooks are kept except the three excluded by prefix. g3CreateRelToMod
    // is among those because it depends on the models, which the first row alone passes.
    for (const auto& call : store().calls)
      if (call.rfind("g3Create", 0) == 0 || call.rfind("g3Set", 0) == 0)
        if (call.rfind("g3CreateObject", 0) && call.rfind("g3SetSpecificAttrs", 0) && call.rfind("g3CreateRelToMod", 0))
          hooks.push_back(call);
    EXPECT_EQ(hooks, c.hooks) << "part " << c.part << " parent " << c.parent;
    EXPECT_EQ(newRel != nullptr, c.parent) << "a display relation only below a parent";
    if (!c.part) {
      SetOfObjects kept = nullptr;
      objGetSetOfObjects(it, "g0ModRepObjSet", &kept);
      ASSERT_EQ(low_set_size(kept), 2);
      EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(kept, 0)), "harvoOBID"), "")
          << "positions of another size are ignored";
    }
  }
}

TEST_F(Item, AFailingModelStopsTheTyingIn) {
  // The hook reports 1001 through mfail but returns 0, so the caller has to look at mfail after
  // each model and cannot rely on the return value.
  store().site["g0GenItmg3CreateRelToMod"] = [](void** a) {
    *arg<integer*>(a, 2) = 1001;
    return 0;
  };
  ObjectPtr it = item("I"), ctx = item("CTX", "g0DwbMob");
  SetOfObjects models = own({model("M1", "x0CatPrt"), model("M2", "x0CatPrt")});
  ObjectPtr newRel = nullptr;
  integer mfail = 0;
  ASSERT_EQ(_g3CreateGIRelationsAtClass(nullptr, 0, it, nullptr, nullptr, item("PARENT"), nullptr, &newRel, models,
                                        nullptr, ctx, &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  // The first model already fails, so the item holds no representation. A parent was given, yet
  // newRel stays null, because the display relation would come only after the models.
  EXPECT_TRUE(modelsHeld(it).empty());
  EXPECT_TRUE(store().calls.empty()) << "no later hook runs";
  EXPECT_EQ(newRel, nullptr);
}

TEST_F(Item, WritingBackTheRootItemReplacesItAndStillChecksTheTemporaryRoot) {
  ObjectPtr root = item("ROOT", "x0CTRtIt");
  // One item stands under both names. Finding it as WbRootItem must not end the work before
  // TmpItem has been refreshed too.
  putNamed("WbRootItem", root);
  putNamed("TmpItem", root);
  objSetAttribute(root, "PartNumber", "changed");
  integer mfail = -1;
  ASSERT_EQ(_g3UpdateObjectAtClass(nullptr, 0, root, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(named("WbRootItem"), "PartNumber"), "changed");
  EXPECT_EQ(text(named("TmpItem"), "PartNumber"), "changed");
  EXPECT_EQ(named("g0DwbMob"), nullptr) << "no context object was needed";
}

TEST_F(Item, WritingBackAnItemRefreshesTheFirstDisplayRelationThatShowsIt) {
  // The root item has to exist and be another one than X. Without a root item the write-back does
  // not go on to the display list, as the next test but one shows.
  putNamed("WbRootItem", item("ROOT", "x0CTRtIt"));
  ObjectPtr a = item("A"), x = item("X");
  // X is shown by two relations. The write-back stops at the first, so R1 shows "new" while the
  // member of R2 keeps its empty PartNumber.
  link(a, x, "R1");
  link(a, x, "R2");
  objSetAttribute(x, "PartNumber", "new");
  integer mfail = -1;
  ASSERT_EQ(_g3UpdateObjectAtClass(nullptr, 0, x, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  SetOfObjects list = nullptr;
  objGetSetOfObjects(context(), "g2GnItDpList", &list);  // the context object it restored is stored back
  ObjectPtr m0 = nullptr, m1 = nullptr;
  objGetObject(static_cast<ObjectPtr>(low_set_get(list, 0)), "RightMember", &m0);
  objGetObject(static_cast<ObjectPtr>(low_set_get(list, 1)), "RightMember", &m1);
  EXPECT_EQ(text(m0, "PartNumber"), "new");
  EXPECT_EQ(text(m1, "PartNumber"), "");

  // The second write passes a context object, so the change goes into that object's list and
  // nothing is stored.
  ObjectPtr ctx = context();
  objSetAttribute(x, "PartNumber", "newer");
  ASSERT_EQ(_g3UpdateObjectAtClass(nullptr, 0, x, ctx, &mfail), 0);
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  objGetObject(static_cast<ObjectPtr>(low_set_get(list, 0)), "RightMember", &m0);
  EXPECT_EQ(text(m0, "PartNumber"), "newer");
  // Calling context() again reads the stored state, apart from ctx. If the message had stored ctx
  // itself, "newer" would show up here.
  objGetSetOfObjects(context(), "g2GnItDpList", &list);
  objGetObject(static_cast<ObjectPtr>(low_set_get(list, 0)), "RightMember", &m0);
  EXPECT_EQ(text(m0, "PartNumber"), "new") << "a given context object is the caller's to store";
}

TEST_F(Item, WithoutRootItemOnlyTheTemporaryRootIsChecked) {
  ObjectPtr x = item("X");
  // The temporary root has another OBID than X, so it is compared but must stay as it is.
  putNamed("TmpItem", item("OTHER", "x0CTRtIt"));
  integer mfail = -1;
  ASSERT_EQ(_g3UpdateObjectAtClass(nullptr, 0, x, nullptr, &mfail), 0);
  EXPECT_EQ(named("g0DwbMob"), nullptr) << "no context object was needed";
  EXPECT_EQ(text(named("TmpItem"), "OBID"), "OTHER");
}

TEST_F(Item, APersistentItemIsWrittenInItsFrameAndARefusalRollsBack) {
  ObjectPtr x = item("PX", "tstPItm");
  // The item has to be in the database before it can be updated there; the first update then
  // writes "kept", the value the refused one must leave in place.
  ASSERT_EQ(dbStoreObject(x), 0);
  objSetAttribute(x, "PartNumber", "kept");
  integer mfail = -1;
  ASSERT_EQ(_g3UpdateObjectAtClass(nullptr, 0, x, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The hook that runs before the update refuses by setting mfail to 1313 and returns 0. The
  // message passes the same 1313 on to its caller.
  store().overrides["tstPItmDoUpdatePre"] = [](void** a) {
    *arg<integer*>(a, 1) = 1313;
    return 0;
  };
  objSetAttribute(x, "PartNumber", "refused");
  ASSERT_EQ(_g3UpdateObjectAtClass(nullptr, 0, x, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1313);
  // The check loads the object afresh, because x itself was set to "refused" in memory and says
  // nothing about what is stored.
  ObjectPtr back = nullptr;
  ASSERT_EQ(dbLoadObject("PX", &back), 0);
  owned_.push_back(back);
  EXPECT_EQ(text(back, "PartNumber"), "kept");
}

TEST_F(Item, ThePartOfAnItemComesFromItsPartRelation) {
  ObjectPtr part = item("P1", "Part");
  objSetAttribute(part, "PartNumber", "PN-1");
  // The part must be stored for the second item, whose relation names it by OBID only.
  ASSERT_EQ(dbStoreObject(part), 0);
  ObjectPtr viaMember = item("I1"), viaRight = item("I2"), none = item("I3");
  ObjectPtr rel = item("R", "g2GnItDp");
  // The relation of I1 carries the part object itself as RightMember, while the one of I2 has only
  // Right set to P1. Both ways must lead to the same part.
  objSetObject(rel, "RightMember", part);
  SetOfObjects s = own({rel});
  objSetSetOfObjects(viaMember, "g2GIOrigObjSet", s);
  ObjectPtr plain = item("R2", "g2GIOrig");
  objSetAttribute(plain, "Right", "P1");
  SetOfObjects s2 = own({plain});
  objSetSetOfObjects(viaRight, "g2GIOrigObjSet", s2);
  for (ObjectPtr it : {viaMember, viaRight}) {
    ObjectPtr got = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3GetPartFromGenItemAtClass(nullptr, 0, it, &got, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_NE(got, nullptr) << obid(it);
    owned_.push_back(got);
    EXPECT_EQ(text(got, "PartNumber"), "PN-1");
  }
  EXPECT_TRUE(shownTexts().empty());
  ObjectPtr got = nullptr;
  integer mfail = -1;
  // An item without a part relation gives mfail 0 with a null part and a message on the screen, so
  // a caller has to test the pointer and not just mfail.
  ASSERT_EQ(_g3GetPartFromGenItemAtClass(nullptr, 0, none, &got, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23g0GenItm004"}));
}

TEST_F(Item, ModelsAreFetchedOnlyWhileTheItemHasNotGotThem) {
  catiaWorkbench();
  stored("P1", "Part");
  stored("DOC", "ProdBI", {{"DocumentName", "Wheel"}});
  // The way to the files is P1, by PartDoc to DOC, by Attach to M1 and D1. Removing the PartDoc
  // relation later cuts off both at once.
  attach("P1", "DOC", "PartDoc");
  stored("M1", "x0CatPrt");
  stored("D1", "x0CatDrw");
  attach("DOC", "M1");
  attach("DOC", "D1");
  ObjectPtr it = item("I");
  tieToPart(it, "P1", "R");
  SetOfObjects models = nullptr, repSet = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetModelsAndModRepsAtClass(nullptr, 0, it, &models, &repSet, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The drawing comes in the same set as the model, behind it, and each of the two gets a
  // representation.
  EXPECT_EQ(obids(models), (std::vector<std::string>{"M1", "D1"}));
  EXPECT_EQ(low_set_size(repSet), 2);
  objDisposeAll(models);
  objDisposeAll(repSet);

  // Without its document the part would give nothing: what comes back is what the item kept.
  ASSERT_EQ(dbDeleteObject("PartDoc:P1>DOC"), 0);
  objSetAttribute(it, "g0ModelsFetched", "+");
  ASSERT_EQ(_g3GetModelsAndModRepsAtClass(nullptr, 0, it, &models, &repSet, &mfail), 0);
  EXPECT_EQ(obids(models), (std::vector<std::string>{"M1", "D1"})) << "fetched already";
  objDisposeAll(models);
  objDisposeAll(repSet);

  // The document is back, the model mark is cleared and the drawing mark is set. The kept M1 and
  // D1 come first, then the newly fetched M1 is added without a check for duplicates, which gives
  // three entries.
  attach("P1", "DOC", "PartDoc");
  objSetAttribute(it, "g0ModelsFetched", nullptr);
  objSetAttribute(it, "g0DrawingsFetched", "+");
  ASSERT_EQ(_g3GetModelsAndModRepsAtClass(nullptr, 0, it, &models, &repSet, &mfail), 0);
  EXPECT_EQ(obids(models), (std::vector<std::string>{"M1", "D1", "M1"})) << "the drawing is not fetched again";
  objDisposeAll(models);
  objDisposeAll(repSet);
}

TEST_F(Item, BlackBoxFilesAreLoadedFilteredAndKeptByTheItem) {
  // The part's black-box document holds F1, superseded by F2, and an unmarked file.
  stored("P1", "Part");
  stored("BBD", "ProdBI", {{"DocumentName", "BB"}});
  attach("P1", "BBD", "x2PrtBBx");
  // F1 is marked but superseded by F2, and F0 carries no mark, so F2 alone passes the filter.
  stored("F1", "x0CatPrt", {{"g0ContainedByBlackBox", "+"}, {"Superseded", "+"}});
  stored("F2", "x0CatPrt", {{"g0ContainedByBlackBox", "+"}});
  stored("F0", "x0CatPrt");
  attach("F1", "F2", "Successr");
  // The relations get the ids RF1, RF0 and RF2, so the test can tell which one is left. Files and
  // relations are filtered together: with F1 and F0 gone, RF2 is the only relation.
  for (const char* f : {"F1", "F0", "F2"}) attach("BBD", f, "Attach", std::string("R") + f);
  ObjectPtr it = item("I");
  tieToPart(it, "P1", "R");
  SetOfObjects files = nullptr, rels = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetBlackBoxFilesAtClass(nullptr, 0, it, &files, &rels, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(obids(files), (std::vector<std::string>{"F2"}));
  EXPECT_EQ(obids(rels), (std::vector<std::string>{"RF2"}));
  // The set read here belongs to the item and is not disposed of, whereas files and rels are the
  // caller's. The kept set still answers after those two are freed.
  SetOfObjects kept = nullptr;
  objGetSetOfObjects(it, "g0BlackBoxObjSet", &kept);
  EXPECT_EQ(obids(kept), (std::vector<std::string>{"F2"})) << "the item keeps what the part answered";
  objDisposeAll(files);
  objDisposeAll(rels);

  // Kept: a file added to the document since is not seen.
  stored("F3", "x0CatPrt", {{"g0ContainedByBlackBox", "+"}});
  attach("BBD", "F3");
  // The mark makes the message answer from the set kept on the item, so the document is not
  // searched again and the kept set does not grow.
  objSetAttribute(it, "g0BlackBoxFilesFetched", "+");
  ASSERT_EQ(_g3GetBlackBoxFilesAtClass(nullptr, 0, it, &files, &rels, &mfail), 0);
  EXPECT_EQ(obids(files), (std::vector<std::string>{"F2"}));
  objDisposeAll(files);
  objDisposeAll(rels);
  objGetSetOfObjects(it, "g0BlackBoxObjSet", &kept);
  EXPECT_EQ(obids(kept), (std::vector<std::string>{"F2"}));

  ObjectPtr orphan = item("ORPHAN");
  // A missing part is a failure here, with mfail 1001, while g3GetPartFromGenItem on such an item
  // gives mfail 0.
  ASSERT_EQ(_g3GetBlackBoxFilesAtClass(nullptr, 0, orphan, &files, &rels, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
}

TEST_F(Item, TheDocumentsOfThePartAreShownInABrowser) {
  ObjectPtr part = item("P1", "Part"), doc = item("D1", "ProdBI");
  // Part, document and the relation between them are all stored, since the item itself knows only
  // the OBID of its part.
  ASSERT_EQ(dbStoreObject(part), 0);
  ASSERT_EQ(dbStoreObject(doc), 0);
  ObjectPtr pd = item("PD1", "PartDoc");
  objSetAttribute(pd, "Left", "P1");
  objSetAttribute(pd, "Right", "D1");
  ASSERT_EQ(dbStoreObject(pd), 0);
  ObjectPtr it = item("I");
  tieToPart(it, "P1", "R");
  integer mfail = -1;
  ASSERT_EQ(_g3BrowseRelDocsAtClass(nullptr, 0, it, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The browser shows the part as the upper node, not the item, with the document below it.
  EXPECT_EQ(children("P1"), "D1");

  // Without a part the user gets one message. It is the only id in the list, so the successful
  // call before it showed none.
  ASSERT_EQ(_g3BrowseRelDocsAtClass(nullptr, 0, item("NOPART"), &mfail), 0);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23g0GenItm004"}));
}

}  // namespace
