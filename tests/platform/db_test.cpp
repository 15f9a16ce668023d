// The home store: objects by OBID, polymorphic queries, frames that nest and roll back, and
// a store that fails half-way leaving the object as it was.
#include <set>
#include <string>

#include "platform/src/internal.h"
#include "support/plthome.h"

namespace {

// These tests drive the home store through object, query and frame calls, and judge the result by
// reading it back from the store. DbTest's helpers form the path most tests take: store() makes an
// object and keeps only its OBID, stored() asks whether that OBID can still be loaded, and query()
// turns a result set into one comparable line. Frames are opened and then ended or cleared around
// such stores to show which work survives. StoreLimit, further down, opens its home with an extra
// class and makes a store fail by lowering SQLite's length limit.
class DbTest : public plttest::PltHomeTest {
 protected:
  // Stores a new object of `cls` with FullPath `path` and answers its OBID.
  std::string store(const char* cls, const char* path) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    // A null `path` leaves FullPath unset, which gives the queries an object that no path value or
    // pattern may hit.
    if (path) {
      EXPECT_EQ(objSetAttribute(o, "FullPath", path), 0);
    }
    EXPECT_EQ(dbStoreObject(o), 0);
    string obid = nullptr;
    objGetAttribute(o, "OBID", &obid);
    // The OBID is copied before objDispose, because the string that objGetAttribute hands out is
    // not freed here and may not outlive the object.
    std::string id = obid ? obid : "";
    objDispose(o);
    return id;
  }
  bool stored(const std::string& obid) {
    ObjectPtr o = nullptr;
    PLTstatus st = dbLoadObject(obid.c_str(), &o);
    objDispose(o);
    return st == 0;
  }
  // Paths of a query's hits, in order; "null" for a null set.
  std::string query(const char* cls, int like, const char* value) {
    // With `like` 0 the value must match exactly; with 1 it is a pattern in which * stands for any
    // text. Each hit adds "class:path", so two hits read "x0CTMod:/v/b x0CTFile:/v/b", and a
    // changed order fails the comparison as well as a missing hit.
    SetOfObjects hits = nullptr;
    EXPECT_EQ(dbQueryAttr(cls, "FullPath", like, value, &hits), 0);
    // A query without hits has to give a null set. An empty but non-null set would come out as "",
    // so the two cannot be confused.
    if (!hits) return "null";
    std::string out;
    for (int i = 0; i < low_set_size(hits); ++i) {
      string p = nullptr, c = nullptr;
      objGetAttribute(static_cast<ObjectPtr>(low_set_get(hits, i)), "FullPath", &p);
      objGetClass(static_cast<ObjectPtr>(low_set_get(hits, i)), &c);
      out += std::string(i ? " " : "") + c + ":" + p;
    }
    ulyObjDisposeAll(&hits);
    return out;
  }
};

TEST_F(DbTest, ObjectsRoundTripWithUniqueObids) {
  std::set<std::string> ids;
  // All five objects have the same class and path, so a set of five OBIDs shows that the OBID does
  // not depend on the content.
  for (int i = 0; i < 5; ++i) ids.insert(store("x0CTMod", "/v/a"));
  EXPECT_EQ(ids.size(), 5u);
  const std::string id = *ids.begin();
  ObjectPtr o = nullptr;
  ASSERT_EQ(dbLoadObject(id.c_str(), &o), 0);
  string v = nullptr;
  objGetClass(o, &v);
  EXPECT_STREQ(v, "x0CTMod");
  objGetAttribute(o, "FullPath", &v);
  EXPECT_STREQ(v, "/v/a");
  // Setting null unsets the attribute. The store that follows must also drop the value written
  // earlier, or the next load would bring "/v/a" back.
  ASSERT_EQ(objSetAttribute(o, "FullPath", nullptr), 0);
  ASSERT_EQ(dbStoreObject(o), 0);  // an update under the same OBID
  objDispose(o);
  // Loading into a fresh object makes the check read what the store holds and not what the changed
  // object still has in memory.
  ASSERT_EQ(dbLoadObject(id.c_str(), &o), 0);
  objGetAttribute(o, "FullPath", &v);
  EXPECT_EQ(v, nullptr);
  objDispose(o);
  EXPECT_EQ(dbDeleteObject(id.c_str()), 0);
  EXPECT_FALSE(stored(id));
  // Deleting the same OBID twice is told apart: the first call answers 0, the second finds
  // nothing.
  EXPECT_EQ(dbDeleteObject(id.c_str()), PLT_ERR_NOTFOUND);
}

TEST_F(DbTest, AHomeOpenedAgainStoresAndDeletesThroughItsNewConnection) {
  // One store runs before the home is closed, so the first connection has already been used. The
  // store, query and deletes after openHome() must then work on the second one, and `before` must
  // have outlived the close.
  const std::string before = store("x0CTMod", "/v/before");
  closeHome();
  openHome();
  EXPECT_TRUE(stored(before));
  const std::string after = store("x0CTMod", "/v/after");
  EXPECT_EQ(query("x0CTMod", 0, "/v/after"), "x0CTMod:/v/after");
  EXPECT_EQ(dbDeleteObject(before.c_str()), 0);
  EXPECT_FALSE(stored(before));
  EXPECT_TRUE(stored(after));
}

