// The model representation node through its stubs: its name, its icons, its information
// window, the CATIA item it is shown under, its refresh from the model, the stored copies
// that follow it, and the model query dialog. The dialog's own
// processing is not built yet: a test table stands in for it.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "wbstate_fixture.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::arg;
using exits::ExitsTest;
using Ids = std::vector<std::string>;


// Calls the node class's methods directly on objects built in memory, then compares names, icon
// names, found items and the stored workbench state with what is expected. rep makes a
// representation, item holds copies of representations, and edge ties a parent item to a child, so
// a few calls make up a small tree. The tests on stored copies put such a tree into the workbench
// state, change the representation afterwards, call the update and read the copies back through
// marks and memberMarks. Because items hold copies, a change to the representation reaches them
// through the method under test and not by itself.
class ModRep : public ExitsTest {
 protected:
  // Set in the constructor so that it stands before SetUp runs. It declares x0TstRep below
  // x0ModRep with a single constant of its own, the icon name for marked nodes.
  ModRep() { schema_ = "class x0TstRep x0ModRep dynamic\nconst x0TstRep x4MarkIconC \"tst_mark\"\n"; }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
  }
  ObjectPtr rep(const char* obid, std::initializer_list<std::pair<const char*, const char*>> attrs = {},
                const char* cls = "x0ModRep") {
    ObjectPtr r = make(cls, attrs);
    // Set after make, so this OBID wins over one passed among attrs.
    objSetAttribute(r, "OBID", obid);
    return r;
  }
  // An item of `cls` showing copies of the representations.
  ObjectPtr item(const char* obid, std::initializer_list<ObjectPtr> reps, const char* cls = "x0CTItem") {
    ObjectPtr it = make(cls, {{"OBID", obid}});
    SetOfObjects set = nullptr;
    for (ObjectPtr r : reps) ulyCopyObjectToSet(&set, r);
    objSetSetOfObjects(it, "g0ModRepObjSet", set);
    // The item keeps its own set, so the local one is disposed of here. Changing a representation
    // after this call leaves the item as it was built.
    ulyObjDisposeAll(&set);
    return it;
  }
  ObjectPtr edge(ObjectPtr parent, ObjectPtr child) {
    ObjectPtr r = make("x2CTItDp", {{"Left", text(parent, "OBID").c_str()}});
    objSetObject(r, "LeftMember", parent);
    // A null child leaves RightMember unset, which gives the relation without a member that
    // several tests need.
    if (child) objSetObject(r, "RightMember", child);
    return r;
  }
  // The marks of the representations an item holds, in order.
  static Ids marks(ObjectPtr holder) {
    SetOfObjects reps = nullptr;
    objGetSetOfObjects(holder, "g0ModRepObjSet", &reps);
    Ids out;
    for (int i = 0; i < low_set_size(reps); ++i)
      out.push_back(text(static_cast<ObjectPtr>(low_set_get(reps, i)), "x0MarkInWorkbench"));
    return out;
  }
  // The marks held by the right member of each display relation of a context.
  static std::vector<Ids> memberMarks(ObjectPtr ctx) {
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    std::vector<Ids> out;
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr m = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &m);
      // The placeholder keeps a relation without a member apart from a member that holds no
      // representations, which gives an empty list.
      out.push_back(m ? marks(m) : Ids{"<no member>"});
    }
    return out;
  }
  static std::string nv(ObjectPtr o, const char* name) {
    string v = nullptr;
    objNameValueGet(o, "DisplayedIcons", name, &v);
    return v ? v : "<none>";
  }
};

