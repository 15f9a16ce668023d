// The dialogs of the stored DMU volumes through the dialog driver: a refused box keeps
// the create or update dialog open for a corrected answer, the box moves between the
// stored millimetres and the shown inches, and the query dialog selects stored volumes.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "vyd/vydutil/x7DMUFnc.h"

namespace {

using Strings = std::vector<std::string>;

const char* const kBox[] = {"x0CatiaBndBoxMinX", "x0CatiaBndBoxMaxX", "x0CatiaBndBoxMinY",
                            "x0CatiaBndBoxMaxY", "x0CatiaBndBoxMinZ", "x0CatiaBndBoxMaxZ"};

class DmuVolumes : public exits::ExitsTest {
 protected:
  // The answer that types the box (min x, max x, min y, max y, min z, max z).
  static std::string typed(const Strings& box, const std::string& more = "") {
    std::string a = "OKButton" + more;
    for (int i = 0; i < 6; ++i) a += std::string("\n") + kBox[i] + "=" + box[size_t(i)];
    return a;
  }
  static Strings boxOf(ObjectPtr o) {
    Strings out;
    for (const char* a : kBox) out.push_back(text(o, a) == "<none>" ? "" : text(o, a));
    return out;
  }
  // The dialog opened on the origin and answered; its mfail.
  integer run(const char* cls, ObjectPtr dialog, ObjectPtr origin, SetOfObjects* found = nullptr) {
    SetOfStrings extraStr = nullptr;
    SetOfObjects extraObj = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_SetDialogDefaultsAtClass(nullptr, 0, dialog, "x0DmuVol", origin, &extraStr, &extraObj, &mfail), 0);
    EXPECT_EQ(mfail, 0) << cls;
    EXPECT_EQ(_InteractWithUserAtClass(nullptr, 0, dialog, "x0DmuVol", origin, &extraStr, &extraObj, &mfail), 0);
    low_set_destroy(&extraStr);
    if (found) *found = extraObj;
    else ulyObjDisposeAll(&extraObj);
    return mfail;
  }
  ObjectPtr stored(const std::string& obid) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(dbLoadObject(obid.c_str(), &o), 0);
    owned_.push_back(o);
    return o;
  }
  std::string storeVolume(const char* name, const Strings& box) {
    ObjectPtr v = make("x0DmuVol", {{"PartNumber", "4711"}, {"DocumentName", name}});
    for (int i = 0; i < 6; ++i) objSetAttribute(v, kBox[i], box[size_t(i)].c_str());
    EXPECT_EQ(dbStoreObject(v), 0);
    return text(v, "OBID");
  }
};

TEST_F(DmuVolumes, ARefusedBoxKeepsTheCreateDialogOpen) {
  ASSERT_EQ(uiQueueAnswer("x1DmVCre", typed({"0", "1", "5", "2", "9", "1"}, "\nDocumentName=V1").c_str()), 0);
  ASSERT_EQ(uiQueueAnswer("x1DmVCre", typed({"0", "1", "2", "5", "1", "9"}, "\nDocumentName=V1").c_str()), 0);
  ObjectPtr volume = make("x0DmuVol", {{"PartNumber", "4711"}});
  ObjectPtr dialog = make("x1DmVCre", {});
  EXPECT_EQ(run("x1DmVCre", dialog, volume), 0);
  ASSERT_EQ(shownTexts().size(), 1u);  // the y axis only; z is not read
  EXPECT_EQ(shownTexts()[0].id, "32Neighbour190");
  EXPECT_EQ(shownTexts()[0].inserts, "MINVAL=5\nMAXVAL=2");
  ASSERT_NE(text(volume, "OBID"), "");
  EXPECT_EQ(boxOf(stored(text(volume, "OBID"))), (Strings{"0", "1", "2", "5", "1", "9"}));
}

