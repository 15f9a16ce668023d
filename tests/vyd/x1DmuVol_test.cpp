// The volume search dialog: the DMU files of the location it lists (only those holding
// every selected object), the stored volumes of the chosen file's part it offers, and its
// validation of a volume name or a typed box, converted from inches when configured.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dmu_fixture.h"

namespace {

using dmu::Strings;

class DmuVolDialog : public dmu::DmuTest {
 protected:
  // Set in the constructor so that it is in place before SetUp runs. Derived fixtures append their
  // own line with += in their constructors, which run after this one, so the settings add up.
  DmuVolDialog() { config_ = "VYD_DMU_VAULT_LOC=v1\n"; }
  void SetUp() override {
    dmu::DmuTest::SetUp();
    // The fourth field between semicolons is the one compared with a selected object's OBID. These
    // files cover it followed by more text, empty, ending the line, followed by a bare semicolon,
    // and absent from a line that is too short.
    put("4711_B.dmu", {"{0};a;x;OBJ-A;rest", "{1};p;x;;product line", "{2};b;x;OBJ-B"});
    put("4712_A.dmu", {"{0};c;x;OBJ-C", "{1};a;x;OBJ-A;", "short;line"});
    // This file and the next two must never be listed: only names ending in exactly .dmu count, so
    // the upper-case .DMU is left out although its content would match OBJ-A.
    put("4711_B.rpt", {"protocol"});
    put("4711_B.DMU", {"{0};a;x;OBJ-A"});
    put("readme", {"text"});
  }
  // Writing a name again replaces the file, which lets a test swap one of the files made in SetUp
  // for its own. Each line gets a newline, which counts towards the file's size.
  void put(const std::string& name, const Strings& lines) {
    std::ofstream out(dir_ + "/hosts/ux/data/dmu/" + name);
    for (const std::string& l : lines) out << l << "\n";
  }
  ObjectPtr withObid(const char* obid) {
    ObjectPtr o = make("x0DmuVol", {});
    objSetAttribute(o, "OBID", obid);
    return o;
  }
  ObjectPtr dialog(std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
    return make("x1DmuVol", attrs);
  }
  Strings fileList(ObjectPtr d) {
    SetOfStrings l = nullptr;
    objListGetList(d, "x0FileList", &l);
    return strings(l);
  }
  // The call itself has to return 0 even when the input is refused; the verdict is in mfail, which
  // starts at -1 so that a call that never sets it shows up.
  integer validate(ObjectPtr d) {
    SetOfStrings extraStr = nullptr, badArgs = nullptr;
    SetOfObjects extraObj = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_ValidateDialogAtClass(nullptr, 0, d, nullptr, nullptr, &extraStr, &extraObj, &badArgs, &mfail), 0);
    return mfail;
  }
  // Reads the bounds in the order used by the case tables, min before max for x, y and z. An unset
  // bound becomes "", so the result can be compared directly with a row of typed values.
  Strings box(ObjectPtr d) {
    Strings out;
    for (const char* a : {"x0CatiaBndBoxMinX", "x0CatiaBndBoxMaxX", "x0CatiaBndBoxMinY", "x0CatiaBndBoxMaxY",
                          "x0CatiaBndBoxMinZ", "x0CatiaBndBoxMaxZ"})
      out.push_back(text(d, a) == "<none>" ? "" : text(d, a));
    return out;
  }
  Strings shownIds() {
    Strings out;
    for (const auto& t : shownTexts()) out.push_back(t.id + (t.inserts.empty() ? "" : "[" + t.inserts + "]"));
    return out;
  }
};

