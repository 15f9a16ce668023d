// The dynamic CGM object in front of a stored CGM: what it copies of its source and keeps,
// the copy it hands out, the access check that asks the source too, the drop of a CGM that
// switches CGM visualisation on only for the drop, and the CGM's workbench node with its
// name and icons.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "wbstate_fixture.h"

extern "C" PLTstatus vydx0CatCgmg3SetSourceObject(ObjectPtr, ObjectPtr, integer*);
extern "C" PLTstatus vydx0CatCgmg3GetSourceObject(ObjectPtr, ObjectPtr*, integer*);
extern "C" PLTstatus vydx0CatCgmValidateMsgAccess(ObjectPtr, PLTconstString, integer*);

namespace {

using namespace cttest;

class CgmTest : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    source_ = store("CGM", {{"OwnerDirName", "wl"}, {"RelativePath", "plan.cgm"}, {"DataItemDesc", "Plan"},
                            {"Sequence", "3"}, {"WorkingRelativePath", "plan.cgm"}});
  }
  ObjectPtr dynamic() { return make("x0CatCgm"); }
  static integer setSource(ObjectPtr dyn, ObjectPtr source) {
    integer mfail = -1;
    EXPECT_EQ(_g3SetSourceObjectAtClass(nullptr, 0, dyn, source, &mfail), 0);
    return mfail;
  }
  // The OBID of the source a copy of which the dynamic object hands out, "" for none.
  static std::string sourceOf(ObjectPtr dyn) {
    ObjectPtr src = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GetSourceObjectAtClass(nullptr, 0, dyn, &src, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    std::string obid = src ? text(src, "OBID") : "";
    objDispose(src);
    return obid;
  }
  ObjectPtr source_ = nullptr;
};

TEST_F(CgmTest, TheSourceGivesItsPlaceIdentityAndDescriptionAndIsKept) {
  ObjectPtr dyn = dynamic();
  EXPECT_EQ(sourceOf(dyn), "") << "no source before one is set";
  EXPECT_EQ(setSource(dyn, source_), 0);
  EXPECT_EQ(text(dyn, "Class"), "x0CatCgm");
  EXPECT_EQ(text(dyn, "OBID"), text(source_, "OBID"));
  EXPECT_EQ(text(dyn, "HostName"), "ux");
  EXPECT_EQ(text(dyn, "FullPath"), "/wl/plan.cgm");
  EXPECT_EQ(text(dyn, "Sequence"), "3");
  EXPECT_EQ(text(dyn, "CurDbName"), text(source_, "CurDbName"));
  EXPECT_EQ(text(dyn, "x0DescInCatia"), "Plan");
  EXPECT_EQ(sourceOf(dyn), text(source_, "OBID"));
  // The extension check reads the source it now holds.
  integer extOk = -1, mfail = -1;
  ASSERT_EQ(_g3CheckExtensionAtClass(nullptr, 0, dyn, &extOk, &mfail), 0);
  EXPECT_EQ(extOk, 1);

  // A copy handed out is the caller's: disposing it leaves the source held.
  ObjectPtr copy = nullptr;
  ASSERT_EQ(_g3GetSourceObjectAtClass(nullptr, 0, dyn, &copy, &mfail), 0);
  ASSERT_NE(copy, nullptr);
  objSetAttribute(copy, "RelativePath", "changed.cgm");
  objDispose(copy);
  ObjectPtr held = nullptr;
  ASSERT_EQ(objGetObject(dyn, "x0SourceObject", &held), 0);
  EXPECT_EQ(text(held, "RelativePath"), "plan.cgm");

  // No source changes nothing, the old source included.
  objSetAttribute(dyn, "DataItemDesc", "mine");
  EXPECT_EQ(setSource(dyn, nullptr), 0);
  EXPECT_EQ(text(dyn, "DataItemDesc"), "mine");
  EXPECT_EQ(sourceOf(dyn), text(source_, "OBID"));
}

