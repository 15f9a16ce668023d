// The CATIA file class basics through their stubs: the ".model" checks, scope, inflations,
// the file as its own component, and opening a file into the CATIA workbench (launched
// when it is missing, emptied when it shows something) on the pending request.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "wbstate_fixture.h"
#include "platform/msg/pltmess.h"

namespace {

using namespace cttest;

class CtFile : public CtFileTest {};

TEST_F(CtFile, AModelPathHoldsDotModelAnywhereExactly) {
  struct Case {
    const char* path;
    integer ok;
  } cases[] = {{"part.model", 1}, {"PART.MODEL", 0}, {"bak/part.model.bak", 1}, {"part.CATPart", 0}, {"", 0},
               {nullptr, 0}};
  // The null row leaves the attribute unset, which is answered like an empty path. A path that is
  // no model is a plain answer in ok, so mfail stays 0 in every row.
  for (const Case& c : cases) {
    ObjectPtr f = make("x0CTMod");
    if (c.path) objSetAttribute(f, "RelativePath", c.path);
    integer ok = -1, mfail = -1;
    EXPECT_EQ(_g3CheckExtensionAtClass(nullptr, 0, f, &ok, &mfail), 0);
    EXPECT_EQ(ok, c.ok) << (c.path ? c.path : "unset");
    EXPECT_EQ(mfail, 0);
  }
}

TEST_F(CtFile, ModelNamesEndInTheirFirstDotModel) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"part", "part.model"},
               {"part.model", "part.model"},
               {"part.model.bak", "part.model.bak.model"},
               {"a.model.model", "a.model.model.model"},
               {"", ".model"}};
  // A name is kept only if its first ".model" is also its end; otherwise ".model" is appended. In
  // "a.model.model" the first one is followed by more text, so a third is added, although the name
  // already ends the right way.
  ObjectPtr f = make("x0CTMod");
  for (const Case& c : cases) {
    string out = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3CheckModelNameExtAtClass(nullptr, 0, f, c.in, &out, &mfail), 0);
    EXPECT_STREQ(out, c.out);
    EXPECT_EQ(mfail, 0);
    // The name comes back as a string of the caller's own, also when it is unchanged, and is freed
    // in each round.
    nlsStrFree(out);
  }
}

TEST_F(CtFile, AFileIsInScopeItsOwnComponentAndNamedByItsObidAndDescription) {
  ObjectPtr f = store("x0CT4Fle", {{"RelativePath", "a.model"}, {"DataItemDesc", ""}});
  const std::string obid = text(f, "OBID");
  integer in = -1, mfail = -1;
  EXPECT_EQ(_g3CheckIfItemInScopeAtClass(nullptr, 0, f, &in, &mfail), 0);
  EXPECT_EQ(in, 1);
  EXPECT_EQ(_x3InflateExMapNameAtClass(nullptr, 0, f, &mfail), 0);
  // For this stored file the exchange map name is the OBID, in contrast to a file registered where
  // it lies, which gets its bare file name.
  EXPECT_EQ(text(f, "x0ExMapName"), obid);
  EXPECT_EQ(_InflateModelnameAtClass(nullptr, 0, f, &mfail), 0);
  EXPECT_EQ(text(f, "x0DescInCatia"), "");
  SetOfStrings comps = nullptr;
  EXPECT_EQ(_x3FindModCompsAtClass(nullptr, 0, f, &comps, &mfail), 0);
  ASSERT_EQ(low_set_size(comps), 1);
  EXPECT_EQ(low_set_get_str(comps, 0), obid);
  low_set_destroy(&comps);
  SetOfObjects split = nullptr;
  EXPECT_EQ(_x3GetSplitComponentsAtClass(nullptr, 0, f, &split, &mfail), 0);
  ASSERT_EQ(low_set_size(split), 1);
  // The set is disposed below together with its objects, so it must not hold f itself, which the
  // test still owns.
  EXPECT_NE(low_set_get(split, 0), f) << "a copy";
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(split, 0)), "OBID"), obid);
  ulyObjDisposeAll(&split);
}