// OBJ-A is in both files, OBJ-B only in 4711_B and OBJ-C only in 4712_A. Selecting A and C
// therefore leaves 4712_A, while B and C together leave no file, although each of them is found
// somewhere.
TEST_F(DmuVolDialog, TheDmuFilesOfTheLocationAreListed) {
  const struct {
    std::vector<const char*> selected;  // empty: no set passed
    Strings listed;
  } cases[] = {
      {{}, {"4711_B", "4712_A"}},
      {{"OBJ-A"}, {"4711_B", "4712_A"}},
      {{"OBJ-B"}, {"4711_B"}},
      {{"OBJ-A", "OBJ-C"}, {"4712_A"}},
      {{"OBJ-B", "OBJ-C"}, {"ex"}},  // none qualifies: the list stays as it was
      {{"OBJ"}, {"ex"}},             // the field must be the OBID, not begin with it
  };
  for (const auto& c : cases) {
    ObjectPtr d = dialog();
    // The entry ex tells a replaced list from an untouched one: it is gone when files qualify and
    // still there when none does.
    SetOfStrings before = stringSet({"ex"});
    ASSERT_EQ(objSetList(d, "x0FileList", before), 0);
    low_set_destroy(&before);
    SetOfStrings extraStr = nullptr;
    SetOfObjects extraObj = nullptr;
    for (const char* o : c.selected) ulyCopyObjectToSet(&extraObj, withObid(o));
    integer mfail = -1;
    ASSERT_EQ(_SetDialogDefaultsAtClass(nullptr, 0, d, nullptr, nullptr, &extraStr, &extraObj, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(fileList(d), c.listed) << c.selected.size();
    ulyObjDisposeAll(&extraObj);
  }
}

// With an export budget of 1,000 lines the DMU files' bound is 2,001,000 bytes: a file past
// it is told with the bound named and the dialog answers a failure, as the other DMU
// readers do.
class BoundedDmuVolDialog : public DmuVolDialog {
 protected:
  BoundedDmuVolDialog() { config_ += "VYD_DMU_MAX_OCCURRENCES=1000\n"; }
};

TEST_F(BoundedDmuVolDialog, AFilePastTheDmuBoundIsToldAndTheDefaultsFail) {
  // The first line takes 14 bytes and the second 2,001,001 with their newlines, so the file is 15
  // bytes past the bound. Its first line does hold the selected OBJ-A, so the failure is due to
  // the size and not to a missing object.
  put("4712_A.dmu", {"{0};c;x;OBJ-A", std::string(2001000, 'x')});
  ObjectPtr d = dialog();
  SetOfStrings extraStr = nullptr;
  SetOfObjects extraObj = nullptr;
  ulyCopyObjectToSet(&extraObj, withObid("OBJ-A"));
  integer mfail = -1;
  ASSERT_EQ(_SetDialogDefaultsAtClass(nullptr, 0, d, nullptr, nullptr, &extraStr, &extraObj, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  ASSERT_FALSE(shownIds().empty());
  EXPECT_EQ(shownIds().back(), "23x0WkBnch071[FILE=/data/dmu/4712_A.dmu\nLIMIT=1]");
  ulyObjDisposeAll(&extraObj);
}

TEST_F(DmuVolDialog, TheVolumesOfTheChosenFilesPartAreOffered) {
  // V1 is stored twice on purpose: the value set keeps duplicates and the order of storing.
  for (const char* name : {"V1", "V2", "V1"}) store("x0DmuVol", {{"PartNumber", "4711"}, {"DocumentName", name}});
  store("x0DmuVol", {{"PartNumber", "4712"}, {"DocumentName", "W"}});
  const struct {
    const char* chosen;
    // The part is the text before the first underscore, so 4711_B_ctx1 gives 4711, and a name
    // without an underscore is taken whole. With no file chosen the result is an empty set, not
    // null as in the value set of x1DmuPrt.
    Strings values;
  } cases[] = {{"4711_B_ctx1", {"V1", "V2", "V1"}}, {"4712", {"W"}}, {nullptr, {}}};
  for (const auto& c : cases) {
    ObjectPtr d = dialog();
    if (c.chosen) objSetAttribute(d, "x0DmuPartNumber", c.chosen);
    int sort = 0;
    string id = nullptr;
    NVSET inserts = nullptr;
    SetOfStrings values = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3GetDmuVolNameVSAtClass(nullptr, 0, d, "x3GetDmuVolNameVS", "x0DmuVolumeName", nullptr, nullptr,
                                        nullptr, nullptr, &sort, &id, &inserts, &values, &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(strings(values), c.values) << (c.chosen ? c.chosen : "<none>");
    low_set_destroy(&values);
  }
}

TEST_F(DmuVolDialog, AVolumeNameOrACompleteBoxIsTaken) {
  const struct {
    const char* what;
    const char* volume;
    Strings box;  // min x, max x, min y, max y, min z, max z; "" unset
    const char* confirm;
    integer mfail;
    // Each minimum must lie below its maximum, so 10 and 10 is refused as well. When x and y are
    // both wrong only x is told, as the check ends at the first bad pair. A name needs no box, but
    // a name with even one bound asks for confirmation, and the answer decides: yes gives 0, no
    // gives 1001.
    Strings shown;
  } cases[] = {
      {"a box", nullptr, {"0", "10", "0", "10", "0", "10"}, nullptr, 0, {}},
      {"x flat", nullptr, {"10", "10", "0", "10", "0", "10"}, nullptr, 1001,
       {"32DMUVOL25[MIN=10.000000\nMAX=10.000000]"}},
      {"x and y wrong", nullptr, {"5", "1", "9", "2", "0", "10"}, nullptr, 1001,
       {"32DMUVOL25[MIN=5.000000\nMAX=1.000000]"}},
      {"no number", nullptr, {"a", "1", "0", "1", "0", "1"}, nullptr, 0, {}},
      {"five values", nullptr, {"0", "10", "0", "10", "0", ""}, nullptr, 1001, {"32DMUVOL20"}},
      {"a name alone", "V1", {"", "", "", "", "", ""}, nullptr, 0, {}},
      {"a name and a value, yes", "V1", {"1", "", "", "", "", ""}, "yes", 0, {"32DMUVOL10"}},
      {"a name and a value, no", "V1", {"1", "", "", "", "", ""}, "no", 1001, {"32DMUVOL10"}},
  };
  static const char* const kBox[] = {"x0CatiaBndBoxMinX", "x0CatiaBndBoxMaxX", "x0CatiaBndBoxMinY",
                                     "x0CatiaBndBoxMaxY", "x0CatiaBndBoxMinZ", "x0CatiaBndBoxMaxZ"};
  for (const auto& c : cases) {
    // Messages pile up over all cases of the test, so only those after this count belong to the
    // current case.
    const size_t before = shownTexts().size();
    ObjectPtr d = dialog();
    if (c.volume) objSetAttribute(d, "x0DmuVolumeName", c.volume);
    for (int i = 0; i < 6; ++i)
      if (!c.box[i].empty()) objSetAttribute(d, kBox[i], c.box[i].c_str());
    // Queued only where a confirmation is expected, since an answer nobody takes would still be
    // waiting for a later case.
    if (c.confirm) {
      ASSERT_EQ(uiQueueAnswer("uiShowConfirm", c.confirm), 0);
    }
    EXPECT_EQ(validate(d), c.mfail) << c.what;
    Strings shown = shownIds();
    EXPECT_EQ(Strings(shown.begin() + before, shown.end()), c.shown) << c.what;
    EXPECT_EQ(box(d), c.box) << c.what << ": millimetres stay as typed";
  }
}

// A file name that the dialog did not list is never read as the trusted user.
TEST_F(DmuVolDialog, OnlyAListedFileIsTaken) {
  // 4711_B.dmu does exist in the location and V1 alone would be accepted, so the refusal can only
  // come from the name missing in x0FileList.
  ObjectPtr d = dialog({{"x0DmuVolumeName", "V1"}, {"x0DmuPartNumber", "4711_B"}});
  SetOfStrings listed = stringSet({"4712_A"});
  ASSERT_EQ(objSetList(d, "x0FileList", listed), 0);
  low_set_destroy(&listed);
  EXPECT_EQ(validate(d), 1001);
  ASSERT_EQ(shownTexts().size(), 1u);
  EXPECT_EQ(shownTexts()[0].id, "970x1DmuPrt001");
  EXPECT_EQ(shownTexts()[0].kind, 1);
}

class DmuVolDialogInches : public DmuVolDialog {
 protected:
  DmuVolDialogInches() { config_ += "VYD_SHOW_BB_INCHES=YES\n"; }
};

TEST_F(DmuVolDialogInches, ATypedBoxIsTakenInMillimetres) {
  // Each bound is multiplied by 25.4 and written back with six decimals: 2 becomes 50.800000 and
  // 100 becomes 2540.000000. A zero is rewritten too, as 0.000000, unlike the millimetre case,
  // where the typed text stays.
  ObjectPtr d = dialog({{"x0CatiaBndBoxMinX", "1"}, {"x0CatiaBndBoxMaxX", "2"}, {"x0CatiaBndBoxMinY", "0"},
                        {"x0CatiaBndBoxMaxY", "100"}, {"x0CatiaBndBoxMinZ", "0"}, {"x0CatiaBndBoxMaxZ", "1"}});
  EXPECT_EQ(validate(d), 0);
  EXPECT_EQ(box(d), (Strings{"25.400000", "50.800000", "0.000000", "2540.000000", "0.000000", "25.400000"}));
}

}  // namespace