TEST_F(DbTest, OnlyPersistentClassesAreStored) {
  ObjectPtr wb = nullptr;
  // The class is known and an object of it can be made in memory; it is the store that refuses it,
  // with an argument error.
  ASSERT_EQ(objNew("x0WkBnch", &wb), 0);
  EXPECT_EQ(dbStoreObject(wb), PLT_ERR_ARG);
  objDispose(wb);
}

// The expected hits show the class line: x0CTMod lies below x0CTFile, that below g0GenMod, and
// that below g0GenBin. A query on a class covers the classes under it but not those above, so
// x0CTFile finds the x0CTMod object while x0CTMod does not find the g0GenMod object at "/v/a".
TEST_F(DbTest, QueriesCoverSubclassesInCreationOrder) {
  store("x0CTMod", "/v/b");
  store("g0GenMod", "/v/a");
  store("x0CTFile", "/v/b");
  store("g0GenBin", "/v/b");
  store("x0CTFile", nullptr);
  store("x0CTFile", "/V/B");
  EXPECT_EQ(query("g0GenMod", 0, "/v/b"), "x0CTMod:/v/b x0CTFile:/v/b");
  EXPECT_EQ(query("x0CTFile", 0, "/v/b"), "x0CTMod:/v/b x0CTFile:/v/b");
  // Of the six objects, four match. The one with no path has nothing to compare and "/V/B" differs
  // in case. The hits come in the order of the store calls, not sorted by path or grouped by
  // class.
  EXPECT_EQ(query("g0GenBin", 1, "/v/*"), "x0CTMod:/v/b g0GenMod:/v/a x0CTFile:/v/b g0GenBin:/v/b");
  EXPECT_EQ(query("x0CTFile", 1, "*B"), "x0CTFile:/V/B");  // LIKE is case-sensitive too
  EXPECT_EQ(query("x0CTFile", 0, "/v/%"), "null");            // SQL wildcards are plain text
  EXPECT_EQ(query("x0CTMod", 0, "/v/a"), "null");
  SetOfObjects hits = nullptr;
  // An unknown attribute or class is an error, unlike a valid query without hits, which answers 0
  // and a null set.
  EXPECT_EQ(dbQueryAttr("g0GenMod", "NoSuchAttr", 0, "x", &hits), PLT_ERR_NOTFOUND);
  EXPECT_EQ(dbQueryAttr("NoSuchClass", "FullPath", 0, "x", &hits), PLT_ERR_NOTFOUND);
}

TEST_F(DbTest, WritesOutsideFramesCommitAtOnce) {
  const std::string id = store("g0GenBin", "/v/a");
  int frame = 0;
  // This frame is deliberately neither ended nor cleared, so that closing the home finds it open.
  ASSERT_EQ(dbBeginFrame(&frame), 0);
  const std::string open = store("g0GenBin", "/v/b");
  // Closing the home drops whatever was not committed: the open frame's work only.
  reopen();
  EXPECT_TRUE(stored(id));
  EXPECT_FALSE(stored(open));
  EXPECT_EQ(dbOpenFrames(), 0);
}