// Opening: what the launch, the drop and the transfer were asked, in order.
V& seen() {
  // The replacement rows are plain functions that receive only the argument array, so they can
  // reach the test's record just through static state. It outlives a single test, which is why
  // Open clears it in SetUp.
  static V s;
  return s;
}
integer& launchFails() {
  static integer f = 0;
  return f;
}
// Notes the call first and then reports the chosen code, so a failed launch appears in seen() as
// well.
PLTstatus launch(void** a) {
  seen().push_back("g3LaunchWbnch");
  *arg<integer*>(a, 1) = launchFails();
  return 0;
}
PLTstatus allToCatia(void** a) {
  seen().push_back("x3AllToCatia");
  *arg<integer*>(a, 1) = 0;
  return 0;
}

class Open : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    seen().clear();
    launchFails() = 0;
    site_.replace("g0GenWBg3LaunchWbnch", &launch);
    site_.replace("x0WkBnchx3AllToCatia", &allToCatia);
    ObjectPtr wb = make("x0WkBnch", {{"OBID", "WB"}});
    // The workbench is stored and then made the open one, so by default opening a file needs no
    // launch; the tests change this state where they want another.
    ASSERT_EQ(wbstate::putStored("x0WkBnch", wb), 0);
    workbenchWithObject(wb);
    putVar("g0Comm", "g0CommStatus", "ASSEMBLY_READ");
    file_ = store("x0CT4Fle", {{"RelativePath", "a.model"}, {"DataItemDesc", "A"}});
  }
  ObjectPtr file_ = nullptr;
};

TEST_F(Open, AFileReplacesWhatTheWorkbenchShowedAndGoesToCatia) {
  // The former content is an item hanging below ROOT, with the item itself set as the relation's
  // RightMember. After the opening, member(0) must be null, so the old relation was removed before
  // the new file was transferred.
  ObjectPtr old = make("x0CTItem", {{"OBID", "OLD"}});
  ObjectPtr rel = make("x2CTItDp", {{"OBID", "E1"}, {"Left", "ROOT"}});
  objSetObject(rel, "RightMember", old);
  ASSERT_EQ(wbstate::storeRelations({rel}), 0);
  integer mfail = -1;
  ASSERT_EQ(_OpenAtClass(nullptr, 0, file_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(seen(), V{"x3AllToCatia"}) << "the workbench was open: no launch";
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "+");
  wbstate::Shown shown;
  EXPECT_EQ(shown.member(0), nullptr) << "the former content is gone";
  EXPECT_NE(browserCalls().find("x0CTItem 1 "), std::string::npos) << browserCalls();
}

TEST_F(Open, AMissingWorkbenchIsLaunchedAndAFailedLaunchTouchesNothing) {
  // With this value in g0CatWBId the opening finds no workbench and has to launch one.
  putVar("x0WBInfo", "g0CatWBId", wbWindow_.c_str());
  launchFails() = 1001;
  integer mfail = -1;
  EXPECT_EQ(_OpenAtClass(nullptr, 0, file_, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(seen(), V{"g3LaunchWbnch"});
  EXPECT_EQ(shown(), V{"23x0CTFile005"});
  // The variable stays unset because the opening ends at the failed launch; in the successful case
  // above it is "+".
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "<none>");

  // Only the launch result changes, the workbench still counts as absent. The second attempt
  // launches again and transfers afterwards, and the comparison holds the two calls to that order.
  seen().clear();
  launchFails() = 0;
  EXPECT_EQ(_OpenAtClass(nullptr, 0, file_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(seen(), (V{"g3LaunchWbnch", "x3AllToCatia"}));
}

TEST_F(Open, AUserWhoMayNotViewTheFileIsToldSo) {
  // The rule is put on x0CTFile while the opened file is an x0CT4Fle; the refusal shows that it
  // counts for this file too.
  ASSERT_EQ(pltAddAccessRule(user_.c_str(), "x0CTFile", "View"), 0);
  integer mfail = -1;
  EXPECT_EQ(_OpenAtClass(nullptr, 0, file_, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shown(), V{"23x0CTFile013"});
  // The right to view is checked ahead of everything else: nothing was launched and nothing sent
  // to CATIA.
  EXPECT_TRUE(seen().empty());
}

}  // namespace
