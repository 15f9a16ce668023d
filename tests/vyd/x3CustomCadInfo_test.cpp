// What the CAD side learns through the stubs: the information dialog's lists of a part and
// of a file, named attributes, the information of a model by OBID, a file's name in
// messages, and the hooks that answer nothing.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::arg;
using exits::ExitsTest;

// Fixture for the CAD information stubs. The schema text is assigned in the constructor, so it is
// in place before SetUp runs, and the stubs' library is loaded only after the base fixture has set
// itself up.
class CadInfo : public ExitsTest {
 protected:
  CadInfo() {
    // tstBare names PdmDialg as its information dialog, which gives the first test a class whose
    // dialog adds no attributes of its own.
    schema_ = "class tstBare g0GenBin persistent\nconst tstBare GetInfoDialogC PdmDialg\n";
  }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
  }
  // A refused attribute is reported by name but does not stop the storing. The OBID is read after
  // the store and is what later calls use to find the object.
  std::string store(const char* cls, std::vector<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = make(cls);
    for (auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v), 0) << a;
    EXPECT_EQ(dbStoreObject(o), 0);
    return text(o, "OBID");
  }
  // The two lists as "label=value" lines, both sets released; "<null>" for null sets.
  static std::vector<std::string> pairs(SetOfStrings& labels, SetOfStrings& values) {
    // "<null>" appears only when both sets are null, so an empty result also fits two existing but
    // empty sets. A caller that cares about the difference must check the pointers before calling,
    // because both sets are destroyed here.
    std::vector<std::string> out;
    if (!labels && !values) out.push_back("<null>");
    EXPECT_EQ(low_set_size(labels), low_set_size(values));
    for (int i = 0; i < low_set_size(labels); ++i)
      out.push_back(std::string(low_set_get_str(labels, i)) + "=" + low_set_get_str(values, i));
    low_set_destroy(&labels);
    low_set_destroy(&values);
    return out;
  }
};

