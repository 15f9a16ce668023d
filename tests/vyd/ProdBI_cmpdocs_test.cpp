// The component and product documents of a document class through their stubs: the names
// made from a part number, the component document created silently or by the user (and
// none handed out when that fails), and a document tied to its data file over the
// relation class that the stored workbench object's class names.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"
#include "wbstate_fixture.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace cttest;

// The hooks are plain functions and cannot reach the fixture, so they log here. The list outlives
// a test, which is why SetUp clears it.
V& seen() {
  static V s;
  return s;
}
// Hook arguments arrive as an array of slots: here slot 0 is the document and slot 1 points to
// mfail. The name logged is read from the document itself, so the line also proves that the name
// was set before the hook ran.
PLTstatus postSeen(void** a) {
  seen().push_back("post " + CtFileTest::text(arg<ObjectPtr>(a, 0), "DocumentName"));
  *arg<integer*>(a, 1) = 0;
  return 0;
}
// A site's dialog hook that completes the description from the name it is given.
PLTstatus siteDialogHook(void** a) {
  seen().push_back(std::string("hook ") + arg<PLTconstString>(a, 0) + " " +
                   CtFileTest::text(arg<ObjectPtr>(a, 2), "DocumentName"));
  // The temporary string lives until the end of the full expression, so the pointer stays valid
  // for the call. With the number 4711 the description becomes "for 4711".
  objSetAttribute(arg<ObjectPtr>(a, 2), "DocumentDescription", (std::string("for ") + arg<PLTconstString>(a, 1)).c_str());
  *arg<integer*>(a, 3) = 0;
  return 0;
}
// Refuses through mfail while the status stays 0, as the tests check the two apart. The object
// slot is nulled, so no stale pointer is left for the caller to take for a document.
PLTstatus refuseCreate(void** a) {
  *arg<ObjectPtr*>(a, 2) = nullptr;
  *arg<integer*>(a, 3) = 1001;
  return 0;
}
// The same refusal for a relation, whose longer argument list puts the object in slot 4 and mfail
// in slot 5.
PLTstatus refuseRelation(void** a) {
  *arg<ObjectPtr*>(a, 4) = nullptr;
  *arg<integer*>(a, 5) = 1001;
  return 0;
}

class CmpDocs : public CtFileTest {
 protected:
  CmpDocs() {
    // Two hosts whose values differ only in case. The constructor runs before SetUp, so the text
    // is in place when the base fixture sets itself up.
    config_ = "[host on]\nVYD_CREATE_DOC_INTERACTIVE=ON\n[host lower]\nVYD_CREATE_DOC_INTERACTIVE=on\n";
  }
  void SetUp() override {
    CtFileTest::SetUp();
    // A workbench class under x0WkBnch whose two constants name different relation classes, both
    // under Attach. The relation test stores an object of this class, and the class of the
    // relation it gets back shows which constant was used.
    addSchema(
        "class x9WkBnch x0WkBnch dynamic\n"
        "class x9CmpRel Attach persistent\nclass x9PrdRel Attach persistent\n"
        "const x9WkBnch x4CmpDocDataRelClassC \"x9CmpRel\"\nconst x9WkBnch g4PrdDocDataRelC \"x9PrdRel\"\n");
    reopen();
    // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs on half
    // a fixture.
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    seen().clear();
    site_.replace("ProdBIx3CreateCmpDocPost", &postSeen);
    part_ = store("Part", {{"PartNumber", "4711"}});
    doc_ = store("ProdBI", {{"DocumentName", "D-1"}});
    file_ = store("x0CatPrt", {{"RelativePath", "a/b.CATPart"}});
  }
  void TearDown() override {
    // Takes back the host a test has chosen, so that the choice does not carry over to the next
    // one.
    cfgSetHostName(nullptr);
    CtFileTest::TearDown();
  }
  // What one creation gave. Both numbers start at -1, so a result the call does not write cannot
  // pass for the expected 0.
  struct Created {
    PLTstatus st = -1;
    integer mfail = -1;
    std::string name, description;
    bool isStored = false;
  };
  Created create() {
    Created c;
    // If a refused creation left this pointer alone, the branch below would read a document out of
    // a Created. An empty name in the failure tests therefore shows that null was written.
    ObjectPtr doc = reinterpret_cast<ObjectPtr>(&c);  // must be overwritten
    c.st = _x3CreateCmpDoc("ProdBI", 0, "ProdBI", "4711", part_, &doc, &c.mfail);
    if (doc) {
      c.name = text(doc, "DocumentName");
      c.description = text(doc, "DocumentDescription");
      // Reads the name back from the database by OBID. A document that exists in memory only does
      // not match.
      c.isStored = storedText(text(doc, "OBID"), "DocumentName") == c.name;
      // The caller disposes of the document handed out; the strings above are already held by
      // value.
      objDispose(doc);
    }
    return c;
  }
  ObjectPtr part_ = nullptr, doc_ = nullptr, file_ = nullptr;
};

TEST_F(CmpDocs, TheDocumentNamesComeFromThePartNumber) {
  // An empty number is not refused: the component name is then empty and the product name is the
  // bare prefix "VYD".
  struct Case {
    const char* number;
    const char* component;
    const char* product;
  } cases[] = {{"4711", "4711", "VYD4711"}, {"", "", "VYD"}};
  for (const Case& c : cases) {
    string cmp = nullptr, prd = nullptr;
    integer m1 = -1, m2 = -1;
    ASSERT_EQ(_x3GetCmpDocName("ProdBI", 0, "ProdBI", c.number, &cmp, &m1), 0);
    ASSERT_EQ(_x3GetPrdDocName("x0PrdDoc", 0, "x0PrdDoc", c.number, &prd, &m2), 0);
    EXPECT_EQ(m1 + m2, 0);
    EXPECT_STREQ(cmp, c.component);
    EXPECT_STREQ(prd, c.product);
    // Both names are handed out as strings that the caller frees.
    nlsStrFree(cmp);
    nlsStrFree(prd);
  }
}

