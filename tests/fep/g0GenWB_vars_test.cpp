// Workbench variables, named objects and the context object through the stubs and the
// routing: the home store behind them, the process cache in front of it, removal markers,
// a reopened home, and the per-session entries of the cache.
#include "tests/fep/wbfixture.h"

#include "fep/feputil/g7Funcs.h"

namespace {

using wbtest::WbTest;

// Drives the workbench's stored state through the stubs and checks what a read returns, which
// class the home store holds under a name, and how many entries the process cache has. Writes
// reach both the home store and the cache; reads try the cache first and then the home store. A
// delete empties the whole cache and leaves a removal marker, so two tests delete an unrelated
// name just to force the next read down to the home store. Objects handed out are the caller's own
// and are disposed by the tests.
TEST_F(WbTest, AVariableNeverWrittenReadsAsNone) {
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "<none>");
  integer mfail = -1;
  // This write brings the g0Comm object into being with only the host set, so the second read
  // misses an attribute where the first missed the whole object.
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", "g0LstnrHost", "cadhost", &mfail), 0);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "<none>") << "an attribute never set on an existing object";
}

TEST_F(WbTest, WritingOneVariableKeepsTheOthersOfItsObject) {
  integer mfail = -1;
  // Written through x0WkBnch and read through var: the class that receives the call does not
  // separate the variables, the object name does.
  ASSERT_EQ(_g3GlobVarPut("x0WkBnch", 0, "x0WkBnch", "g0Comm", "g0LstnrHost", "cadhost", &mfail), 0);
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", "g0LstnrPort", "4711", &mfail), 0);
  EXPECT_EQ(var("g0Comm", "g0LstnrHost"), "cadhost");
  EXPECT_EQ(var("g0Comm", "g0LstnrPort"), "4711");
  // A null value clears this one attribute; the object and its port stay.
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", "g0LstnrHost", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(var("g0Comm", "g0LstnrHost"), "<none>");
  EXPECT_EQ(var("g0Comm", "g0LstnrPort"), "4711");
  EXPECT_EQ(storedClass("g0CommObj"), "g0Comm") << "kept under the object name followed by Obj";
}

TEST_F(WbTest, AnObjectNameThatIsNoClassStoresNothing) {
  // Starts at 0, unlike elsewhere, because a nonzero value is expected and has to come from the
  // call.
  integer mfail = 0;
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "noSuchClass", "g0CommStatus", "X", &mfail), 0);
  EXPECT_NE(mfail, 0) << "ConstructItem's failure is handed on";
  EXPECT_EQ(storedClass("noSuchClassObj"), "<none>");
}

TEST_F(WbTest, ReadsHandOutPrivateCopies) {
  ObjectPtr item = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetRootItem("g0GenWB", 0, "g0GenWB", &item, &mfail), 0);
  ObjectPtr a = nullptr, b = nullptr;
  ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "WbRootItem", &a, &mfail), 0);
  ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "WbRootItem", &b, &mfail), 0);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // Changes only the copy in a. The next read still gives "+", and "-" appears only after a has
  // been put back under the name.
  objSetAttribute(a, "g0ModelsFetched", "-");
  ObjectPtr c = nullptr;
  ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "WbRootItem", &c, &mfail), 0);
  EXPECT_EQ(attr(c, "g0ModelsFetched"), "+") << "a change not stored back is not seen";
  ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "WbRootItem", a, &mfail), 0);
  ObjectPtr d = nullptr;
  ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "WbRootItem", &d, &mfail), 0);
  EXPECT_EQ(attr(d, "g0ModelsFetched"), "-");
  for (ObjectPtr o : {item, a, b, c, d}) objDispose(o);
}

