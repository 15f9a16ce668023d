// The workbench-path utilities against a small workbench of test classes: the messages of
// the item tree, the part queries and the workbench store are served by a test method
// table that keeps the tree in the context object as the real methods do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fep/feputil/g7Funcs.h"
#include "fep/svr/methodentry.h"
#include "support/plthome.h"

namespace {

// Checks how a path of parts is found in, or added to, a tree of workbench items. The tree is a
// flat list of TstLink objects in the context's g2GnItDpList; each names its parent in Left and
// its relation in harvoOBID and holds the child in RightMember. Tests seed it with link(), the g7
// functions search it, and for a missing step their messages reach the handlers below, which make
// the item and append its link. Most handlers also log to wb.calls, so a test can check both the
// resulting tree and the order of the messages.
const char kSchema[] = R"(
class TstWB g0GenWB dynamic
class TstItem g0GenItm dynamic
attr TstItem g0ModelsFetched string
attr TstItem tstPart string
class TstPart PltRoot dynamic
attr TstPart tstShow string
class TstLink PltRoot dynamic
attr TstLink Left string
attr TstLink harvoOBID string
attr TstLink RightMember object
class TstCtx PltRoot dynamic
attr TstCtx g2GnItDpList objects
class TstRel PltRoot dynamic
)";

// What the served messages saw, and the knobs of their failures.
struct Workbench {
  // g3GlobPtrGet is logged without an OBID, and g3GetPartFromGenItem is not logged at all, so an
  // empty list does not mean that no message was sent.
  std::vector<std::string> calls;  // message and the receiver's OBID
  std::string globName;            // objName of the last g3GlobPtrGet
  // The -1 stands for "g3GetModelsForDisplay was not sent", as the tests expect a mode of 0.
  int visuMode = -1;
  integer createGIFails = 0;  // status that g3CreateGI ends with
  // Numbers the created items: the first is GI1, the next GI2.
  int items = 0;
} wb;

// A null object and an object without an OBID both give empty text, so handlers can log their
// receivers without checks.
std::string obidOf(ObjectPtr obj) {
  string v = nullptr;
  if (obj) objGetAttribute(obj, "OBID", &v);
  return v ? v : "";
}

// Uses EXPECT because ASSERT cannot leave a function that returns a value. With an empty obid the
// attribute is not set at all.
ObjectPtr newObject(const char* cls, const std::string& obid) {
  ObjectPtr obj = nullptr;
  EXPECT_EQ(objNew(cls, &obj), 0);
  if (!obid.empty()) objSetAttribute(obj, "OBID", obid.c_str());
  return obj;
}

PLTstatus wbClassFrmItm(ObjectPtr self, string* className, integer* mfail) {
  // The receiver is logged because the class is asked of the parent item, which changes with each
  // step of the path.
  wb.calls.push_back("g3GetWBClassFrmItm " + obidOf(self));
  *className = nlsStrDup("TstWB");
  *mfail = 0;
  return 0;
}
METHOD_ENTRY(wbClassFrmItm)

PLTstatus globPtrGet(PLTconstString, PLTconstString objName, ObjectPtr* objPtr, integer* mfail) {
  wb.calls.push_back("g3GlobPtrGet");
  // Kept so that a test can confirm that the class name answered by wbClassFrmItm is the name the
  // workbench is looked up under.
  wb.globName = objName;
  *objPtr = newObject("TstWB", "WB1");
  *mfail = 0;
  return 0;
}
METHOD_ENTRY(globPtrGet)