TEST_F(DbTest, FramesNestAndClearingAnOuterFrameUndoesTheInner) {
  // Each row says how the two frames are closed and which of the two objects must then remain. In
  // "end inner, clear outer" the inner frame has ended properly, yet its object goes too, because
  // ending a nested frame only hands its work to the frame around it.
  struct Case {
    const char* name;
    bool endInner, clearOuter;
    bool outerKept, innerKept;
  } cases[] = {
      {"end both", true, false, true, true},
      {"end inner, clear outer", true, true, false, false},
      {"clear outer with inner open", false, true, false, false},
      {"end outer with inner open", false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int outer = 0, inner = 0;
    ASSERT_EQ(dbBeginFrame(&outer), 0);
    const std::string a = store("g0GenBin", "/outer");
    ASSERT_EQ(dbBeginFrame(&inner), 0);
    EXPECT_NE(inner, outer);
    const std::string b = store("g0GenBin", "/inner");
    if (c.endInner) {
      ASSERT_EQ(dbEndFrame(inner), 0);
    }
    // When the inner frame is still open here, closing the outer one closes it as well. That is
    // why no frame may be left in any row, and why `inner` is refused below even where it was
    // never ended itself.
    ASSERT_EQ(c.clearOuter ? dbClearFrame(outer) : dbEndFrame(outer), 0);
    EXPECT_EQ(dbOpenFrames(), 0);
    EXPECT_EQ(stored(a), c.outerKept);
    EXPECT_EQ(stored(b), c.innerKept);
    EXPECT_EQ(dbEndFrame(inner), PLT_ERR_ARG);  // no longer open
  }
}

// The opposite case: clearing the inner frame takes back only what was stored since it began, so
// "/outer" stays and is kept when the outer frame ends.
TEST_F(DbTest, ClearingAnInnerFrameKeepsTheOuterWork) {
  int outer = 0, inner = 0;
  ASSERT_EQ(dbBeginFrame(&outer), 0);
  const std::string a = store("g0GenBin", "/outer");
  ASSERT_EQ(dbBeginFrame(&inner), 0);
  const std::string b = store("g0GenBin", "/inner");
  ASSERT_EQ(dbClearFrame(inner), 0);
  ASSERT_EQ(dbEndFrame(outer), 0);
  EXPECT_TRUE(stored(a));
  EXPECT_FALSE(stored(b));
  EXPECT_EQ(dbClearFrame(0), 0);  // a null frame does nothing
}

// A value longer than the store takes: with the store's length limit lowered for the
// test, the attribute row of a long text fails after the object row was written.
class StoreLimit : public plttest::PltHomeTest {
 protected:
  // The home stays closed during the base set-up, so that the extra class can be added to the
  // schema before openHome().
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    addSchema("class tsNote PltRoot persistent\nattr tsNote Text string\nattr tsNote Title string\n");
    openHome();
  }
  // Lowers the longest value the store takes to `length`, answering the former limit.
  static int limit(int length) { return sqlite3_limit(plt::home()->db, SQLITE_LIMIT_LENGTH, length); }
  static std::string text(const std::string& obid, const char* attr) {
    ObjectPtr o = nullptr;
    // The two markers keep apart an object that is not in the store and one that is there without
    // a value for `attr`.
    if (dbLoadObject(obid.c_str(), &o)) return "<not stored>";
    string v = nullptr;
    objGetAttribute(o, attr, &v);
    std::string out = v ? v : "<unset>";
    objDispose(o);
    return out;
  }
};

TEST_F(StoreLimit, AStoreThatFailsHalfWayLeavesTheObjectAsItWasInAndOutsideFrames) {
  struct Case {
    const char* name;
    bool inFrame, storedBefore;
  } cases[] = {
      {"new object in a frame", true, false},
      {"stored object in a frame", true, true},
      {"new object outside frames", false, false},
      {"stored object outside frames", false, true},
  };
  // The text is twice as long as the limit of 100000 set below, while the titles stay far under
  // it, so Text is the value that cannot be written.
  const std::string big(200000, 'x');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int frame = 0;
    if (c.inFrame) {
      ASSERT_EQ(dbBeginFrame(&frame), 0);
    }
    ObjectPtr earlier = nullptr, o = nullptr;
    ASSERT_EQ(objNew("tsNote", &earlier), 0);
    objSetAttribute(earlier, "Title", "earlier work");
    ASSERT_EQ(dbStoreObject(earlier), 0);
    ASSERT_EQ(objNew("tsNote", &o), 0);
    objSetAttribute(o, "Title", "before");
    if (c.storedBefore) {
      ASSERT_EQ(dbStoreObject(o), 0);
    }
    // Title changes together with Text, so a store that kept its first part and lost the rest
    // would show up as "after" instead of "before".
    objSetAttribute(o, "Title", "after");
    objSetAttribute(o, "Text", big.c_str());
    const int former = limit(100000);
    // This is an EXPECT on purpose: an ASSERT would leave the test at once, with the connection's
    // limit still lowered.
    EXPECT_NE(dbStoreObject(o), 0);
    limit(former);
    string obid = nullptr, first = nullptr;
    // The OBID is read from the object after the failed store. It must be set even for an object
    // that never reached the store, since text() builds a std::string from it.
    objGetAttribute(o, "OBID", &obid);
    objGetAttribute(earlier, "OBID", &first);
    if (c.inFrame) {
      // Ending the frame must still succeed: the failed store takes back its own writes and
      // neither closes nor clears the frame around it.
      ASSERT_EQ(dbEndFrame(frame), 0);
    }
    EXPECT_EQ(text(obid, "Title"), c.storedBefore ? "before" : "<not stored>");
    EXPECT_EQ(text(obid, "Text"), c.storedBefore ? "<unset>" : "<not stored>");
    EXPECT_EQ(text(first, "Title"), "earlier work") << "the frame's earlier work stays";
    // The failed store left nothing behind that a query could find.
    SetOfObjects hits = nullptr;
    // No object in any row ever gets a stored Text, so the pattern * must find none, even with the
    // objects of earlier rows still in the store.
    EXPECT_EQ(dbQueryAttr("tsNote", "Text", 1, "*", &hits), 0);
    EXPECT_EQ(hits, nullptr);
    ulyObjDisposeAll(&hits);
    objDispose(o);
    objDispose(earlier);
  }
}

}  // namespace
