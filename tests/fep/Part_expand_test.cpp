// The assembly expansion of a part's item on a stored structure through the real item
// chain: the example structure depth-first and level by level, progress counts, level 0,
// a part twice in a level, a visualization leaf, references, one level without display,
// and a part dropped on the workbench.
#include "partfix.h"

namespace {

using namespace parttest;

// Stores parts and their relations, expands them below a root item and compares the tree, the
// progress messages and the recorded display relations with what is expected. A test stores its
// structure first, then makes the root item, then expands, because rootItem and the expansion
// calls load the part from the store. The expansion calls share wb_ and ctx_, so display relations
// pile up in ctx_ over a test, and clearing the browser does not remove them. The tests of a
// dropped part build on the same fixture but read the context that the workbench stored itself.
class Expansion : public PartTest {
 protected:
  void SetUp() override {
    PartTest::SetUp();
    wb_ = workbench();
    objSetAttribute(wb_, "g0showModel", "1");
    integer mfail = -1;  // the workbench as it stores itself, with its show-model flag
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "g0GenWB", wb_, &mfail), 0);
    ctx_ = make("g0DwbMob");
    asmPath_ = low_set_create_str(1);
  }
  void TearDown() override {
    // The path set is created by this fixture and not handed to the base, so it is given up here.
    low_set_destroy(&asmPath_);
    PartTest::TearDown();
  }
  // Makes a new item on every call, also for the same part, and enters its part number under its
  // OBID, so that namedTree can write a name for an item that no display relation points to.
  ObjectPtr rootItem(const std::string& p) {
    ObjectPtr gi = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3CreateRootGIAtClass(nullptr, 0, load(p), wb_, &gi, &mfail), 0);
    itemNames()[text(gi, "OBID")] = text(gi, "PartNumber");
    return keep(gi);
  }
  // Each item below a parent is named by the part of the structure relation that its
  // display relation stands for.
  std::string namedTree() {
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx_, "g2GnItDpList", &list);
    // The way to a child's name goes from the display relation by harvoOBID to the stored
    // structure relation, and from its Right to the part master. For P1 using P2 the master's
    // number "P2" is entered under the OBID of the child's item, which is the display relation's
    // Right. If either load fails, the item gets no name here.
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i));
      ObjectPtr structure = nullptr, master = nullptr;
      if (dbLoadObject(text(r, "harvoOBID").c_str(), &structure) == 0 &&
          dbLoadObject(text(structure, "Right").c_str(), &master) == 0)
        itemNames()[text(r, "Right")] = text(master, "PartNumber");
      objDispose(structure);
      objDispose(master);
    }
    return PartTest::namedTree();
  }
  PLTstatus multi(const std::string& p, ObjectPtr item, int level, int visu = 0, integer* mfail = nullptr) {
    // Starting at -1 makes a call that never sets its failure flag count as failed.
    integer own = -1;
    integer* m = mfail ? mfail : &own;
    PLTstatus st = _g3ProcessGIMultiAtClass(nullptr, 0, load(p), level, item, asmPath_, wb_, ctx_, visu, 0, m);
    // A non-zero status comes back first. Without an mfail argument the flag itself is returned,
    // so one comparison with 0 covers both; with one, the caller must check the flag, as the tests
    // that expect 1001 do.
    return st ? st : (mfail ? 0 : own);
  }
  PLTstatus setMulti(std::vector<std::pair<std::string, ObjectPtr>> parts, int level, int visu = 0, int refs = 0,
                     integer* mfail = nullptr) {
    // The two sets run in parallel: the part at an index belongs to the item at the same index, so
    // both must be filled in the same step.
    SetOfObjects ps = low_set_create(4), items = low_set_create(4);
    for (auto& [p, it] : parts) {
      low_set_add(ps, load(p));
      low_set_add(items, it);
    }
    integer own = -1;
    integer* m = mfail ? mfail : &own;
    PLTstatus st = _g3ProcessGISetMulti("Part", 0, "Part", ps, level, items, wb_, ctx_, visu, refs, m);
    low_set_destroy(&ps);
    low_set_destroy(&items);
    return st ? st : (mfail ? 0 : own);
  }
  std::string extraSchema() const override {
    // A workbench class below the generic one whose constant names x0CatPrt, the class in which
    // the tests store their models.
    return "class tstCatWB g0GenWB dynamic\n"
           "const tstCatWB g0ReprCatV5C \"x0CatPrt\"\n";
  }
  // A workbench whose users work with CATIA V5 parts: its documents show their models.
  void catiaWorkbench() {
    // This replaces the workbench made in SetUp, so it must run before rootItem and the expansion,
    // which pass wb_ on. The show-model flag is set again because the new object takes nothing
    // over from the old one.
    wb_ = make("tstCatWB", {{"OBID", "WB"}, {"g0showModel", "1"}});
    integer mfail = -1;
    for (const char* name : {"g0GenWB", "tstCatWB"})  // as the generic layer and its own class know it
      ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", name, wb_, &mfail), 0);
    // Answers the support question with yes: slot 1 takes the answer, slot 2 the failure flag.
    overrides()["tstCatWBg3CatPrtSupport"] = [](void** a) {
      *arg<int*>(a, 1) = 1;
      *arg<integer*>(a, 2) = 0;
      return 0;
    };
  }
  // A document of the part holding the model.
  void document(const std::string& part, const std::string& model) {
    // The chain runs from the part over PartDoc to the document and over Attach to the model. The
    // name holds the part's OBID, so documents of different parts differ.
    const std::string doc = store("ProdBI", {{"DocumentName", "DOC-" + part}, {"Revision", "A"}, {"Sequence", "1"}});
    relate("PartDoc", part, doc);
    relate("Attach", doc, model);
  }
  // The messages of the whole test so far, so a test with several expansions has to cut out the
  // share of each one.
  std::vector<std::string> counts() { return inserts("23g0Part101"); }
  // A tree with every unnamed node (a model representation) written "(model)".
  std::string modelNamed(std::string t) {
    std::string out;
    size_t pos = 0;
    for (size_t end; (end = t.find('\n', pos)) != std::string::npos; pos = end + 1) {
      std::string line = t.substr(pos, end - pos);
      const size_t start = line.find_first_not_of(' ');
      // A line made up of digits and the letters A to F alone counts as unnamed: "    1F3A"
      // becomes "    (model)", while "  P2" stays because of its P. A part named "C1" would be
      // taken for a model, so trees passed here need names with some other character.
      const bool named = line.find_first_not_of("0123456789ABCDEF", start) != std::string::npos;
      out += line.substr(0, start) + (named ? line.substr(start) : "(model)") + "\n";
    }
    return out;
  }
  // Counts over all expansions of the test, since they write into the same ctx_.
  int recorded() {
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx_, "g2GnItDpList", &list);
    return low_set_size(list);
  }
  std::vector<std::string> modelsShownFor() {
    std::vector<std::string> v;
    // rfind from position 0 is a test for the prefix.
    for (const auto& c : calls())
      if (c.rfind("g3GetModelsForDisplay", 0) == 0) v.push_back(c);
    return v;
  }
  // P1 uses P2 and P3, P2 uses P4.
  void example() {
    p1_ = part("P1"), p2_ = part("P2"), p3_ = part("P3"), p4_ = part("P4");
    use(p1_, p2_);
    use(p1_, p3_);
    use(p2_, p4_);
  }
  ObjectPtr wb_ = nullptr, ctx_ = nullptr;
  SetOfStrings asmPath_ = nullptr;
  std::string p1_, p2_, p3_, p4_;
};