PLTstatus createGI(ObjectPtr part, ObjectPtr workbench, ObjectPtr* item, integer* mfail) {
  // Logged before the failure knob is looked at, so a failing creation still shows up as the last
  // call.
  wb.calls.push_back("g3CreateGI " + obidOf(part));
  *mfail = 0;
  if (wb.createGIFails) return wb.createGIFails;
  // WB1 is the object handed out by globPtrGet; this ties the two messages together.
  EXPECT_EQ(obidOf(workbench), "WB1");
  *item = newObject("TstItem", "GI" + std::to_string(++wb.items));
  // The item remembers its part by OBID only. partFromGenItem turns that back into a part, which
  // is how an existing child can be matched to a part of the path.
  objSetAttribute(*item, "tstPart", obidOf(part).c_str());
  return 0;
}
METHOD_ENTRY(createGI)

PLTstatus modelsForDisplay(ObjectPtr part, ObjectPtr, ObjectPtr item, SetOfObjects* models,
                           SetOfObjects* positions, int* show, int visuMode, integer* mfail) {
  wb.calls.push_back("g3GetModelsForDisplay " + obidOf(part) + " " + obidOf(item));
  wb.visuMode = visuMode;
  // A part is shown when its tstShow has a value, whatever the text; tests switch it on with
  // "yes".
  string flag = nullptr;
  objGetAttribute(part, "tstShow", &flag);
  *show = flag != nullptr;
  if (*show) {
    // Model and position are added as a pair, so both sets stay equally long. The sets take the
    // new objects over.
    ulyAddObjectToSet(models, newObject("TstPart", "M-" + obidOf(part)));
    ulyAddObjectToSet(positions, newObject("TstRel", "POS-" + obidOf(part)));
  }
  *mfail = 0;
  return 0;
}
METHOD_ENTRY(modelsForDisplay)

// Links the new item below its parent in the context object, as the tree's own method does.
PLTstatus createGIRelations(ObjectPtr item, ObjectPtr, ObjectPtr, ObjectPtr parent, ObjectPtr relation,
                            ObjectPtr* newRel, SetOfObjects, SetOfObjects, ObjectPtr ctx, integer* mfail) {
  wb.calls.push_back("g3CreateGIRelations " + obidOf(item) + " below " + obidOf(parent));
  ObjectPtr link = newObject("TstLink", "");
  objSetAttribute(link, "Left", obidOf(parent).c_str());
  objSetAttribute(link, "harvoOBID", obidOf(relation).c_str());
  // The link keeps its own copy of the item: link() below disposes of its item right after the
  // same call.
  objSetObject(link, "RightMember", item);
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  // The set read from the attribute is the context's own, so adding to it is enough. Without one,
  // a set is built, stored and then disposed of, since the attribute keeps a copy.
  if (list) {
    // A copy goes into the list because the link itself is handed to the caller through newRel.
    ulyCopyObjectToSet(&list, link);
  } else {
    ulyCopyObjectToSet(&list, link);
    objSetSetOfObjects(ctx, "g2GnItDpList", list);
    ulyObjDisposeAll(&list);
  }
  *newRel = link;
  *mfail = 0;
  return 0;
}
METHOD_ENTRY(createGIRelations)

PLTstatus partFromGenItem(ObjectPtr item, ObjectPtr* part, integer* mfail) {
  // Each call builds a new part, so a match has to rest on the OBID and never on the pointer.
  string p = nullptr;
  objGetAttribute(item, "tstPart", &p);
  *part = newObject("TstPart", p ? p : "");
  *mfail = 0;
  return 0;
}
METHOD_ENTRY(partFromGenItem)

PLTstatus inflateIcons(ObjectPtr item, integer* mfail) {
  // Logged to show that icons are inflated after the item has been linked into the tree.
  wb.calls.push_back("InflateDisplayedIcons " + obidOf(item));
  *mfail = 0;
  return 0;
}
METHOD_ENTRY(inflateIcons)

PLTstatus inflatePopups(ObjectPtr item, integer* mfail) {
  wb.calls.push_back("InflateDisplayedPopups " + obidOf(item));
  *mfail = 0;
  return 0;
}
METHOD_ENTRY(inflatePopups)