TEST_F(WbTest, ADeletedNameReadsAsNoneAndHoldsARemovalMarker) {
  integer mfail = -1;
  ObjectPtr item = nullptr, got = nullptr;
  ASSERT_EQ(_g3GetTempItem("g0GenWB", 0, "g0GenWB", &item, &mfail), 0);
  ASSERT_EQ(_g3GlobPtrDel("g0GenWB", 0, "g0GenWB", "TmpItem", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "TmpItem", &got, &mfail), 0);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(storedClass("TmpItem"), "g0RmvdOb");
  // Deleting a name that was never stored succeeds too and leaves the same marker.
  ASSERT_EQ(_g3GlobPtrDel("g0GenWB", 0, "g0GenWB", "neverStored", &mfail), 0);
  EXPECT_EQ(storedClass("neverStored"), "g0RmvdOb");
  // Deleted, then asked for again: a new one is made.
  objDispose(item);
  item = nullptr;
  // The marker counts as absence, so the getter makes a fresh item instead of handing out the
  // marker object.
  ASSERT_EQ(_g3GetTempItem("g0GenWB", 0, "g0GenWB", &item, &mfail), 0);
  EXPECT_EQ(attr(item, "OBID"), "TMPROOT");
  objDispose(item);
}

TEST_F(WbTest, TheCacheAnswersUntilAnyDeleteEmptiesIt) {
  integer mfail = -1;
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", "g0CommStatus", "ASSEMBLY_READ", &mfail), 0);
  // Another writer of the home store (the product writes the context object directly):
  ObjectPtr other = nullptr;
  ASSERT_EQ(objNew("g0Comm", &other), 0);
  objSetAttribute(other, "g0CommStatus", "DOCUMENT_READ");
  // Goes straight to the home store past the cache, so the two now disagree: DOCUMENT_READ at
  // home, ASSEMBLY_READ in the cache.
  ASSERT_EQ(uiSetMethodObjectAtHome("g0CommObj", other), 0);
  objDispose(other);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "ASSEMBLY_READ") << "answered from the cache";
  // The name does not matter; any delete drops all entries. One entry is left, the marker for
  // "unrelated", and the following read of g0Comm makes it two.
  ASSERT_EQ(_g3GlobPtrDel("g0GenWB", 0, "g0GenWB", "unrelated", &mfail), 0);
  EXPECT_EQ(cacheSize(wbtest::libraryCache()), 1) << "a new cache that holds only the marker";
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "DOCUMENT_READ") << "read from the home store";
  EXPECT_EQ(cacheSize(wbtest::libraryCache()), 2) << "the home-store hit is cached again";
}

TEST_F(WbTest, EachDeleteReleasesTheCacheItEmptied) {
  integer mfail = -1;
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", "g0CommStatus", "ASSEMBLY_READ", &mfail), 0);
  // Counted after the first write, when the library's cache already exists; counted earlier, the
  // number could differ by that cache.
  const int registered = ulyCacheCount();
  for (const char* name : {"TmpItem", "WbRootItem", "unrelated"})
    ASSERT_EQ(_g3GlobPtrDel("g0GenWB", 0, "g0GenWB", name, &mfail), 0) << name;
  EXPECT_EQ(ulyCacheCount(), registered) << "the marker's new cache takes the place of the one released";
  // Three deletes, yet one entry: each starts a new cache, which holds just its own marker.
  EXPECT_EQ(cacheSize(wbtest::libraryCache()), 1);
}

TEST_F(WbTest, AStoreAfterACachedReadIsReadBack) {
  integer mfail = -1;
  // This read comes first on purpose, so that a remembered absence would show up if it hid the
  // write that follows.
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "<none>");
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", "g0CommStatus", "UNDEFINED", &mfail), 0);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", "g0CommStatus", "ASSEMBLY_READ", &mfail), 0);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "ASSEMBLY_READ") << "the entry added last answers";
}