// Both ways of expanding must give this tree. P4 stands directly below P2, although it lies one
// level deeper than P3, which follows it.
const char kExampleTree[] = "P1\n  P2\n    P4\n  P3\n";

TEST_F(Expansion, TheExampleDepthFirst) {
  example();
  ObjectPtr root = rootItem(p1_);
  ASSERT_EQ(multi(p1_, root, 2), 0);
  EXPECT_EQ(namedTree(), kExampleTree);
  // Two children below P1, then one below P2; P3 has none and adds no message. The three recorded
  // relations are those of P2, P3 and P4, as the root has no parent.
  EXPECT_EQ(counts(), (std::vector<std::string>{"COUNTER=2", "COUNTER=1"}));
  EXPECT_EQ(recorded(), 3);
  // Each item's display relation stands for its structure relation.
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx_, "g2GnItDpList", &list);
  for (int i = 0; i < low_set_size(list); ++i)
    EXPECT_FALSE(text(static_cast<ObjectPtr>(low_set_get(list, i)), "harvoOBID").empty());
}

TEST_F(Expansion, TheExampleLevelByLevel) {
  example();
  ObjectPtr root = rootItem(p1_);
  ASSERT_EQ(setMulti({{p1_, root}}, 2), 0);
  EXPECT_EQ(namedTree(), kExampleTree);
  EXPECT_EQ(counts(), (std::vector<std::string>{"COUNTER=2", "COUNTER=1"}));
  EXPECT_EQ(recorded(), 3);
}