const plttest::TestRow kRows[] = {
    {"TstItemg3GetWBClassFrmItm", _wbClassFrmItm},
    {"TstWBg3GlobPtrGet", _globPtrGet},
    {"TstPartg3CreateGI", _createGI},
    {"TstPartg3GetModelsForDisplay", _modelsForDisplay},
    {"TstItemg3CreateGIRelations", _createGIRelations},
    {"TstItemg3GetPartFromGenItem", _partFromGenItem},
    {"TstItemInflateDisplayedIcons", _inflateIcons},
    {"TstItemInflateDisplayedPopups", _inflatePopups},
};
// The class in front of each key is that of the receiver: items, parts and the workbench answer
// different messages.
PLTstatus lookup(char* key, methodPtr_t* entry) { return plttest::lookupIn(kRows, key, entry); }

// Fixture with an empty context and a root item. The root is not in the link list; it appears
// there only as the Left of its children.
class G7Paths : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    wb = Workbench{};
    addSchema(kSchema);
    openHome();
    registerLookup(lookup);
    // Context and root are instances of schema classes, so they can be made only after the schema
    // is added and the home is open.
    ctx_ = newObject("TstCtx", "CTX");
    root_ = newObject("TstItem", "ROOT");
  }
  void TearDown() override {
    objDispose(ctx_);
    objDispose(root_);
    ulyObjDisposeAll(&parts_);
    ulyObjDisposeAll(&rels_);
    low_set_destroy(&relOBIDs_);
    PltHomeTest::TearDown();
  }

  // A path of parts P<n>..P1 below the root: step i is part P<i+1> reached through the
  // relation R<i+1>; the last step stands directly below the root.
  void path(int steps) {
    // The three sets share their index. path(3) puts P1 and R1 at index 0 and P3 and R3 at index
    // 2, so a walk down from the root runs from the last index to the first.
    for (int i = 1; i <= steps; ++i) {
      std::string n = std::to_string(i);
      ulyAddObjectToSet(&parts_, newObject("TstPart", "P" + n));
      ulyAddObjectToSet(&rels_, newObject("TstRel", "R" + n));
      // The set of strings is made on the first step and stays null for a path without steps.
      if (!relOBIDs_) relOBIDs_ = low_set_create_str(2);
      low_set_add_str(relOBIDs_, ("R" + n).c_str());
    }
  }
  ObjectPtr part(int i) { return static_cast<ObjectPtr>(low_set_get(parts_, i)); }
  ObjectPtr rel(int i) { return static_cast<ObjectPtr>(low_set_get(rels_, i)); }

  // Puts an item for part `partOBID` below the item `parent` through relation `relOBID`.
  void link(const std::string& parent, const std::string& relOBID, const std::string& itemOBID,
            const std::string& partOBID) {
    ObjectPtr item = newObject("TstItem", itemOBID);
    objSetAttribute(item, "tstPart", partOBID.c_str());
    ObjectPtr l = newObject("TstLink", "");
    objSetAttribute(l, "Left", parent.c_str());
    objSetAttribute(l, "harvoOBID", relOBID.c_str());
    objSetObject(l, "RightMember", item);
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx_, "g2GnItDpList", &list);
    if (list) {
      // Unlike the handler, this adds the link itself, as nobody else needs it afterwards.
      ulyAddObjectToSet(&list, l);
    } else {
      ulyAddObjectToSet(&list, l);
      objSetSetOfObjects(ctx_, "g2GnItDpList", list);
      ulyObjDisposeAll(&list);
    }
    // Allowed because the link holds its own copy of the item.
    objDispose(item);
  }

  // The tree of the context object as "parent/relation -> child (part)" lines.
  std::vector<std::string> tree() {
    std::vector<std::string> out;
    SetOfObjects list = nullptr;
    // The list belongs to the context and must not be disposed of here. It is null while nothing
    // has been linked, and the loop then runs zero times.
    objGetSetOfObjects(ctx_, "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr l = static_cast<ObjectPtr>(low_set_get(list, i));
      string left = nullptr, harvo = nullptr, p = nullptr;
      ObjectPtr child = nullptr;
      objGetAttribute(l, "Left", &left);
      objGetAttribute(l, "harvoOBID", &harvo);
      objGetObject(l, "RightMember", &child);
      objGetAttribute(child, "tstPart", &p);
      out.push_back(std::string(left) + "/" + harvo + " -> " + obidOf(child) + " (" + (p ? p : "") + ")");
    }
    return out;
  }

  ObjectPtr ctx_ = nullptr, root_ = nullptr;
  SetOfObjects parts_ = nullptr, rels_ = nullptr;
  SetOfStrings relOBIDs_ = nullptr;
};