TEST_F(CgmTest, RequiredArgumentsAreFatal) {
  ObjectPtr dyn = dynamic(), out = nullptr;
  integer mfail = -1;
  EXPECT_EQ(vydx0CatCgmg3SetSourceObject(nullptr, source_, &mfail), 10);
  EXPECT_EQ(vydx0CatCgmg3GetSourceObject(dyn, nullptr, &mfail), 10);
  EXPECT_EQ(vydx0CatCgmValidateMsgAccess(dyn, nullptr, &mfail), 10);
  EXPECT_EQ(mfail, -1);
  EXPECT_EQ(vydx0CatCgmg3GetSourceObject(dyn, &out, &mfail), 0);
}

// A message may go to the dynamic object only when its own class and its source allow it;
// the source is not asked once the inherited check refused.
TEST_F(CgmTest, AccessIsTheDynamicClassesAndTheSourcesBoth) {
  struct Case {
    const char* name;
    const char* ruleOn;  // null: no rule
    bool withSource;
    integer mfail;
  } cases[] = {
      {"allowed", nullptr, true, 0},           {"refused on the dynamic class", "x0CatCgm", true, 1001},
      {"refused on the source", "CGM", true, 1001}, {"refused on the source, none held", "CGM", false, 0},
      {"refused above both", "g0GenMod", false, 1001},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string msg = "tstMsg" + std::to_string(n++);
    if (c.ruleOn) {
      ASSERT_EQ(pltAddAccessRule("*", c.ruleOn, msg.c_str()), 0);
    }
    ObjectPtr dyn = dynamic();
    if (c.withSource) {
      ASSERT_EQ(setSource(dyn, source_), 0);
    }
    integer mfail = -1;
    EXPECT_EQ(_ValidateMsgAccessAtClass(nullptr, 0, dyn, msg.c_str(), &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
  }
}

// A CGM dropped on the CATIA workbench while CATIA reads: the dynamic object's drop is the
// CATIA file class's, which shows it by a CGM node.
class CgmDrop : public CgmTest {
 protected:
  void SetUp() override {
    CgmTest::SetUp();
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    ASSERT_EQ(wbstate::putStored("x0WkBnch", wb_), 0);
    workbenchWithObject(wb_);
    bg_ = make("x0CTRtIt", {{"OBID", "ROOT"}});
    putVar("g0Comm", "g0CommStatus", "ASSEMBLY_READ");
  }
  // The user's model filter: in use, with CGM visualisation on or off.
  static void filter(const char* visu) {
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew("x0FltPrf", &p), 0);
    objSetAttribute(p, "x1UseModelFilter", "+");
    objNameValueSet(p, "x1FilterList", "VydCatiaStdType", "+");
    objNameValueSet(p, "x1FilterList", "VydCatiaV5VisuType", visu);
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0FltPrf", 0, "x0FltPrf", "OmfSesWin", p, &mfail), 0);
    objDispose(p);
  }
  static std::string visu() {
    ObjectPtr p = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_GetPrefFromSesObj("x0FltPrf", 0, "x0FltPrf", &p, &mfail), 0);
    string v = nullptr;
    if (p) objNameValueGet(p, "x1FilterList", "VydCatiaV5VisuType", &v);
    std::string out = p ? (v ? v : "<unset>") : "<no preference>";
    objDispose(p);
    return out;
  }
  integer drop() {
    integer mfail = -1;
    EXPECT_EQ(_x3ProcessDroppedItemAtClass(nullptr, 0, source_, wb_, nullptr, bg_, &mfail), 0);
    return mfail;
  }
  ObjectPtr wb_ = nullptr, bg_ = nullptr;
};

TEST_F(CgmDrop, TheReadCgmStandsInTheWorkbenchByItsNodeAndTheFilterIsAsBefore) {
  for (const char* before : {"-", "+"}) {
    SCOPED_TRACE(before);
    filter(before);
    const size_t earlier = browserCalls().size();
    EXPECT_EQ(drop(), 0);
    EXPECT_EQ(visu(), before);
    EXPECT_NE(browserCalls().find(" ROOT ", earlier), std::string::npos) << "shown below the item it was dropped on";
    EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "+");
  }
  // The root item holds the CGM's node, named from the CGM file, with the CGM icons.
  ObjectPtr root = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetRootItem("g0GenWB", 0, "g0GenWB", &root, &mfail), 0);
  owned_.push_back(root);
  SetOfObjects reps = nullptr;
  ASSERT_EQ(objGetSetOfObjects(root, "g0ModRepObjSet", &reps), 0);
  ASSERT_EQ(low_set_size(reps), 2);
  ObjectPtr node = static_cast<ObjectPtr>(low_set_get(reps, 0));
  EXPECT_EQ(text(node, "Class"), "x0CgmRep");
  ASSERT_EQ(_InflateDisplayedIconsAtClass(nullptr, 0, node, &mfail), 0);
  string icon = nullptr;
  objNameValueGet(node, "DisplayedIcons", "SmallIconName", &icon);
  EXPECT_STREQ(icon, "x0cgmrep.sbm");
}