TEST_F(Expansion, ProgressIsShownPerTenChildrenAndAtTheEnd) {
  struct Case {
    int children;
    // The depth-first call reports at every tenth child and once more at the end, so ten children
    // give COUNTER=10 twice. The call for a set reports the total alone, and no children give no
    // message in either.
    std::vector<std::string> multi, set;
  } cases[] = {{25, {"COUNTER=10", "COUNTER=20", "COUNTER=25"}, {"COUNTER=25"}},
               {10, {"COUNTER=10", "COUNTER=10"}, {"COUNTER=10"}},
               {3, {"COUNTER=3"}, {"COUNTER=3"}},
               {0, {}, {}}};
  for (const Case& c : cases) {
    const std::string p = part("P" + std::to_string(c.children));
    for (int i = 0; i < c.children; ++i) use(p, part("C" + std::to_string(i)));
    // The messages pile up over the cases, so the sizes before, between and after the two calls
    // mark which messages belong to which.
    const std::vector<std::string> before = counts();
    ASSERT_EQ(multi(p, rootItem(p), 1), 0);
    const std::vector<std::string> middle = counts();
    ASSERT_EQ(setMulti({{p, rootItem(p)}}, 1), 0);
    const std::vector<std::string> after = counts();
    EXPECT_EQ(std::vector<std::string>(middle.begin() + static_cast<long>(before.size()), middle.end()), c.multi)
        << c.children;
    EXPECT_EQ(std::vector<std::string>(after.begin() + static_cast<long>(middle.size()), after.end()), c.set)
        << c.children;
  }
}

TEST_F(Expansion, LevelZeroFetchesNoChildrenButShowsTheModels) {
  example();
  ObjectPtr root = rootItem(p1_);
  // Cleared after the root item is made, so that what is checked below comes from the two
  // expansions.
  calls().clear();
  ASSERT_EQ(multi(p1_, root, 0), 0);
  ASSERT_EQ(setMulti({{p1_, root}}, 0), 0);
  // Not even the root appears: making a root item does not show it.
  EXPECT_EQ(namedTree(), "");
  EXPECT_TRUE(counts().empty());
  EXPECT_EQ(recorded(), 0);
  EXPECT_TRUE(modelsShownFor().empty()) << "no child is looked at";
}

TEST_F(Expansion, APartTwiceInALevelIsQueriedOnceAndExpandedBelowEachItem) {
  example();
  // Two items with their own OBIDs for one part, so the children must be made twice although the
  // part is queried once.
  ObjectPtr a = rootItem(p2_), b = rootItem(p2_);
  ASSERT_EQ(setMulti({{p2_, a}, {p2_, b}}, 1), 0);
  EXPECT_EQ(namedTree(), "P2\n  P4\nP2\n  P4\n");
  EXPECT_EQ(counts(), (std::vector<std::string>{"COUNTER=1"})) << "one query for both";
  EXPECT_EQ(recorded(), 2);
}

TEST_F(Expansion, AVisualizationIsALeafInVisualizationMode) {
  example();
  catiaWorkbench();
  document(p2_, store("x0CatPrt", {{"g0ModelType", "VydCatiaV5VisuType"}}));
  // P2 is not expanded, but its model is shown below its item.
  const std::string leaf = "P1\n  P2\n    (model)\n  P3\n";
  ObjectPtr root = rootItem(p1_);
  // Level 3 is deeper than the structure, so P4 is missing because P2 is a leaf in this mode and
  // not because the depth ran out.
  ASSERT_EQ(multi(p1_, root, 3, 1), 0);
  EXPECT_EQ(modelNamed(namedTree()), leaf);
  // Without this the tree of the first expansion would still be shown beside the second.
  uiBrowserClear();
  ObjectPtr again = rootItem(p1_);
  ASSERT_EQ(setMulti({{p1_, again}}, 3, 1), 0);
  EXPECT_EQ(modelNamed(namedTree()), leaf);
}