// The walk starts with R2 below ROOT, finds E2, then looks for R1 below E2 and finds E1. With both
// steps present the create flag stays null.
TEST_F(G7Paths, APathThatStandsInTheWorkbenchCreatesNothing) {
  path(2);
  link("ROOT", "R2", "E2", "P2");
  link("E2", "R1", "E1", "P1");
  string flag = nullptr;
  integer mfail = -1;
  EXPECT_EQ(g7ShowPath(relOBIDs_, parts_, rels_, ctx_, root_, &flag, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(flag, nullptr);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(wb.calls.empty()) << wb.calls.front();
  EXPECT_EQ(tree().size(), 2u);
}

// The root step exists as E3, so creation starts at P2. GI1 goes below E3 and then serves as the
// parent of GI2: each new item becomes the starting point of the next step.
TEST_F(G7Paths, MissingStepsAreCreatedEachBelowThePreviousOne) {
  path(3);
  link("ROOT", "R3", "E3", "P3");
  // Index 0 is P1, the deepest part. P2 stays without models, yet its item is created and linked
  // all the same.
  objSetAttribute(part(0), "tstShow", "yes");
  string flag = nullptr;
  integer mfail = -1;
  EXPECT_EQ(g7ShowPath(relOBIDs_, parts_, rels_, ctx_, root_, &flag, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(flag, nullptr);
  EXPECT_STREQ(flag, "+");
  EXPECT_EQ(tree(), (std::vector<std::string>{"ROOT/R3 -> E3 (P3)", "E3/R2 -> GI1 (P2)", "GI1/R1 -> GI2 (P1)"}));
  // Seven messages per missing step. The item must exist before its models are asked for, and it
  // is linked before its icons and popups are inflated.
  EXPECT_EQ(wb.calls, (std::vector<std::string>{
                          "g3GetWBClassFrmItm E3", "g3GlobPtrGet", "g3CreateGI P2",
                          "g3GetModelsForDisplay P2 GI1", "g3CreateGIRelations GI1 below E3",
                          "InflateDisplayedIcons GI1", "InflateDisplayedPopups GI1",
                          "g3GetWBClassFrmItm GI1", "g3GlobPtrGet", "g3CreateGI P1",
                          "g3GetModelsForDisplay P1 GI2", "g3CreateGIRelations GI2 below GI1",
                          "InflateDisplayedIcons GI2", "InflateDisplayedPopups GI2"}));
  EXPECT_EQ(wb.globName, "TstWB") << "the workbench object is stored under its class name";
  EXPECT_EQ(wb.visuMode, 0);
  // g7ShowPath allocated the flag, and the caller frees it.
  nlsStrFree(flag);
}

TEST_F(G7Paths, AnExistingCreateFlagIsKept) {
  path(1);
  string flag = nlsStrDup("+");
  string before = flag;
  integer mfail = -1;
  EXPECT_EQ(g7ShowPath(relOBIDs_, parts_, rels_, ctx_, root_, &flag, &mfail), 0);
  // Compares pointers and not text: a flag that is already set is neither replaced nor allocated
  // again.
  EXPECT_EQ(flag, before);
  nlsStrFree(flag);
}

// The status 77 ends up in mfail while the return value is 0. The walk begins at P2, so P1 is not
// tried and no link is left behind.
TEST_F(G7Paths, AFailingItemCreationIsHandedOnAndStopsThePath) {
  path(2);
  wb.createGIFails = 77;
  string flag = nullptr;
  integer mfail = -1;
  EXPECT_EQ(g7ShowPath(relOBIDs_, parts_, rels_, ctx_, root_, &flag, &mfail), 0);
  EXPECT_EQ(mfail, 77);
  EXPECT_EQ(wb.calls, (std::vector<std::string>{"g3GetWBClassFrmItm ROOT", "g3GlobPtrGet", "g3CreateGI P2"}));
  EXPECT_TRUE(tree().empty());
  nlsStrFree(flag);
}

// Part index 1 is shown and gets "+", part index 0 is not and keeps a null attribute. Both items
// are created directly below the root, as the function makes one step and does not look for an
// existing one.
TEST_F(G7Paths, CreateNewPathSetsTheModelsFetchedFlagFromTheShowFlag) {
  path(2);
  objSetAttribute(part(1), "tstShow", "yes");
  for (int i : {1, 0}) {
    SCOPED_TRACE(i);
    ObjectPtr item = nullptr;
    integer mfail = -1;
    ASSERT_EQ(g7CreateNewPath(rel(i), root_, &item, ctx_, part(i), &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_NE(item, nullptr);
    string fetched = nullptr;
    ASSERT_EQ(objGetAttribute(item, "g0ModelsFetched", &fetched), 0);
    if (i == 1) EXPECT_STREQ(fetched, "+");
    else EXPECT_EQ(fetched, nullptr);
    // The returned item is the caller's, apart from the copy held by the tree.
    objDispose(item);
  }
}

// Each of the first three links misses in exactly one point: part, parent or relation. The right
// one comes last, so a search that stops at the first partial match would return the wrong child.
TEST_F(G7Paths, PathExistInWBTakesOnlyAChildOfTheSoughtPart) {
  path(1);
  link("ROOT", "R1", "WRONG", "P9");  // same parent and relation, another part
  link("OTHER", "R1", "ELSE", "P1");  // same part below another parent
  link("ROOT", "R9", "RELX", "P1");   // same part through another relation
  link("ROOT", "R1", "RIGHT", "P1");
  struct Case {
    const char* curOBID;
    const char* relOBID;
    const char* found;  // null: nothing
  } cases[] = {
      {"ROOT", "R1", "RIGHT"}, {nullptr, "R1", nullptr}, {"ROOT", nullptr, nullptr},
      {"ROOT", "R7", nullptr}, {"NOBODY", "R1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.curOBID ? c.curOBID : "NULL") + " " + (c.relOBID ? c.relOBID : "NULL"));
    // The impossible pointer proves that found is cleared when nothing matches.
    ObjectPtr found = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    // The function takes a writable char*, hence the copy. A null OBID is passed on as null, since
    // a std::string cannot express it.
    std::string cur = c.curOBID ? c.curOBID : "";
    EXPECT_EQ(g7PathExistInWB(ctx_, c.curOBID ? cur.data() : nullptr, part(0), c.relOBID, &found, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    if (c.found) EXPECT_EQ(obidOf(found), c.found);
    else EXPECT_EQ(found, nullptr);
  }
}

// Here the context has no link list at all, unlike the rows above where the list exists but holds
// no match.
TEST_F(G7Paths, PathExistInWBOnAnEmptyContextFindsNothing) {
  path(1);
  ObjectPtr found = reinterpret_cast<ObjectPtr>(1);
  integer mfail = -1;
  char cur[] = "ROOT";
  EXPECT_EQ(g7PathExistInWB(ctx_, cur, part(0), "R1", &found, &mfail), 0);
  EXPECT_EQ(found, nullptr);
}

}  // namespace