// Missing and empty values show differently. A missing path or sequence becomes one blank, a
// missing description, data or index a dash, and a missing size or swap flag adds nothing. Known
// flag texts become D or S when on and a dash when off, while another text such as odd is shown as
// it is. Row one therefore reads housing, a dash for the description, sequence 2, two blanks,
// 40960, D/- and 32K / 8K.
TEST_F(ModRep, TheNameJoinsPathDescriptionSequenceFlagsAndCatiaSizes) {
  struct Case {
    const char *path, *desc, *seq, *size, *draw, *swap, *data, *index;
    const char* name;
  } cases[] = {
      {"housing", nullptr, "2", "40960", "x4DrawOn", "x4SwapOff", "32", "8", "housing, -, 2  40960, D/-, 32K / 8K"},
      {nullptr, nullptr, nullptr, "40960", "x4DrawOff", "x4SwapOn", "?", "?", " , -,    40960, -/S, ?K / ?K"},
      {"p", "", "", nullptr, "x4DrawOff", "x4SwapOn", "1", "2", "p, ,   , -/S, 1K / 2K"},  // empty stays empty
      {"p", "d", "1", "0", "odd", nullptr, nullptr, nullptr, "p, d, 1  0, odd/, -K / -K"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ObjectPtr r = rep("R");
    const std::pair<const char*, const char*> values[] = {{"RelativePath", k.path},     {"DataItemDesc", k.desc},
                                                          {"Sequence", k.seq},          {"x0CatiaModelSize", k.size},
                                                          {"x0DrawFlag", k.draw},       {"x0SwapFlag", k.swap},
                                                          {"x0CatiaModelData", k.data}, {"x0CatiaModelIndex", k.index}};
    // A null in the table leaves the attribute unset instead of setting it empty, since the two
    // give different names.
    for (const auto& [a, v] : values)
      if (v) objSetAttribute(r, a, v);
    // Starting at -1 makes the later check for 0 prove that the method wrote mfail. The other
    // tests do the same.
    integer mfail = -1;
    ASSERT_EQ(_InflateDisplayedNameAtClass(nullptr, 0, r, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    for (const char* a : {"DisplayedName", "LDisplayedName", "TDisplayedName", "IDisplayedName"})
      EXPECT_EQ(text(r, a), k.name) << a;
  }
}

// The name is built from x0modrep by adding _mark, _act and _visu in that order, each when its
// attribute has the exact text for it. A V5 visualisation type that is marked and active gives
// x0modrep_mark_act_visu, while VydCatiaStdType or a missing value adds nothing. The large and the
// small icon differ just in their ending, .lbm and .sbm.
TEST_F(ModRep, TheIconFollowsVisualisationTypeMarkAndActivity) {
  struct Case {
    const char *type, *mark, *active, *base;
  } cases[] = {
      {nullptr, nullptr, nullptr, "x0modrep"},
      {"VydCatiaStdType", "x4MarkOff", "x4Act", "x0modrep_act"},
      {nullptr, "x4MarkOn", "x4NAct", "x0modrep_mark"},
      {nullptr, "x4MarkOn", "x4Act", "x0modrep_mark_act"},
      {"VydCatiaV5VisuType", "x4MarkOff", "x4NAct", "x0modrep_visu"},
      {"VydCatiaV5VisuType", nullptr, "x4Act", "x0modrep_act_visu"},
      {"VydCatiaV5VisuType", "x4MarkOn", nullptr, "x0modrep_mark_visu"},
      {"VydCatiaV5VisuType", "x4MarkOn", "x4Act", "x0modrep_mark_act_visu"},
      {nullptr, "x4markon", "x4act", "x0modrep"},  // only the exact texts count
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.base);
    ObjectPtr r = rep("R");
    if (k.type) objSetAttribute(r, "g0ModelType", k.type);
    if (k.mark) objSetAttribute(r, "x0MarkInWorkbench", k.mark);
    if (k.active) objSetAttribute(r, "x0ActiveModel", k.active);
    integer mfail = -1;
    ASSERT_EQ(_InflateDisplayedIconsAtClass(nullptr, 0, r, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(nv(r, "LargeIconName"), std::string(k.base) + ".lbm");
    EXPECT_EQ(nv(r, "SmallIconName"), std::string(k.base) + ".sbm");
  }
}

// Icon names are looked up per class, with the parent class as fallback. x0TstRep has its own name
// for the marked state and gives tst_mark.lbm, but none for the active state, so that one comes
// from x0ModRep as x0modrep_act.sbm.
TEST_F(ModRep, ASubclassNamesItsOwnIconsAndInheritsTheOthers) {
  ObjectPtr marked = rep("R", {{"x0MarkInWorkbench", "x4MarkOn"}}, "x0TstRep");
  ObjectPtr active = rep("S", {{"x0ActiveModel", "x4Act"}}, "x0TstRep");
  integer mfail = -1;
  ASSERT_EQ(_InflateDisplayedIconsAtClass(nullptr, 0, marked, &mfail), 0);
  ASSERT_EQ(_InflateDisplayedIconsAtClass(nullptr, 0, active, &mfail), 0);
  EXPECT_EQ(nv(marked, "LargeIconName"), "tst_mark.lbm");
  EXPECT_EQ(nv(active, "SmallIconName"), "x0modrep_act.sbm");
}

// The children of all relations are tried before any parent. In the first row ROOT shows the
// representation too and stands in the first relation, yet B is found: A shows just the other one,
// and B comes before C in the set. In the second row no child shows it, so the parent ROOT is the
// answer.
TEST_F(ModRep, TheCatiaItemIsTheFirstChildShowingItElseTheFirstParent) {
  ObjectPtr r = rep("R"), other = rep("O");
  ObjectPtr root = item("ROOT", {r}, "x0CTRtIt"), a = item("A", {other}), b = item("B", {other, r}), c = item("C", {r});
  struct Case {
    const char* name;
    std::vector<ObjectPtr> edges;
    const char* found;
  } cases[] = {
      {"first child in set order", {edge(root, a), edge(root, b), edge(a, c)}, "B"},
      {"below the root only", {edge(root, a)}, "ROOT"},
      {"a relation without member is skipped", {edge(root, nullptr), edge(a, c)}, "C"},
      {"nowhere", {edge(a, a)}, "<null>"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetOfObjects rels = nullptr;
    for (ObjectPtr e : k.edges) ulyCopyObjectToSet(&rels, e);
    // An address that is neither null nor an object, so the row where nothing is found passes only
    // if the method sets the result to null itself.
    ObjectPtr found = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    ASSERT_EQ(_x3GetCIFromCMRepAtClass(nullptr, 0, r, rels, &found, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(found ? text(found, "OBID") : "<null>", k.found);
    // The item found is disposed of apart from the relations, so the caller owns it separately
    // from the set it was found in.
    objDispose(found);
    ulyObjDisposeAll(&rels);
  }
}

TEST_F(ModRep, EveryStoredCopyTakesTheNewValuesAndTheRestoredContextIsStored) {
  ObjectPtr r = rep("R", {{"x0MarkInWorkbench", "x4MarkOff"}}), other = rep("O", {{"x0MarkInWorkbench", "x4MarkOff"}});
  // The same representation is put in twice, so an update that stopped at the first match would
  // leave the third mark off.
  ObjectPtr root = item("ROOT", {r, other, r}, "x0CTRtIt");
  ASSERT_EQ(wbstate::putStored("WbRootItem", root), 0);
  ASSERT_EQ(wbstate::putStored("TmpItem", item("TMP", {other, r}, "x0CTRtIt")), 0);
  ASSERT_EQ(wbstate::storeRelations({edge(root, item("A", {r})), edge(root, nullptr), edge(root, item("B", {other}))}),
            0);
  // Changed after everything is stored, so the stored copies still say x4MarkOff when the update
  // starts.
  objSetAttribute(r, "x0MarkInWorkbench", "x4MarkOn");
  integer mfail = -1;
  // With a null context the method restores the stored one, updates it and stores it again. The
  // copies of the other representation and the relation without a member must come through
  // unchanged.
  ASSERT_EQ(_g3UpdateObjectAtClass(nullptr, 0, r, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ObjectPtr s = wbstate::stored("WbRootItem"), t = wbstate::stored("TmpItem"), ctx = wbstate::restoredContext();
  EXPECT_EQ(marks(s), (Ids{"x4MarkOn", "x4MarkOff", "x4MarkOn"}));
  EXPECT_EQ(marks(t), (Ids{"x4MarkOff", "x4MarkOn"}));
  EXPECT_EQ(memberMarks(ctx), (std::vector<Ids>{{"x4MarkOn"}, {"<no member>"}, {"x4MarkOff"}}));
  for (ObjectPtr o : {s, t, ctx}) objDispose(o);
}

// The counterpart with a context passed in: the caller's copy takes the new mark, while a context
// restored afterwards still has the old one. A caller that wants the change kept has to store its
// context itself.
TEST_F(ModRep, AGivenContextIsUpdatedInMemoryAndNotStored) {
  ObjectPtr r = rep("R", {{"x0MarkInWorkbench", "x4MarkOff"}});
  ASSERT_EQ(wbstate::storeRelations({edge(item("ROOT", {}, "x0CTRtIt"), item("A", {r}))}), 0);
  ObjectPtr mine = wbstate::restoredContext();
  objSetAttribute(r, "x0MarkInWorkbench", "x4MarkOn");
  integer mfail = -1;
  ASSERT_EQ(_g3UpdateObjectAtClass(nullptr, 0, r, mine, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(memberMarks(mine), (std::vector<Ids>{{"x4MarkOn"}}));
  ObjectPtr again = wbstate::restoredContext();
  EXPECT_EQ(memberMarks(again), (std::vector<Ids>{{"x4MarkOff"}})) << "the caller stores its own context";
  ObjectPtr none = wbstate::stored("WbRootItem");
  EXPECT_EQ(none, nullptr) << "no root item is made up";
  for (ObjectPtr o : {mine, again}) objDispose(o);
}

// The model is changed in the database through a second object, so the copy the node holds in
// g0ModRepOrig is out of date and the refresh has to read the model again. Empty model values
// arrive in the node as a dash: the empty index gives -K in the name. This differs from the name
// method alone, which leaves an empty description empty.
TEST_F(ModRep, ARefreshShowsTheModelsNewValuesAndEveryStoredCopyTakesThem) {
  ObjectPtr model = make("x0CatPrt", {{"DataItemDesc", "old"}, {"x0CatiaModelSize", "1"}});
  ASSERT_EQ(dbStoreObject(model), 0);
  ObjectPtr r = rep("R", {{"RelativePath", "housing"},
                          {"Sequence", "2"},
                          {"x0DrawFlag", "x4DrawOn"},
                          {"x0SwapFlag", "x4SwapOn"},
                          {"DataItemDesc", "old"}});
  objSetObject(r, "g0ModRepOrig", model);
  ObjectPtr again = nullptr;  // the model as another session changed it since
  ASSERT_EQ(dbLoadObject(text(model, "OBID").c_str(), &again), 0);
  for (const auto& [a, v] : {std::pair{"DataItemDesc", ""},
                             {"x0CatiaModelSize", "40960"},
                             {"x0CatiaModelData", "32"},
                             {"x0CatiaModelIndex", ""}})
    objSetAttribute(again, a, v);
  ASSERT_EQ(dbStoreObject(again), 0);
  objDispose(again);
  // The stored item is built before the refresh and holds the old values, so the checks on the
  // tree below prove that the refresh passes them on to stored copies.
  ASSERT_EQ(wbstate::storeRelations({edge(item("ROOT", {}, "x0CTRtIt"), item("A", {r}))}), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3RefreshItmAtClass(nullptr, 0, r, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(r, "DisplayedName"), "housing, -, 2  40960, D/S, 32K / -K");
  EXPECT_EQ(uiBrowserRedraws("R"), 1);
  wbstate::Shown tree;
  EXPECT_EQ(wbstate::memberText(tree.member(0), "g0ModRepObjSet", 0, "DisplayedName"),
            "housing, -, 2  40960, D/S, 32K / -K");
  EXPECT_EQ(wbstate::memberText(tree.member(0), "g0ModRepObjSet", 0, "x0CatiaModelIndex"), "-");
}

class ItemInfo : public ModRep, public ::testing::WithParamInterface<const char*> {
 protected:
  // The setting has to be in config_ before SetUp runs. A null parameter leaves the key out
  // altogether, which is a different case from a key with an empty value.
  ItemInfo() {
    if (GetParam()) config_ = std::string("VYD_ITEM_INFO_ORIG=") + GetParam() + "\n";
  }
};

// The node holds a model with OBID M1. With ON the window shows that model; with the key missing,
// empty or in lower case it shows the node itself.
TEST_P(ItemInfo, ShowsTheModelOnlyWhenSwitchedExactlyOn) {
  ObjectPtr r = rep("R");
  objSetObject(r, "g0ModRepOrig", make("x0CatPrt", {{"OBID", "M1"}}));
  integer mfail = -1;
  ASSERT_EQ(_GetItemInfoAtClass(nullptr, 0, r, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  string shown = nullptr;
  ASSERT_EQ(uiItemInfoShown(&shown), 0);
  const bool on = GetParam() && std::string(GetParam()) == "ON";
  EXPECT_EQ(std::string(shown ? shown : ""), on ? "x0CatPrt M1\n" : "x0ModRep R\n");
  nlsStrFree(shown);
}

INSTANTIATE_TEST_SUITE_P(Switch, ItemInfo, ::testing::Values(nullptr, "", "on", "ON"), [](const auto& info) {
  // The framework needs a non-empty name for each case, so the null and the empty parameter get
  // words of their own.
  return std::string(info.param ? (*info.param ? info.param : "Empty") : "Unset");
});

TEST_F(ModRep, TheQueryDialogIsShownOverANewModelRepresentation) {
  // The queued answer serves one showing of the dialog. The second call finds none and ends with
  // 1176, without a further message.
  ASSERT_EQ(uiQueueAnswer("x1ModQWB", "OKButton"), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3QueryWkBnchModRep("x0TstRep", 0, "x0TstRep", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The model query ran over the empty workbench and told its count.
  EXPECT_EQ(shownTexts().back().id, "23x0ModQWB004");
  EXPECT_EQ(shownTexts().back().inserts, "NR=0");
  const size_t shown = shownTexts().size();
  ASSERT_EQ(_x3QueryWkBnchModRep("x0ModRep", 0, "x0ModRep", &mfail), 0);
  EXPECT_EQ(mfail, 1176) << "closed without an answer";
  EXPECT_EQ(shownTexts().size(), shown);
}

}  // namespace