TEST_F(Expansion, ReferencesFollowTheChildrenAndUnequalResultsRefuseTheLevel) {
  example();
  const std::string ref = part("R");
  // The same stored relation serves as P3's structure relation and as its reference, which is why
  // R is expected twice.
  const std::string refRel = use(p3_, ref);
  site()["g0GenWBg3ExpandRefs"] = [refRel](void** a) {
    ObjectPtr rel = nullptr, target = nullptr;
    dbLoadObject(refRel.c_str(), &rel);
    SetOfObjects structure = nullptr;
    // The relation's Right is the master of R; the ItmRvPsm relation with that Right leads by its
    // Left to the part itself, which is the target of the reference.
    dbQueryAttr("ItmRvPsm", "Right", 0, text(rel, "Right").c_str(), &structure);
    dbLoadObject(text(static_cast<ObjectPtr>(low_set_get(structure, 0)), "Left").c_str(), &target);
    ulyObjDisposeAll(&structure);
    ObjectPtr self = nullptr;
    // The copy is taken before it is attached, so that it holds the plain relation.
    objCopy(rel, &self);
    objSetObject(rel, "AssocRelationObj", self);  // a reference stands for its stored relation
    objDispose(self);
    // Slot 2 takes the targets and slot 3 their relations, and the two must stay equal in number.
    ulyAddObjectToSet(arg<SetOfObjects*>(a, 2), target);
    ulyAddObjectToSet(arg<SetOfObjects*>(a, 3), rel);
    *arg<integer*>(a, 4) = 0;
    return 0;
  };
  // The reference is P3's: below P3's item, after P3's own children (none here).
  ObjectPtr root = rootItem(p3_);
  ASSERT_EQ(setMulti({{p3_, root}}, 1, 0, 1), 0);
  EXPECT_EQ(namedTree(), "P3\n  R\n  R\n") << "the structure child and its reference";

  site()["g0GenWBg3ExpandRefs"] = [](void** a) {
    ObjectPtr o = nullptr;
    objNew("tstOther", &o);
    // One target without a relation: the sets have sizes 1 and 0, and the level is refused.
    ulyAddObjectToSet(arg<SetOfObjects*>(a, 2), o);
    *arg<integer*>(a, 4) = 0;
    return 0;
  };
  uiBrowserClear();
  integer mfail = 0;
  // The refusal comes through the failure flag with status 0. P2 and P3 are not shown either,
  // although they are proper children of P1.
  ASSERT_EQ(setMulti({{p1_, rootItem(p1_)}}, 2, 0, 1, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(namedTree(), "");
}

TEST_F(Expansion, ProductAndResourceViewAtOnceEndTheLevel) {
  example();
  site()["Partg3IsProductView"] = [](void** a) {
    *arg<int*>(a, 2) = 1;
    *arg<integer*>(a, 3) = 0;
    return 0;
  };
  // The same function can answer both questions, since both take the answer in slot 2 and the flag
  // in slot 3.
  site()["Partg3IsResourceView"] = site()["Partg3IsProductView"];
  ObjectPtr prc = make("g0PrcItm", {{"OBID", "PRC"}});
  integer mfail = 0;
  ASSERT_EQ(multi(p1_, prc, 2, 0, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(recorded(), 0) << "the offending child's item has no relations";
  EXPECT_EQ(namedTree(), "");
}

TEST_F(Expansion, OneLevelMakesRelatedItemsAndShowsNothing) {
  example();
  ObjectPtr root = rootItem(p1_);
  integer mfail = -1;
  ASSERT_EQ(_g3ProcessGISingleAtClass(nullptr, 0, load(p1_), root, wb_, ctx_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(tree(), "");
  // The relations of P2 and P3; P4 lies a level deeper and is not reached. The childless P4
  // expanded below leaves the count at 2.
  EXPECT_EQ(recorded(), 2);
  EXPECT_TRUE(counts().empty());
  ObjectPtr noChildren = rootItem(p4_);
  ASSERT_EQ(_g3ProcessGISingleAtClass(nullptr, 0, load(p4_), noChildren, wb_, ctx_, &mfail), 0);
  EXPECT_EQ(recorded(), 2);
}

// ---- a dropped part ---------------------------------------------------------------------

// A dropped part in a home with the product's schema: the generic workbench shows it as a
// CATIA item too, since the item class is the part class's.
class Dropped : public Expansion {
 protected:
  PLTstatus read(const std::string& p, ObjectPtr* item, integer* mfail) {
    // The object with OBID "BG" is the background that turns up again in the recorded show call.
    return _g3AssemblyReadAtClass(nullptr, 0, load(p), wb_, nullptr, make("tstOther", {{"OBID", "BG"}}), item, mfail);
  }
  // What the platform recorded of ShowOneInBrowser in this test: "CLASS MODE OBJ SECOND BG
  // FURTHER".
  std::string showCalls() const { return showOneInBrowserCalls(); }
  // A drop on the generic workbench reads the part into an item of `itemClass`.
  void dropShows(const char* itemClass) {
    const std::string p = part("D-3");
    integer mfail = -1;
    ASSERT_EQ(_g3DropAtClass(nullptr, 0, wb_, load(p), nullptr, make("tstOther", {{"OBID", "BG"}}), &mfail), 0);
    EXPECT_EQ(mfail, 0);
    // The 1 between blanks is the mode that follows the class in the record.
    EXPECT_NE(showCalls().find(std::string(itemClass) + " 1 "), std::string::npos) << showCalls();
    ObjectPtr root = nullptr;
    ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "WbRootItem", &root, &mfail), 0);
    EXPECT_EQ(root, nullptr) << "the drop does not make a workbench root item";
  }
};

// The same drop with the generic layer's schema files alone: a generic item.
class GenericDropped : public Dropped {
 protected:
  bool genericLayerAlone() const override { return true; }
};

TEST_F(Dropped, APartReadBecomesAShownRootItemWithItsContextStored) {
  const std::string p = part("D-1");
  catiaWorkbench();
  document(p, store("x0CatPrt", {{"DataItemDesc", "a model"}}));
  // The root item has to be stored before the part is read: it becomes the Left of the display
  // relation checked below. Without one the read part gets no display relation, as the next test
  // shows.
  ObjectPtr wbRoot = make("g0GenItm", {{"OBID", "WBROOT"}});
  integer mfail = -1;
  ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "WbRootItem", wbRoot, &mfail), 0);
  ObjectPtr item = nullptr;
  ASSERT_EQ(read(p, &item, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_NE(keep(item), nullptr);
  EXPECT_EQ(text(item, "g0IsTopItem"), "+");
  EXPECT_EQ(text(item, "g0ModelsFetched"), "+");
  const std::string shown = showCalls();
  // Cuts out the last recorded call. The search starts before the closing newline and finds the
  // one that ends the line before: in "a\nb\n" it starts at 2, finds 1 and leaves "b\n". With a
  // single line nothing is found, and npos + 1 wraps to 0, which takes the whole text.
  EXPECT_EQ(shown.substr(shown.rfind('\n', shown.size() - 2) + 1), "x0CTItem 1 " + text(item, "OBID") + " - BG -\n");
  ObjectPtr ctx = nullptr;
  // The read is not given ctx_, so its relations have to be looked up in the context that the
  // workbench stored.
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  SetOfObjects list = nullptr;
  objGetSetOfObjects(keep(ctx), "g2GnItDpList", &list);
  ASSERT_EQ(low_set_size(list), 1);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(list, 0)), "Left"), "WBROOT");
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(list, 0)), "Right"), text(item, "OBID"));
  SetOfObjects reps = nullptr;
  objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
  EXPECT_EQ(low_set_size(reps), 1) << "the part's model is related to its item";
}