TEST_F(CmpDocs, WithoutTheExactKeyTheDocumentIsCreatedSilentlyAndTheSiteHookCompletesIt) {
  // "none" has no section in the configuration and "lower" has the value in small letters; both
  // must take the silent way.
  for (const char* host : {"none", "lower"}) {  // "on" is not "ON"
    seen().clear();
    ASSERT_EQ(cfgSetHostName(host), 0);
    // The document of the first round stays stored, so the count is 0 before the first round and 1
    // before the second. Comparing with before + 1 keeps the check valid for both.
    const int before = stored("ProdBI", "DocumentName", "4711");
    site_.replace("ProdBIx3SetCmpDocDlgAttr", &siteDialogHook);
    Created c = create();
    EXPECT_EQ(c.st, 0) << host;
    EXPECT_EQ(c.mfail, 0) << host;
    EXPECT_EQ(c.name, "4711");
    EXPECT_EQ(c.description, "for 4711") << "the dialog the hook completed creates the document";
    EXPECT_TRUE(c.isStored);
    EXPECT_EQ(stored("ProdBI", "DocumentName", "4711"), before + 1);
    // The order matters: the dialog hook runs before the creation and already sees the name 4711,
    // the post hook runs once the document is made.
    EXPECT_EQ(seen(), (V{"hook ProdBI 4711", "post 4711"})) << host;
  }
  EXPECT_TRUE(shown().empty()) << "nothing is shown";
}

TEST_F(CmpDocs, TheUserCreatesTheDocumentWithTheExactKeyOrCreatesNone) {
  ASSERT_EQ(cfgSetHostName("on"), 0);
  // One answer serves one dialog. The second creation below finds the queue empty, which counts as
  // closing the dialog.
  ASSERT_EQ(uiQueueAnswer("ProdBINew", "OKButton\nDocumentDescription=by hand"), 0);
  Created c = create();
  EXPECT_EQ(c.mfail, 0);
  EXPECT_EQ(c.name, "4711") << "the dialog came preset with the name";
  EXPECT_EQ(c.description, "by hand");
  EXPECT_TRUE(c.isStored);
  EXPECT_EQ(seen(), V{"post 4711"});

  seen().clear();
  c = create();  // no answer queued: the user closes the dialog
  EXPECT_EQ(c.st, 0);
  EXPECT_EQ(c.mfail, 1176);
  EXPECT_EQ(c.name, "") << "no document is handed out";
  // The one document is that of the first creation, so the cancelled one added nothing.
  EXPECT_EQ(stored("ProdBI", "DocumentName", "4711"), 1);
  EXPECT_TRUE(seen().empty()) << "no post hook for a cancelled creation";
}

// No host is chosen here, so creation goes the silent way and meets the replaced create method.
// Its 1001 must come through unchanged, and the post hook must not run.
TEST_F(CmpDocs, AFailedSilentCreationHandsOutNoDocument) {
  site_.replace("ProdBICreateObject", &refuseCreate);
  Created c = create();
  EXPECT_EQ(c.st, 0);
  EXPECT_EQ(c.mfail, 1001);
  EXPECT_EQ(c.name, "");
  EXPECT_TRUE(seen().empty());
}

TEST_F(CmpDocs, ADocumentIsTiedToItsDataOverTheWorkbenchClasssRelation) {
  // Without a stored workbench object there is no class to take the relation from. The call then
  // fails with 1001, stores nothing and shows nothing.
  integer mfail = -1;
  ASSERT_EQ(_x3AddCmpDataAtClass(nullptr, 0, doc_, file_, &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "no workbench object stored";
  EXPECT_EQ(stored("Attach", "Left", text(doc_, "OBID")), 0);
  EXPECT_TRUE(shown().empty());

  ObjectPtr wb = make("x9WkBnch", {{"OBID", "WB"}});
  // The key is x0WkBnch but the object is an x9WkBnch, so the relation found below follows from
  // the object's class and not from the key.
  ASSERT_EQ(wbstate::putStored("x0WkBnch", wb), 0);
  // Neither object has a name or a path, to see what the message does without its parameters.
  ObjectPtr bare = store("x0PrdDoc", {});
  ObjectPtr pathless = store("x0CatPrd", {});
  ASSERT_EQ(_x3AddCmpDataAtClass(nullptr, 0, doc_, file_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(_x3AddPrdDataAtClass(nullptr, 0, bare, pathless, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(stored("x9CmpRel", "Left", text(doc_, "OBID")), 1);
  EXPECT_EQ(stored("x9CmpRel", "Right", text(file_, "OBID")), 1);
  EXPECT_EQ(stored("x9PrdRel", "Left", text(bare, "OBID")), 1);
  EXPECT_EQ(stored("x9PrdRel", "Right", text(pathless, "OBID")), 1);
  // The first message carries document and file name as parameters; the second, for the bare pair,
  // is the number alone and has no empty parameters.
  EXPECT_EQ(shown(), (V{"23x0PrdDoc001 DOCNAME=D-1\nFILENAME=a/b.CATPart", "23x0PrdDoc001"}));

  site_.replace("x9CmpRelCreateRelation2", &refuseRelation);
  ASSERT_EQ(_x3AddCmpDataAtClass(nullptr, 0, doc_, file_, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  // The two messages are those of the successful calls above.
  EXPECT_EQ(shown().size(), 2u) << "a refused relation is not told";
}

}  // namespace
