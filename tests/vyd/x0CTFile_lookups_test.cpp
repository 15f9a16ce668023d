// A CATIA file by its OBID, in the current scope and in a named database, and the models
// of a CATIA file, through their stubs on stored files.
#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::arg;

// Two hits for one OBID cannot be stored: the query's answer is given by a site row.
PLTstatus twoHits(void** a) {
  // Set and objects are left to the caller; nothing is freed here. The mfail of 0 below says the
  // query went well, so a lookup that answers 1001 does so because of the number of hits.
  SetOfObjects* found = arg<SetOfObjects*>(a, 2);
  *found = low_set_create(2);
  for (int i = 0; i < 2; ++i) {
    ObjectPtr o = nullptr;
    objNew("x0CTFile", &o);
    low_set_add(*found, o);
  }
  *arg<integer*>(a, 3) = 0;
  return 0;
}

class Lookups : public exits::ExitsTest {
 protected:
  std::string store(const char* cls, const char* desc) {
    ObjectPtr o = make(cls, {{"DataItemDesc", desc}});
    EXPECT_EQ(dbStoreObject(o), 0);
    return text(o, "OBID");
  }
  // The description of the file found, "<null>" for none, with the mfail.
  std::string found(ObjectPtr got, integer mfail) {
    // Takes over the object: the description is copied out before the dispose, and the caller must
    // not use got afterwards.
    std::string s = got ? text(got, "DataItemDesc") : "<null>";
    objDispose(got);
    return s + " " + std::to_string(mfail);
  }
  std::string byObid(const char* cls, const std::string& obid) {
    // Neither null nor a real object, so a lookup that finds nothing has to set the result to null
    // itself; found() would otherwise read through this value.
    ObjectPtr got = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    EXPECT_EQ(_x3GetPartModelViaObid(cls, 0, cls, obid.c_str(), &got, &mfail), 0);
    return found(got, mfail);
  }
  std::string byObidAndDb(const char* cls, const std::string& obid, const char* db) {
    ObjectPtr got = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    EXPECT_EQ(_x3GetModelViaObidAndDb(cls, 0, cls, obid.c_str(), db, &got, &mfail), 0);
    return found(got, mfail);
  }
};

TEST_F(Lookups, OneHitIsACopyNoHitIs1001) {
  const std::string a = store("x0CTFile", "A");
  EXPECT_EQ(byObid("x0CTFile", a), "A 0");
  EXPECT_EQ(byObid("x0CTFile", "no such"), "<null> 1001");
  // A miss is told by mfail alone: no message has reached the user.
  EXPECT_EQ(uiRecordCount(), 0);
}

TEST_F(Lookups, SeveralHitsAreNoAnswer) {
  // Two hits are answered like none, with a null object and 1001, instead of the first one being
  // picked.
  site_.replace("x0CTFileQueryWhere", twoHits);
  EXPECT_EQ(byObid("x0CTFile", "any"), "<null> 1001");
}

TEST_F(Lookups, AnEmptyOrMissingDatabaseNameLooksInTheCurrentScope) {
  const std::string a = store("x0CTFile", "A");
  EXPECT_EQ(byObidAndDb("x0CTFile", a, nullptr), "A 0");
  EXPECT_EQ(byObidAndDb("x0CTFile", a, ""), "A 0");
  EXPECT_EQ(byObidAndDb("x0CTFile", "no such", ""), "<null> 1001");
}

TEST_F(Lookups, ANamedDatabaseIsAskedByName) {
  // The object carries the name of its database in CurDbName. The same OBID is then found under
  // "far" and not under "otherDb", so the name really narrows the search and is not merely
  // accepted.
  ObjectPtr o = make("x0CTFile", {{"DataItemDesc", "FAR"}, {"CurDbName", "far"}});
  ASSERT_EQ(dbStoreObject(o), 0);
  const std::string a = text(o, "OBID");
  EXPECT_EQ(byObidAndDb("x0CTFile", a, "far"), "FAR 0");
  EXPECT_EQ(byObidAndDb("x0CTFile", a, "otherDb"), "<null> 1001");
}

TEST_F(Lookups, ACatiaFileStandsForItselfInAFreshSetEachTime) {
  ObjectPtr f = make("x0CTFile", {{"DataItemDesc", "F"}});
  SetOfObjects first = nullptr, second = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetModelsViaModRepAtClass(nullptr, 0, f, &first, &mfail), 0);
  ASSERT_EQ(_g3GetModelsViaModRepAtClass(nullptr, 0, f, &second, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(low_set_size(first), 1);
  ASSERT_EQ(low_set_size(second), 1);
  // The two sets must share neither an object with each other nor the file f. Each caller disposes
  // its set together with the objects in it, so a shared object would be freed twice and f would
  // be gone under its owner.
  EXPECT_NE(low_set_get(first, 0), low_set_get(second, 0));
  EXPECT_NE(low_set_get(first, 0), static_cast<void*>(f));
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(first, 0)), "DataItemDesc"), "F");
  ulyObjDisposeAll(&first);
  ulyObjDisposeAll(&second);
}

// The drawing class answers with lookups of its own, on the same stored objects.
TEST_F(Lookups, ADrawingIsFoundByItsClasssOwnLookups) {
  ObjectPtr far = make("x0CatDrw", {{"DataItemDesc", "FAR"}, {"CurDbName", "far"}});
  ASSERT_EQ(dbStoreObject(far), 0);
  const std::string d = store("x0CatDrw", "D"), farId = text(far, "OBID");
  struct Case {
    std::string obid;
    const char* db;
    bool withDb;
    const char* want;
  };
  // withDb chooses the stub: false asks by OBID alone, true also passes db. A null and an empty db
  // both find the drawing stored without a database name, while farId is found only when "far" is
  // named. An empty OBID is an ordinary miss with 1001.
  const Case cases[] = {{d, nullptr, false, "D 0"},          {"", nullptr, false, "<null> 1001"},
                        {"no such", nullptr, false, "<null> 1001"}, {d, nullptr, true, "D 0"},
                        {d, "", true, "D 0"},                 {farId, "far", true, "FAR 0"},
                        {farId, "otherDb", true, "<null> 1001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.obid + (c.withDb ? std::string(" db ") + (c.db ? c.db : "(null)") : ""));
    EXPECT_EQ(c.withDb ? byObidAndDb("x0CatDrw", c.obid, c.db) : byObid("x0CatDrw", c.obid), c.want);
  }
  // The row replaced is the drawing class's, not x0CTFileQueryWhere as above; this shows that the
  // drawing lookups run their own query. The lookup with an empty database name goes through the
  // same row.
  site_.replace("x0CatDrwQueryWhere", twoHits);
  EXPECT_EQ(byObid("x0CatDrw", d), "<null> 1001") << "two hits are no answer";
  EXPECT_EQ(byObidAndDb("x0CatDrw", d, ""), "<null> 1001");
}

TEST_F(Lookups, ADrawingLookupWithoutARequiredArgumentIsFatal) {
  ObjectPtr got = nullptr;
  integer mfail = -1;
  // Here the status itself is 10, whereas a lookup without a hit returns 0 and puts 1001 into
  // mfail. The first call lacks the OBID, the second the place for the result.
  EXPECT_EQ(_x3GetPartModelViaObid("x0CatDrw", 0, "x0CatDrw", nullptr, &got, &mfail), 10);
  EXPECT_EQ(_x3GetModelViaObidAndDb("x0CatDrw", 0, "x0CatDrw", "id", nullptr, nullptr, &mfail), 10);
}

}  // namespace
