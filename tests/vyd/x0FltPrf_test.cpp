// The model filter preference: the switch given its default, the type list brought into
// line with the model types the schema declares (undeclared entries gone, missing ones
// added on, existing values kept), and the dialog switching every declared type on.
#include <string>
#include <utility>
#include <vector>

#include "exits_fixture.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

class ModelFilter : public exits::ExitsTest {
 protected:
  // The declared model types, in the schema's order.
  std::vector<std::string> declared() {
    MetaPtr meta = nullptr;
    SetOfStrings values = nullptr;
    oiMetaGetDefaultMeta(&meta);
    metaGetValueSet(meta, "g0ModelTypes", &values);
    std::vector<std::string> out = strings(values);
    low_set_destroy(&values);
    return out;
  }
  static Entries entries(ObjectPtr o) {
    Entries out;
    int n = 0;
    objNameValueSize(o, "x1FilterList", &n);
    for (int i = 0; i < n; ++i) {
      string name = nullptr, value = nullptr;
      objNameValueGet_byi(o, "x1FilterList", i, &name, &value);
      out.emplace_back(name ? name : "", value ? value : "<none>");
    }
    return out;
  }
  // A preference with the switch and the entries given.
  ObjectPtr preference(const char* use, const Entries& list) {
    ObjectPtr p = make("x0FltPrf", {});
    if (use) objSetAttribute(p, "x1UseModelFilter", use);
    for (const auto& [n, v] : list) objNameValueSet(p, "x1FilterList", n.c_str(), v.c_str());
    return p;
  }
};

TEST_F(ModelFilter, ThePreferenceHoldsExactlyTheDeclaredTypes) {
  const std::vector<std::string> types = declared();
  ASSERT_GE(types.size(), 2u);
  const std::string kept = types[1];
  ObjectPtr brw = make("x1FltPrf", {});
  const struct {
    const char* use;
    const char* useAfter;
  } switches[] = {{nullptr, "-"}, {"", "-"}, {"off", "off"}, {"+", "+"}};
  for (const auto& s : switches) {
    ObjectPtr pref = preference(s.use, {{"P", "+"}, {kept, "-"}, {"Q", "-"}});
    integer mfail = -1;
    ASSERT_EQ(_SetPreferencesPre("x0FltPrf", 0, "x0FltPrf", brw, pref, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(pref, "x1UseModelFilter"), s.useAfter) << (s.use ? s.use : "<none>");
    Entries want{{kept, "-"}};
    for (const std::string& t : types)
      if (t != kept) want.emplace_back(t, "+");
    EXPECT_EQ(entries(pref), want);
  }
}

// Opened for editing: the preference prepared, the dialog switching every declared type
// on (an undeclared entry of the dialog keeps its value), the confirmed list the session's.
TEST_F(ModelFilter, TheDialogSwitchesEveryDeclaredTypeOn) {
  const std::vector<std::string> types = declared();
  setPref("x0FltPrf", {{"x1UseModelFilter", "+"}});
  ObjectPtr stored = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_GetPrefFromSesObj("x0FltPrf", 0, "x0FltPrf", &stored, &mfail), 0);
  ASSERT_EQ(objNameValueSet(stored, "x1FilterList", types[0].c_str(), "-"), 0);
  ASSERT_EQ(_SetPrefInSesObj("x0FltPrf", 0, "x0FltPrf", "OmfSesWin", stored, &mfail), 0);
  objDispose(stored);

  ObjectPtr dialog = make("x1FltPrf", {});
  ASSERT_EQ(objNameValueSet(dialog, "x1FilterList", "Z", "-"), 0);
  ASSERT_EQ(objNameValueSet(dialog, "x1FilterList", types[0].c_str(), "-"), 0);
  SetOfStrings extraStr = nullptr;
  SetOfObjects extraObj = nullptr;
  ASSERT_EQ(_SetDialogDefaultsAtClass(nullptr, 0, dialog, nullptr, nullptr, &extraStr, &extraObj, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(dialog, "x1UseModelFilter"), "-");
  Entries want{{"Z", "-"}};
  for (const std::string& t : types) want.emplace_back(t, "+");
  EXPECT_EQ(entries(dialog), want);

  ASSERT_EQ(uiQueueAnswer("x1FltPrf", ("OKButton\nx1FilterList=" + types[1] + "=-").c_str()), 0);
  ASSERT_EQ(uiEditPreference("x0FltPrf", "x1FltPrf", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ObjectPtr pref = nullptr;
  ASSERT_EQ(_GetPrefFromSesObj("x0FltPrf", 0, "x0FltPrf", &pref, &mfail), 0);
  EXPECT_EQ(text(pref, "x1UseModelFilter"), "+");
  want.clear();
  for (const std::string& t : types) want.emplace_back(t, t == types[1] ? "-" : "+");
  EXPECT_EQ(entries(pref), want);
  objDispose(pref);
}

}  // namespace