TEST_F(CadInfo, TheListsAreTheInformationDialogsOwnNameValueAttributes) {
  // Sequence has a value but must not show up in the lists, while Nomenclature and
  // StdPartIndicator, never set here, must appear with an empty value.
  ObjectPtr part = make("Part", {{"PartNumber", "P-1"}, {"Revision", "A"}, {"Sequence", "not on the dialog"}});
  SetOfStrings labels = nullptr, values = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetPartInfoForCADAtClass(nullptr, 0, part, nullptr, &labels, &values, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(pairs(labels, values),
            (std::vector<std::string>{"Nomenclature=", "PartNumber=P-1", "Revision=A", "StdPartIndicator="}));

  ObjectPtr file = make("x0CTMod", {{"WorkingRelativePath", "a/b.model"}, {"OwnerName", "ann"}});
  ASSERT_EQ(_x3GetItemInfoForCADAtClass(nullptr, 0, file, &labels, &values, &mfail), 0);
  EXPECT_EQ(pairs(labels, values),
            (std::vector<std::string>{"OwnerName=ann", "Superseded=", "WorkingRelativePath=a/b.model"}));

  ASSERT_EQ(_x3GetItemInfoForCADAtClass(nullptr, 0, make("tstBare"), &labels, &values, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Checked before pairs() releases the sets: its empty result alone would not prove that sets
  // were handed out.
  ASSERT_NE(labels, nullptr);
  EXPECT_TRUE(pairs(labels, values).empty()) << "only the base dialog's attributes: two empty sets";
}

TEST_F(CadInfo, ADialogThatCannotBeSetUpGivesItsMfailAndNoLists) {
  // The replacement hands back no dialog object in argument 5 and a failure number in argument 6,
  // yet returns status 0, so the caller can notice the failure only through mfail.
  site_.replace("PartSetUpDialog", [](void** a) {
    *arg<ObjectPtr*>(a, 5) = nullptr;
    *arg<integer*>(a, 6) = 1176;
    return PLTstatus(0);
  });
  // The pointers start at the impossible value 1, so the null checks below pass only if the call
  // itself writes null on this path.
  SetOfStrings labels = reinterpret_cast<SetOfStrings>(1), values = reinterpret_cast<SetOfStrings>(1);
  integer mfail = -1;
  ASSERT_EQ(_x3GetPartInfoForCADAtClass(nullptr, 0, make("Part"), nullptr, &labels, &values, &mfail), 0);
  EXPECT_EQ(mfail, 1176);
  EXPECT_EQ(labels, nullptr);
  EXPECT_EQ(values, nullptr);
}

TEST_F(CadInfo, TheNamedAttributesAreTheDatesAndTheTitleNameInDemandOrder) {
  ObjectPtr part = make("Part", {{"OBID", "P1"}, {"CreationDate", "2026-01-02"}, {"LastUpdate", "2026-03-04"}});
  // The result runs parallel to the demand: an unknown name such as Colour keeps its place as an
  // empty string. Names are matched by exact case, so "date" and "name" find nothing while
  // "ModificationDate" gives the LastUpdate value 2026-03-04.
  struct Case {
    std::vector<const char*> demanded;
    std::vector<std::string> found;
  } cases[] = {
      {{"Name", "Colour", "Date"}, {"Part P1", "", "2026-01-02"}},
      {{"date", "name", "ModificationDate"}, {"", "", "2026-03-04"}},
  };
  for (const Case& c : cases) {
    SetOfStrings demanded = low_set_create_str(4);
    for (const char* d : c.demanded) low_set_add_str(demanded, d);
    SetOfStrings found = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3GetAttrsForCADAtClass(nullptr, 0, part, demanded, &found, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(strings(found), c.found);
    low_set_destroy(&found);
    low_set_destroy(&demanded);
  }
  // A new object is needed here, since the cases above have already asked the first part for its
  // name and TDisplayedName could be filled there.
  ObjectPtr fresh = make("Part", {{"OBID", "P2"}});
  SetOfStrings none = low_set_create_str(1);
  // With nothing demanded the output is not written at all, so the marker value 1 must survive,
  // and it must not be passed to low_set_destroy.
  SetOfStrings found = reinterpret_cast<SetOfStrings>(1);
  integer mfail = -1;
  ASSERT_EQ(_x3GetAttrsForCADAtClass(nullptr, 0, fresh, none, &found, &mfail), 0);
  EXPECT_EQ(found, reinterpret_cast<SetOfStrings>(1)) << "nothing demanded: no set";
  EXPECT_EQ(text(fresh, "TDisplayedName"), "<none>") << "and no refresh of the name";
  low_set_destroy(&none);
}

TEST_F(CadInfo, AModelsInformationComesFromItsFileByOBID) {
  const std::string model = store("x0CTMod", {{"WorkingRelativePath", "m.model"}});
  const std::string part = store("Part", {});
  // Only the OBID of a model gives lists. A relation and part without a model, a part's OBID in
  // the model's place and an unknown OBID all end in null sets with mfail 0, so finding nothing is
  // not a failure.
  struct Case {
    const char* rel;
    const char* part;
    const char* model;
    std::vector<std::string> lists;
  } cases[] = {
      {nullptr, nullptr, model.c_str(), {"OwnerName=", "Superseded=", "WorkingRelativePath=m.model"}},
      {"R1", part.c_str(), nullptr, {"<null>"}},
      {nullptr, nullptr, part.c_str(), {"<null>"}},
      {nullptr, nullptr, "NOSUCH", {"<null>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model ? c.model : "no model");
    SetOfStrings labels = reinterpret_cast<SetOfStrings>(1), values = reinterpret_cast<SetOfStrings>(1);
    integer mfail = -1;
    ASSERT_EQ(_x3GetInfoForCAD("x0WkBnch", 0, "x0WkBnch", c.rel, c.part, nullptr, c.model, &labels, &values, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(pairs(labels, values), c.lists);
  }
}

TEST_F(CadInfo, AFileIsNamedByItsDisplayedNameAndTheOtherHooksAnswerNothing) {
  // No displayed name is set on the file, so the expected answer consists of its class and its
  // OBID.
  ObjectPtr file = make("x0CTMod", {{"OBID", "F1"}});
  string name = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetCatiaDispNameAtClass(nullptr, 0, file, &name, &mfail), 0);
  EXPECT_EQ(taken(name), "x0CTMod F1");

  // Marker values again: a hook that answers nothing still has to overwrite its outputs with null.
  SetOfStrings labels = reinterpret_cast<SetOfStrings>(1), values = reinterpret_cast<SetOfStrings>(1);
  ASSERT_EQ(_x3GetRelInfoForCADAtClass(nullptr, 0, make("AssmStrc"), &labels, &values, &mfail), 0);
  EXPECT_EQ(labels, nullptr);
  EXPECT_EQ(values, nullptr);
  string descript = reinterpret_cast<string>(1);
  ASSERT_EQ(_g3GetInstanceDescriptAtClass(nullptr, 0, file, make("x0CTItem"), &descript, &mfail), 0);
  EXPECT_EQ(descript, nullptr);
  ASSERT_EQ(_x3SetCatiaProjectAtClass(nullptr, 0, file, "project", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(file, "ProjectName"), "<none>") << "nothing is stored";
}

}  // namespace
