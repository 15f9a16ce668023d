// Objects read ahead of their lookups: each answered as a copy while the store is as it was
// read, none once the store changed, and none after the caller dropped it.
#include "plt/preload.h"

#include <string>

#include "plt/db.h"
#include "support/plthome.h"

namespace {

class PreloadTest : public plttest::PltHomeTest {
 protected:
  ObjectPtr stored(const char* obid, const char* path) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew("x0CTMod", &o), 0);
    objSetAttribute(o, "OBID", obid);
    objSetAttribute(o, "FullPath", path);
    EXPECT_EQ(dbStoreObject(o), 0);
    return o;
  }
  static std::string pathOf(ObjectPtr o) {
    string v = nullptr;
    if (o) objGetAttribute(o, "FullPath", &v);
    return v ? v : "<none>";
  }
  // What a lookup of the OBID answers from the read-ahead: its path, or "<none>".
  static std::string preloaded(const char* obid) {
    ObjectPtr o = nullptr;
    const int found = dbPreloaded(obid, &o);
    const std::string out = found ? pathOf(o) : "<none>";
    EXPECT_EQ(found == 1, o != nullptr);
    objDispose(o);
    return out;
  }
};

TEST_F(PreloadTest, AKeptObjectAnswersUntilTheStoreChangesOrItIsDropped) {
  ObjectPtr a = stored("A1", "/v/a"), b = stored("B1", "/v/b");
  PLTstoreStamp stamp{};
  ASSERT_EQ(dbStoreStamp(&stamp), 0);
  ASSERT_EQ(dbPreloadKeep(a, &stamp), 0);
  ASSERT_EQ(dbPreloadKeep(b, &stamp), 0);
  objSetAttribute(a, "FullPath", "/v/changed in memory");
  EXPECT_EQ(preloaded("A1"), "/v/a") << "a copy was kept";
  EXPECT_EQ(preloaded("A1"), "/v/a") << "and a copy handed out";
  EXPECT_EQ(preloaded("C1"), "<none>");
  dbPreloadDrop("B1");
  EXPECT_EQ(preloaded("B1"), "<none>");

  ASSERT_EQ(dbStoreStamp(&stamp), 0);
  ASSERT_EQ(dbPreloadKeep(b, &stamp), 0);
  ObjectPtr other = stored("C1", "/v/c");  // any write, not only one of a kept object
  EXPECT_EQ(preloaded("B1"), "<none>");
  EXPECT_EQ(preloaded("A1"), "<none>") << "every kept object goes with the first stale one";
  EXPECT_EQ(dbPreloadKeep(nullptr, &stamp), PLT_ERR_ARG);
  EXPECT_EQ(dbPreloadKeep(a, nullptr), PLT_ERR_ARG);
  objDispose(a);
  objDispose(b);
  objDispose(other);
}

TEST_F(PreloadTest, AnObjectReadBeforeAFrameWasUndoneIsReadAgain) {
  int frame = 0;
  ASSERT_EQ(dbBeginFrame(&frame), 0);
  ObjectPtr a = stored("A1", "/v/a");
  PLTstoreStamp stamp{};
  ASSERT_EQ(dbStoreStamp(&stamp), 0);
  ASSERT_EQ(dbPreloadKeep(a, &stamp), 0);
  EXPECT_EQ(preloaded("A1"), "/v/a");
  ASSERT_EQ(dbClearFrame(frame), 0);
  EXPECT_EQ(preloaded("A1"), "<none>");
  objDispose(a);
}

}  // namespace
