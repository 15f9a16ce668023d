// The get-info dialogs filled as the platform opens them: the model's box in inches when
// the inch display is on (an empty bound left as it was), and the administrative data of
// the model a representation stands for.
#include <string>
#include <vector>

#include "exits_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// The order matters: the model values and the expected texts below are matched to these names by
// index.
const char* const kBox[] = {"x0CatiaBndBoxMinX", "x0CatiaBndBoxMaxX", "x0CatiaBndBoxMinY",
                            "x0CatiaBndBoxMaxY", "x0CatiaBndBoxMinZ", "x0CatiaBndBoxMaxZ"};

class GetInfo : public exits::ExitsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    // Filled before the base SetUp runs, so the setting is already there when the base prepares
    // the session. A null parameter leaves the option out altogether.
    if (GetParam()) config_ = std::string("VYD_SHOW_BB_INCHES=") + GetParam() + "\n";
    exits::ExitsTest::SetUp();
  }
  integer fill(ObjectPtr dialog, ObjectPtr origin) {
    SetOfStrings extraStr = nullptr;
    SetOfObjects extraObj = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_SetDialogDefaultsAtClass(nullptr, 0, dialog, nullptr, origin, &extraStr, &extraObj, &mfail), 0);
    return mfail;
  }
};

TEST_P(GetInfo, TheModelsBoxIsShownInTheConfiguredUnit) {
  // Only the exact text YES switches the inch display on; yes and ON behave like an unset option.
  const bool inches = GetParam() && std::string(GetParam()) == "YES";
  // Divided by 25.4, 100 gives 3.937008, -25.4 gives -1.000000 and 1 gives 0.039370. The empty
  // last value is never set on the origin, so that field of the dialog keeps its earlier text.
  const Strings model{"100", "-25.4", "0", "1", "2", ""};
  const Strings shown = inches ? Strings{"3.937008", "-1.000000", "0.000000", "0.039370", "0.078740", "as filled"}
                               : Strings{"as filled", "as filled", "as filled", "as filled", "as filled", "as filled"};
  ObjectPtr origin = make("x0CatCgr", {});
  for (int i = 0; i < 6; ++i)
    if (!model[size_t(i)].empty()) objSetAttribute(origin, kBox[i], model[size_t(i)].c_str());
  for (const char* cls : {"x1CMGetI", "x1C5GetI"}) {
    ObjectPtr dialog = make(cls, {});
    // Marks every field beforehand, so a field the call did not write can be told from one it
    // wrote. Without the inch display all six must keep this text.
    for (const char* a : kBox) objSetAttribute(dialog, a, "as filled");
    EXPECT_EQ(fill(dialog, origin), 0) << cls;
    Strings got;
    for (const char* a : kBox) got.push_back(text(dialog, a));
    EXPECT_EQ(got, shown) << cls;
    // Both dialog classes are filled from this one origin, so a conversion written back to it
    // would make the second class convert twice.
    EXPECT_EQ(text(origin, "x0CatiaBndBoxMinX"), "100") << "the origin is left as it is";
  }
}

INSTANTIATE_TEST_SUITE_P(InchDisplay, GetInfo, ::testing::Values("YES", "yes", "ON", nullptr));

class RepresentationInfo : public exits::ExitsTest {};

TEST_F(RepresentationInfo, TheRepresentedModelsDataIsShown) {
  // Some values appear under another name in the dialog: LastUpdate as DateUpdated, CreationDate
  // as DateCreated, CurDbName as DatabaseName and OwnerDirName as CheckOutOwner. The model has no
  // LifeCycleState, so the inherited one must be cleared rather than kept.
  ObjectPtr model = make("x0CatCgr", {{"Creator", "anna"}, {"OwnerName", "bert"}, {"LastUpdate", "2026-12-01"},
                                      {"CreationDate", "2026-11-01"}, {"CurDbName", "db2"},
                                      {"OwnerDirName", "carl"}, {"CheckedOut", "+"}});
  // The representation has a LastUpdate of its own, which must not reach the dialog; the date
  // comes from the model linked through g0ModRepOrig.
  ObjectPtr rep = make("x0GeoRep", {{"LastUpdate", "item's own"}});
  ASSERT_EQ(objSetObject(rep, "g0ModRepOrig", model), 0);
  ObjectPtr dialog = make("x1MRGetI", {{"LifeCycleState", "inherited"}});
  SetOfStrings extraStr = nullptr;
  SetOfObjects extraObj = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_SetDialogDefaultsAtClass(nullptr, 0, dialog, nullptr, rep, &extraStr, &extraObj, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  Strings got;
  for (const char* a : {"Creator", "OwnerName", "DateUpdated", "DateCreated", "DatabaseName", "LifeCycleState",
                        "CheckOutOwner", "CheckedOut"})
    got.push_back(text(dialog, a));
  EXPECT_EQ(got, (Strings{"anna", "bert", "2026-12-01", "2026-11-01", "db2", "<none>", "carl", "+"}));

  // Without a represented model the dialog stays as the inherited step filled it.
  ObjectPtr bare = make("x1MRGetI", {{"Creator", "inherited"}});
  ASSERT_EQ(_SetDialogDefaultsAtClass(nullptr, 0, bare, nullptr, make("x0GeoRep", {}), &extraStr, &extraObj, &mfail),
            0);
  EXPECT_EQ(text(bare, "Creator"), "inherited");
  // A missing origin is accepted as well and ends without a failure.
  ASSERT_EQ(_SetDialogDefaultsAtClass(nullptr, 0, make("x1CIGetI", {}), nullptr, nullptr, &extraStr, &extraObj, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
}

}  // namespace