TEST_F(DmuVolumes, TheBoxCheckReadsEachAxisAsANumber) {
  const struct {
    Strings box;
    integer mfail;
    std::string inserts;
  } cases[] = {
      {{"10", "10", "0", "1", "0", "1"}, 1001, "MINVAL=10\nMAXVAL=10"},
      {{"x", "5", "0", "1", "0", "1"}, 0, ""},
      {{"0", "1", "0", "1", "", "1"}, 0, ""},
      {{"0", "1", "0", "1", "2", ""}, 1001, "MINVAL=2\nMAXVAL="},
  };
  for (const auto& c : cases) {
    ObjectPtr d = make("x1DmVCre", {});
    for (int i = 0; i < 6; ++i)
      if (!c.box[size_t(i)].empty()) objSetAttribute(d, kBox[i], c.box[size_t(i)].c_str());
    const size_t before = shownTexts().size();
    int mfail = -1;
    EXPECT_EQ(x7CheckBBox(d, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail) << c.inserts;
    EXPECT_EQ(shownTexts().size() - before, c.mfail ? 1u : 0u);
    if (c.mfail) {
      EXPECT_EQ(shownTexts().back().inserts, c.inserts);
    }
  }
}

class DmuVolumesInInches : public DmuVolumes {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    config_ = "VYD_SHOW_BB_INCHES=YES\n";
    DmuVolumes::SetUp();
  }
};

TEST_F(DmuVolumesInInches, ACreatedBoxIsStoredInMillimetres) {
  ASSERT_EQ(uiQueueAnswer("x1DmVCre", typed({"1", "2", "0", "1", "0.0000004", "1"}).c_str()), 0);
  ObjectPtr volume = make("x0DmuVol", {{"PartNumber", "4711"}, {"DocumentName", "V1"}});
  EXPECT_EQ(run("x1DmVCre", make("x1DmVCre", {}), volume), 0);
  EXPECT_EQ(boxOf(stored(text(volume, "OBID"))),
            (Strings{"25.400000", "50.800000", "0.000000", "25.400000", "0.000010", "25.400000"}));
}

// The display dialog shows the stored box in inches (and is closed); the update dialog
// shows the same and, confirmed unchanged, stores the millimetres back.
TEST_F(DmuVolumesInInches, TheStoredBoxIsShownInInches) {
  const std::string obid = storeVolume("V1", {"100", "200", "0", "25.4", "0", "1"});
  const Strings inches{"3.937008", "7.874016", "0.000000", "1.000000", "0.000000", "0.039370"};
  ObjectPtr shown = make("x1DmVGet", {});
  EXPECT_EQ(run("x1DmVGet", shown, stored(obid)), 1176);
  EXPECT_EQ(boxOf(shown), inches);

  ObjectPtr update = make("x1DmVUpd", {});
  ASSERT_EQ(uiQueueAnswer("x1DmVUpd", "OKButton"), 0);
  ObjectPtr volume = stored(obid);
  EXPECT_EQ(run("x1DmVUpd", update, volume), 0);
  EXPECT_EQ(boxOf(stored(obid)),
            (Strings{"100.000003", "200.000006", "0.000000", "25.400000", "0.000000", "0.999998"}));
}

// The query takes the filled bounds in millimetres and accepts any order.
TEST_F(DmuVolumesInInches, TheQueryDialogSelectsTheStoredVolumes) {
  const std::string a = storeVolume("A", {"25.400000", "1", "0", "1", "0", "1"});
  storeVolume("B", {"25.4", "1", "0", "1", "0", "1"});
  ASSERT_EQ(uiQueueAnswer("x1DmVQry", "OKButton\nPartNumber=4711\nx0CatiaBndBoxMinX=1\nx0CatiaBndBoxMaxX=0.5"), 0);
  ObjectPtr dialog = make("x1DmVQry", {});
  SetOfObjects found = nullptr;
  EXPECT_EQ(run("x1DmVQry", dialog, nullptr, &found), 0);
  EXPECT_EQ(boxOf(dialog), (Strings{"25.400000", "12.700000", "", "", "", ""}));
  ASSERT_EQ(low_set_size(found), 0) << "the maximum 12.7 matches neither";
  ulyObjDisposeAll(&found);

  ASSERT_EQ(uiQueueAnswer("x1DmVQry", "OKButton\nPartNumber=4711\nx0CatiaBndBoxMinX=1"), 0);
  EXPECT_EQ(run("x1DmVQry", make("x1DmVQry", {}), nullptr, &found), 0);
  ASSERT_EQ(low_set_size(found), 1);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(found, 0)), "OBID"), a);
  ulyObjDisposeAll(&found);
}

}  // namespace