TEST_F(Dropped, NotShownWhenTheWorkbenchSaysSoAndTopLevelWithoutARootItem) {
  integer mfail = -1;
  // Set before the read, which is what has to find the display switched off.
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0WBInfo", "g0DisplayInBrowser", "-", &mfail), 0);
  const std::string p = part("D-2");
  // Taken just before the read, so that events and show calls from the set-up do not count.
  const int eventsBefore = uiEventCount();
  const std::string shownBefore = showCalls();
  ObjectPtr item = nullptr;
  ASSERT_EQ(read(p, &item, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  keep(item);
  EXPECT_EQ(showCalls(), shownBefore);
  EXPECT_EQ(uiEventCount(), eventsBefore + 1) << "only the first deactivation";
  ObjectPtr ctx = nullptr;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  SetOfObjects list = nullptr;
  objGetSetOfObjects(keep(ctx), "g2GnItDpList", &list);
  EXPECT_EQ(low_set_size(list), 0) << "a top-level item has no display relation";
}

TEST_F(Dropped, ADropThroughTheWorkbenchReadsThePartAndKeepsNoHandle) { dropShows("x0CTItem"); }

TEST_F(GenericDropped, ADropThroughTheWorkbenchReadsThePartIntoAGenericItem) { dropShows("g0GenItm"); }

}  // namespace