TEST_F(WbTest, TheHomeStoreOutlivesTheServerProcess) {
  integer mfail = -1;
  ObjectPtr ctx = nullptr;
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0WBInfo", "g0CatWBId", "W42", &mfail), 0);
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  ObjectPtr rel = nullptr;
  ASSERT_EQ(objNew("x0CTRtIt", &rel), 0);
  objSetAttribute(rel, "OBID", "REL1");
  SetOfObjects list = nullptr;
  ulyAddObjectToSet(&list, rel);
  ASSERT_EQ(objSetSetOfObjects(ctx, "g2GnItDpList", list), 0);
  // The list can go before the context is stored, since the context keeps what was set on it.
  objDisposeAll(list);
  ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
  objDispose(ctx);

  reopen();  // a new server process: the cache's entries went with the old one
  EXPECT_EQ(var("g0WBInfo", "g0CatWBId"), "W42");
  ctx = nullptr;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  SetOfObjects back = nullptr;
  ASSERT_EQ(objGetSetOfObjects(ctx, "g2GnItDpList", &back), 0);
  // An ASSERT, because the next line takes element 0 and needs it to exist.
  ASSERT_EQ(low_set_size(back), 1);
  EXPECT_EQ(attr(static_cast<ObjectPtr>(low_set_get(back, 0)), "OBID"), "REL1");
  objDispose(ctx);
}

TEST_F(WbTest, OneUsersWorkbenchStateNeverReachesAnother) {
  integer mfail = -1;
  ASSERT_EQ(smSetSession("anna", "hostA", "sA"), 0);
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", "g0CommStatus", "ASSEMBLY_READ", &mfail), 0);
  ObjectPtr ctxA = nullptr;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctxA, &mfail), 0);
  objSetAttribute(ctxA, "DisplayedName", "anna's tree");
  ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctxA, &mfail), 0);
  objDispose(ctxA);

  // Both users work in one process and share its cache, so the entries have to be kept apart by
  // session, not only the home stores.
  ASSERT_EQ(smSetSession("bert", "hostB", "sB"), 0);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "<none>");
  ObjectPtr ctxB = nullptr;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctxB, &mfail), 0);
  EXPECT_EQ(attr(ctxB, "DisplayedName"), "<none>") << "the cache key CTXOBJ is per session";
  objDispose(ctxB);
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", "g0CommStatus", "DOCUMENT_READ", &mfail), 0);

  // Only the session id is given; it is enough to get back to anna's variables and context.
  ASSERT_EQ(smSetSession(nullptr, nullptr, "sA"), 0);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "ASSEMBLY_READ");
  ctxA = nullptr;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctxA, &mfail), 0);
  EXPECT_EQ(attr(ctxA, "DisplayedName"), "anna's tree");
  objDispose(ctxA);
}

TEST_F(WbTest, TheFirstRestoreMakesAnEmptyContextAndLaterOnesComeFromTheCache) {
  integer mfail = -1;
  ObjectPtr ctx = nullptr;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(attr(ctx, "Class"), "g0DwbMob");
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  EXPECT_EQ(low_set_size(list), 0);
  // Restoring also stores: the new context is at home before anyone calls _g3StoreCtx.
  EXPECT_EQ(storedClass("g0DwbMob"), "g0DwbMob");
  objDispose(ctx);
  // Stored with one class name, restored with another: the cache entry answers.
  ASSERT_EQ(objNew("g0DwbMob", &ctx), 0);
  objSetAttribute(ctx, "DisplayedName", "stored");
  ASSERT_EQ(_g3StoreCtx("x0WkBnch", 0, "x0WkBnch", ctx, &mfail), 0);
  objDispose(ctx);
  ctx = nullptr;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  EXPECT_EQ(attr(ctx, "DisplayedName"), "stored");
  objDispose(ctx);
}

