// Updating an object in memory: its update hook runs and answers, nothing is stored.
#include <string>

#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/plthome.h"

namespace {

const char* kSchema = "class tDyn PltRoot dynamic\nattr tDyn name string max 8\n";

int preCalls = 0;
integer preMfail = 0;
// a[1] holds the address of the caller's integer pointer, so two dereferences reach the variable
// that takes the hook's answer; the returned status stays 0 whatever that answer is.
PLTstatus doUpdatePre(void** a) {
  ++preCalls;
  *static_cast<integer*>(*static_cast<integer**>(a[1])) = preMfail;
  return 0;
}
const plttest::TestRow kRows[] = {{"tDynDoUpdatePre", doUpdatePre}};
PLTstatus rows(char* key, methodPtr_t* e) { return plttest::lookupIn(kRows, key, e); }

class UpdateDynamic : public plttest::PltHomeTest {
 protected:
  // The schema has to be added before the home opens, so SetUp opens it itself.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema(kSchema);
    openHome();
    registerLookup(rows);
    preCalls = 0;
    preMfail = 0;
  }
};

TEST_F(UpdateDynamic, TheHookRunsAndNothingIsStored) {
  struct Case {
    // With 1001 the update still returns 0 and the value arrives through mfail alone.
    integer hookMfail;
  } cases[] = {{0}, {1001}};
  for (const Case& k : cases) {
    preCalls = 0;
    preMfail = k.hookMfail;
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew("tDyn", &o), 0);
    // The load below looks for this same OBID.
    objSetAttribute(o, "OBID", "D1");
    // Neither case answers -1, so a result left unwritten fails the comparison.
    integer mfail = -1;
    EXPECT_EQ(_UpdateDbObjectAtClass(nullptr, 0, o, &mfail), 0);
    EXPECT_EQ(mfail, k.hookMfail) << "the hook's answer is the update's";
    EXPECT_EQ(preCalls, 1);
    ObjectPtr loaded = nullptr;
    EXPECT_EQ(dbLoadObject("D1", &loaded), PLT_ERR_NOTFOUND) << "nothing stored";
    objDispose(loaded);
    objDispose(o);
  }
}

}  // namespace
