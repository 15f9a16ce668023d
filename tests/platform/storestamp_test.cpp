// The store's stamp: it holds while nothing is written and moves with every write, frame
// and undo, so that a copy kept from the store is known stale.
#include "plt/storestamp.h"

#include <string>

#include "plt/db.h"
#include "support/plthome.h"

namespace {

class StoreStampTest : public plttest::PltHomeTest {
 protected:
  PLTstoreStamp now() {
    PLTstoreStamp s{};
    EXPECT_EQ(dbStoreStamp(&s), 0);
    return s;
  }
  std::string store(const char* path, const char* obid = nullptr) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew("x0CTMod", &o), 0);
    if (obid) objSetAttribute(o, "OBID", obid);
    objSetAttribute(o, "FullPath", path);
    EXPECT_EQ(dbStoreObject(o), 0);
    string id = nullptr;
    objGetAttribute(o, "OBID", &id);
    std::string out = id ? id : "";
    objDispose(o);
    return out;
  }
};

TEST_F(StoreStampTest, ReadsKeepItAndEveryChangeMovesIt) {
  const std::string id = store("/v/a");
  PLTstoreStamp a = now();
  ObjectPtr o = nullptr;
  ASSERT_EQ(dbLoadObject(id.c_str(), &o), 0);
  objDispose(o);
  PLTstoreStamp b = now();
  EXPECT_EQ(dbSameStoreStamp(&a, &b), 1) << "a read changes nothing";

  store("/v/b", id.c_str());
  b = now();
  EXPECT_EQ(dbSameStoreStamp(&a, &b), 0) << "an update";

  a = now();
  int frame = 0;
  ASSERT_EQ(dbBeginFrame(&frame), 0);
  b = now();
  EXPECT_EQ(dbSameStoreStamp(&a, &b), 0) << "a frame opened";

  store("/v/c", id.c_str());
  a = now();
  ASSERT_EQ(dbClearFrame(frame), 0);
  b = now();
  EXPECT_EQ(dbSameStoreStamp(&a, &b), 0) << "a frame undone rolls the update back";

  // Undone and opened again: the same number of frames open, and no row counted.
  a = now();
  ASSERT_EQ(dbBeginFrame(&frame), 0);
  store("/v/d", id.c_str());
  const PLTstoreStamp inFrame = now();
  ASSERT_EQ(dbClearFrame(frame), 0);
  ASSERT_EQ(dbBeginFrame(&frame), 0);
  b = now();
  EXPECT_EQ(dbSameStoreStamp(&inFrame, &b), 0) << "undone and opened again";
  ASSERT_EQ(dbEndFrame(frame), 0);
  EXPECT_EQ(dbDeleteObject(id.c_str()), 0);
  b = now();
  EXPECT_EQ(dbSameStoreStamp(&a, &b), 0) << "a delete";
}

TEST_F(StoreStampTest, NoHomeHasNoStamp) {
  const PLTstoreStamp a = now();
  closeHome();
  PLTstoreStamp none{};
  EXPECT_EQ(dbStoreStamp(&none), PLT_ERR_NOTFOUND);
  EXPECT_EQ(dbSameStoreStamp(&a, &none), 0);
  EXPECT_EQ(dbSameStoreStamp(&none, &none), 0);
  openHome();
}

}  // namespace
