// Custom data and user-defined properties through their stubs: the user's preference,
// the empty lists of the defaults, and the two Ext forwardings reaching a site's
// replacement with what the sender gave.
#include <string>
#include <vector>

#include "exits_fixture.h"

namespace {

using exits::arg;
using exits::ExitsTest;

// Adds nothing to ExitsTest, since these tests need preferences, objects and replaced exits but no
// prepared structure.
class CusData : public ExitsTest {};

TEST_F(CusData, CustomDataIsSentOnlyForExactlyPlus) {
  int answer = -1;
  integer mfail = -1;
  ASSERT_EQ(_x3SendCustomAttrPref("x0WkBnch", 0, "x0WkBnch", &answer, &mfail), 0);
  EXPECT_EQ(answer, 0) << "no preference object";
  // The value is compared whole, without trimming: "++", " +" and "+ " all give 0. Since answer
  // carries over between cases, "-" straight after "+" also shows that a 0 is really written over
  // the earlier 1.
  struct Case {
    const char* value;
    int answer;
  } cases[] = {{"+", 1}, {"-", 0}, {"++", 0}, {" +", 0}, {"+ ", 0}, {"yes", 0}, {"", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    // An unset value is a null pointer and cannot be printed as text, so the trace needs a
    // substitute.
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    setPref("x0Prefs", {{"x1GetCustomDataForCAD", c.value}});
    ASSERT_EQ(_x3SendCustomAttrPref("x0WkBnch", 0, "x0WkBnch", &answer, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(answer, c.answer);
  }
}

TEST_F(CusData, TheDefaultsAnswerEmptyListsAndStoreNothing) {
  for (const char* cls : {"Part", "g0GenMod", "x0CTFile", "g2AsmPos", "x0CatPrd"}) {
    SCOPED_TRACE(cls);
    SetOfStrings names = nullptr, values = nullptr;
    integer mfail = -1;
    // No object is passed, only an id, so the defaults have to cope with a null object.
    ASSERT_EQ(_x3GetCustomDataForCAD(cls, 0, cls, nullptr, "OBID-1", &names, &values, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    // Nothing to send still means two created sets, which the caller destroys.
    ASSERT_NE(names, nullptr);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(low_set_size(names) + low_set_size(values), 0);
    low_set_destroy(&names);
    low_set_destroy(&values);
  }
  ObjectPtr model = make("x0CatPrd");
  // The deletion list starts as a dummy non-null pointer. Finding it null afterwards proves that
  // the call wrote it, which a null start could not show. It must never be used as a set.
  SetOfStrings d = nullptr, n = nullptr, v = nullptr, del = reinterpret_cast<SetOfStrings>(1);
  integer mfail = -1;
  ASSERT_EQ(_x3SendUserDefPropsExtAtClass(nullptr, 0, model, &d, &n, &v, &del, &mfail), 0);
  EXPECT_EQ(low_set_size(d) + low_set_size(n) + low_set_size(v), 0);
  EXPECT_NE(d, nullptr);
  EXPECT_EQ(del, nullptr) << "no property is deleted";
  low_set_destroy(&d), low_set_destroy(&n), low_set_destroy(&v);
  SetOfStrings in = low_set_create_str(1);
  low_set_add_str(in, "x");
  // One set serves as all three lists and is destroyed once afterwards, so the receiver must
  // neither free nor keep it.
  ASSERT_EQ(_x3ReceiveUserDefPropsAtClass(nullptr, 0, model, in, in, in, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  low_set_destroy(&in);
}

// What a site's custom-data row was given: the class, the object's OBID and the id.
std::string given;
// The arguments are the class, the object, the id, the two result sets and mfail. A null object or
// id is recorded as "-", so one string shows both what was forwarded and what was left out. The
// created sets pass to the caller, and each call overwrites `given`.
PLTstatus siteCustomData(void** args) {
  ObjectPtr obj = arg<ObjectPtr>(args, 1);
  PLTconstString id = arg<PLTconstString>(args, 2);
  string obid = nullptr;
  if (obj) objGetAttribute(obj, "OBID", &obid);
  given = std::string(arg<PLTconstString>(args, 0)) + " " + (obid ? obid : "-") + " " + (id ? id : "-");
  SetOfStrings names = low_set_create_str(1), values = low_set_create_str(1);
  low_set_add_str(names, "SiteAttr");
  low_set_add_str(values, "SiteValue");
  *arg<SetOfStrings*>(args, 3) = names;
  *arg<SetOfStrings*>(args, 4) = values;
  *arg<integer*>(args, 5) = 0;
  return 0;
}

TEST_F(CusData, TheExtVariantsForwardToThePlainMessageOfTheirClass) {
  // An exit is named by its class followed by the message. No row is replaced for x0CTItem, so its
  // call reaches siteCustomData only by being forwarded to Part.
  site_.replace("Partx3GetCustomDataForCAD", siteCustomData);
  site_.replace("g2AsmPosx3GetCustomDataForCAD", siteCustomData);
  ObjectPtr item = make("x0CTItem", {{"OBID", "ITEM"}});
  // The two relations differ only in their OBIDs, which lets the recorded text tell which of them
  // was forwarded.
  ObjectPtr rel = make("g2AsmPos", {{"OBID", "DBREL"}});
  ObjectPtr wbRel = make("g2AsmPos", {{"OBID", "WBREL"}});
  SetOfStrings names = nullptr, values = nullptr;
  integer mfail = -1;
  // The item's own OBID, ITEM, must not appear: the Part message gets no object, just the id
  // PART-7.
  ASSERT_EQ(_x3GetCusDataForCADExt("x0CTItem", 0, "x0CTItem", item, nullptr, "PART-7", &names, &values, &mfail), 0);
  EXPECT_EQ(given, "Part - PART-7") << "an item's custom data is its part's, by the part's OBID";
  EXPECT_EQ(strings(names), std::vector<std::string>{"SiteAttr"});
  EXPECT_EQ(strings(values), std::vector<std::string>{"SiteValue"});
  // Both sets are freed before the variables are reused, as the next call overwrites the pointers.
  low_set_destroy(&names), low_set_destroy(&values);
  // With no id given, the database relation identifies the position, so DBREL is recorded and the
  // id is "-".
  ASSERT_EQ(_x3GetCusDataForCADExt("g2AsmPos", 0, "g2AsmPos", wbRel, rel, nullptr, &names, &values, &mfail), 0);
  EXPECT_EQ(given, "g2AsmPos DBREL -") << "a position's comes from the database relation, not the workbench's";
  EXPECT_EQ(strings(names), std::vector<std::string>{"SiteAttr"});
  low_set_destroy(&names), low_set_destroy(&values);
}

}  // namespace