TEST_F(WbTest, ARemovedOrWrongContextIsReplacedByANewOne) {
  integer mfail = -1;
  ObjectPtr ctx = nullptr, wrong = nullptr;
  ASSERT_EQ(objNew("g0DwbMob", &ctx), 0);
  objSetAttribute(ctx, "DisplayedName", "old");
  ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
  objDispose(ctx);
  // Leaves a marker under the context's name, which the restore must not return as a context.
  ASSERT_EQ(_g3GlobPtrDel("g0GenWB", 0, "g0GenWB", "g0DwbMob", &mfail), 0);
  ctx = nullptr;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  EXPECT_EQ(attr(ctx, "DisplayedName"), "<none>");
  EXPECT_EQ(storedClass("g0DwbMob"), "g0DwbMob");
  objDispose(ctx);

  ASSERT_EQ(objNew("x0CTRtIt", &wrong), 0);
  // Puts an object of another class under the context's name, behind the cache's back.
  ASSERT_EQ(uiSetMethodObjectAtHome("g0DwbMob", wrong), 0);
  objDispose(wrong);
  // Needed because the earlier restore left a good context in the cache; it would answer, and the
  // wrong object at home would never be read.
  ASSERT_EQ(_g3GlobPtrDel("g0GenWB", 0, "g0GenWB", "unrelated", &mfail), 0);
  ctx = nullptr;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  EXPECT_EQ(attr(ctx, "Class"), "g0DwbMob");
  // The replacement is written home as well, over the object of the wrong class.
  EXPECT_EQ(storedClass("g0DwbMob"), "g0DwbMob");
  objDispose(ctx);
}

TEST_F(WbTest, TheRootItemIsMadeOnceAndThenReadBack) {
  integer mfail = -1;
  ObjectPtr first = nullptr, second = nullptr;
  ASSERT_EQ(_g3GetRootItem("g0GenWB", 0, "g0GenWB", &first, &mfail), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(attr(first, "Class"), "x0CTRtIt");
  EXPECT_EQ(attr(first, "OBID"), "ROOT");
  EXPECT_EQ(attr(first, "g0ModelsFetched"), "+");
  // The second call must not show this name, as it was never put back.
  objSetAttribute(first, "DisplayedName", "mine");  // the caller's own item
  ASSERT_EQ(_g3GetRootItem("x0WkBnch", 0, "x0WkBnch", &second, &mfail), 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(attr(second, "OBID"), "ROOT");
  EXPECT_EQ(attr(second, "DisplayedName"), "<none>");
  objDispose(first);
  objDispose(second);
}

// The shipped schema holds what the item tree keeps in the session's preferences and what
// marks a black-box file.
TEST_F(WbTest, TheShippedSchemaKeepsTheExpansionDepthTheFilterAndTheBlackBoxMark) {
  ObjectPtr depth = nullptr;
  ASSERT_EQ(objNew("SavExpP", &depth), 0);
  ASSERT_EQ(objSetAttribute(depth, "OmfSesObjExpLevel", "3"), 0);
  integer mfail = -1;
  // The depth is saved as a session preference, which is where _g3GetExpandLevel is expected to
  // find the 3.
  ASSERT_EQ(_SetPrefInSesObj("PdmSessn", 0, "SavExpP", "OmfSesWin", depth, &mfail), 0);
  objDispose(depth);
  integer level = -1;
  EXPECT_EQ(_g3GetExpandLevel("g0GenWB", 0, "g0GenWB", &level, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(level, 3) << "the user's depth, not the default";

  ObjectPtr filter = nullptr;
  ASSERT_EQ(objNew("x0FltPrf", &filter), 0);
  // The status is the check itself: the shipped schema has to accept this attribute on x0FltPrf.
  EXPECT_EQ(objSetAttribute(filter, "x1CustomFilter", "Status=released"), 0);
  objDispose(filter);

  for (const char* cls : {"g0GenMod", "x0CTMod", "g0GenCnt"}) {
    ObjectPtr file = nullptr;
    ASSERT_EQ(objNew(cls, &file), 0);
    ASSERT_EQ(objSetAttribute(file, "g0ContainedByBlackBox", "BB1"), 0) << cls;
    // Starts at -1, so neither a yes (1) nor a no can be read from a variable the call left
    // untouched.
    int contained = -1;
    EXPECT_EQ(g7IsContainedByBlackBox(file, &contained, &mfail), 0) << cls;
    EXPECT_EQ(contained, 1) << cls;
    objDispose(file);
  }
}

}  // namespace