TEST_F(CgmDrop, WithoutAFilterPreferenceNothingIsDropped) {
  const size_t earlier = browserCalls().size();
  EXPECT_EQ(drop(), 1001);
  EXPECT_EQ(browserCalls().size(), earlier);
  EXPECT_EQ(visu(), "<no preference>");
}

// A failure of the forwarded drop that no real CATIA request gives: the user's filter is
// put back all the same.
PLTstatus failingDrop(void** a) {
  *arg<integer*>(a, 4) = 1234;
  return 0;
}

TEST_F(CgmDrop, AFailingDropPutsTheFilterBackToo) {
  filter("-");
  site_.replace("x0CatCgmx3ProcessDroppedItem", &failingDrop);
  EXPECT_EQ(drop(), 1234);
  EXPECT_EQ(visu(), "-");
}

// The CGM node: its name from the CGM file, its icon family by marking and activity.
class CgmNode : public CgmTest {
 protected:
  ObjectPtr node(const char* mark, const char* active, bool withModel = true, bool withSource = true) {
    ObjectPtr n = make("x0CgmRep");
    if (mark) objSetAttribute(n, "x0MarkInWorkbench", mark);
    if (active) objSetAttribute(n, "x0ActiveModel", active);
    if (withModel) {
      ObjectPtr dyn = dynamic();
      if (withSource) {
        EXPECT_EQ(setSource(dyn, source_), 0);
      }
      objSetObject(n, "g0ModRepOrig", dyn);
    }
    return n;
  }
  static std::string icon(ObjectPtr n, const char* which) {
    string v = nullptr;
    objNameValueGet(n, "DisplayedIcons", which, &v);
    return v ? v : "<none>";
  }
};

TEST_F(CgmNode, TheIconFamilyByMarkingAndActivity) {
  struct Case {
    const char* mark;
    const char* active;
    const char* family;
  } cases[] = {
      {"x4MarkOn", "x4Act", "x0cgmrep_mark_act"}, {"x4MarkOn", "", "x0cgmrep_mark"},
      {"x4MarkOn", nullptr, "x0cgmrep_mark"},     {nullptr, "x4Act", "x0cgmrep_act"},
      {"x4MarkOff", "x4Act", "x0cgmrep_act"},     {"", "x4NAct", "x0cgmrep"},
      {"x4markon", "x4act", "x0cgmrep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mark ? c.mark : "null") + "/" + (c.active ? c.active : "null"));
    ObjectPtr n = node(c.mark, c.active);
    integer mfail = -1;
    ASSERT_EQ(_InflateDisplayedIconsAtClass(nullptr, 0, n, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(icon(n, "LargeIconName"), std::string(c.family) + ".lbm");
    EXPECT_EQ(icon(n, "SmallIconName"), std::string(c.family) + ".sbm");
  }
}

TEST_F(CgmNode, TheNameIsBuiltFromTheCgmFile) {
  ObjectPtr n = node(nullptr, nullptr);
  integer mfail = -1;
  ASSERT_EQ(_InflateDisplayedNameAtClass(nullptr, 0, n, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(n, "RelativePath"), "plan.cgm");
  EXPECT_EQ(text(n, "DataItemDesc"), "Plan");
  EXPECT_NE(text(n, "DisplayedName").find("plan.cgm"), std::string::npos) << text(n, "DisplayedName");

  for (auto [model, source] : {std::pair{false, false}, {true, false}}) {
    ObjectPtr bare = node(nullptr, nullptr, model, source);
    ASSERT_EQ(_InflateDisplayedNameAtClass(nullptr, 0, bare, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
    EXPECT_EQ(text(bare, "RelativePath"), "<none>") << "no name is built";
  }
}

}  // namespace
