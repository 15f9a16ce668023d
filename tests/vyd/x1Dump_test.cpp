// The diagnostic dumps as the user sees them in the dialog x1Dump: a stored object as the
// store holds it (refreshed first), and the workbench's root item and context object.
#include <string>

#include "exits_fixture.h"
#include "plt/uiasked.h"

namespace {

class Dumps : public exits::ExitsTest {
 protected:
  void SetUp() override {
    exits::ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
  }
  // The x0Dump field of the last dialog asked.
  static std::string lastDump() {
    string text = nullptr;
    uiDialogsAsked(&text);
    const std::string all = text ? text : "";
    nlsStrFree(text);
    const size_t at = all.rfind("x1Dump\nx0Dump=");
    return at == std::string::npos ? "" : all.substr(at + 14);
  }
};

TEST_F(Dumps, AStoredObjectIsDumpedAsStored) {
  ObjectPtr model = make("x0CatCgr", {{"DisplayedName", "first"}});
  ASSERT_EQ(dbStoreObject(model), 0);
  ObjectPtr other = nullptr;
  ASSERT_EQ(dbLoadObject(text(model, "OBID").c_str(), &other), 0);
  ASSERT_EQ(objSetAttribute(other, "DisplayedName", "changed"), 0);
  ASSERT_EQ(dbStoreObject(other), 0);
  objDispose(other);
  integer mfail = -1;
  EXPECT_EQ(_x3DumpAtClass(nullptr, 0, model, &mfail), 0);
  EXPECT_EQ(mfail, 1176);  // the user closes the dump
  const std::string dump = lastDump();
  EXPECT_EQ(dump.rfind("Object of class x0CatCgr\n", 0), 0u) << dump;
  EXPECT_NE(dump.find("  DisplayedName = changed\n"), std::string::npos) << dump;
}

TEST_F(Dumps, TheWorkbenchStateShowsTheRootItemFirst) {
  integer mfail = -1;
  EXPECT_EQ(_x3DumpCtx("g0DwbMob", 0, "g0DwbMob", &mfail), 0);
  EXPECT_EQ(mfail, 1176);
  const std::string dump = lastDump();
  const size_t ctx = dump.find("\nObject of class ");
  ASSERT_NE(ctx, std::string::npos) << dump;
  EXPECT_EQ(dump.rfind("Object of class x0CTRtIt\n", 0), 0u) << dump;
  EXPECT_EQ(dump.find("Object of class ", ctx + 1), ctx + 1) << "then the context object";
}

}  // namespace
