// The session's start-up preferences (OpenStartupPrefs) and the opening of an object whose
// class opens into the session (a saved configuration): both become the session's
// preference of their class, which later fetches see.
#include "platform/msg/pltmess.h"
#include "support/plthome.h"

namespace {

class StartPrefs : public plttest::PltHomeTest {
 protected:
  // The base fixture must leave the home closed, because SetUp adds classes to the schema first
  // and opens the home itself as its last step.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    addSchema(
        "class tstPref PltRoot dynamic\n"
        "attr tstPref tstA string\n"
        "attr tstPref tstB string\n"
        "class tstStart PltRoot persistent\n"
        "attr tstStart OwnerName string\n"
        "attr tstStart PrefClassName string\n"
        "attr tstStart tstA string\n"
        "class tstSaved PltRoot persistent\n"
        "attr tstSaved tstA string\n"
        "const tstSaved OpenIntoSessionC \"+\"\n"
        "class tstPlain PltRoot persistent\n");
    openHome();
  }
  // Fetches the session's preference of the class and gives one attribute as text. Two markers
  // keep the misses apart: "<no preference>" when no object came back, "<unset>" when the object
  // is there but the attribute has no value. The text is copied before the object is disposed.
  static std::string pref(const char* cls, const char* a) {
    ObjectPtr p = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_GetPrefFromSesObj(cls, 0, cls, &p, &mfail), 0);
    string v = nullptr;
    if (p) objGetAttribute(p, a, &v);
    std::string out = p ? (v ? v : "<unset>") : "<no preference>";
    objDispose(p);
    return out;
  }
  // Stores a new object and hands it to the caller, who disposes it.
  static ObjectPtr stored(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    for (const auto& [n, v] : attrs) objSetAttribute(o, n, v);
    EXPECT_EQ(dbStoreObject(o), 0);
    return o;
  }
};

TEST_F(StartPrefs, TheUsersStartUpValuesBecomeTheSessionsPreference) {
  string user = nullptr;
  ASSERT_EQ(smGetSessionUsrName(&user), 0);
  const std::string me = user ? user : "";
  ObjectPtr mine = stored("tstStart", {{"OwnerName", me.c_str()}, {"PrefClassName", "tstPref"}, {"tstA", "mine"}});
  // This row differs from the first in its owner and its value, so reading "mine" below shows that
  // the owner decided which row was taken.
  ObjectPtr other = stored("tstStart", {{"OwnerName", "someone else"}, {"PrefClassName", "tstPref"}, {"tstA", "x"}});
  ObjectPtr p = nullptr;
  objNew("tstPref", &p);
  // Only tstB is set here and only tstA in the start-up object, so finding both afterwards shows a
  // merge and not a replacement.
  objSetAttribute(p, "tstB", "kept");
  integer mfail = -1;
  ASSERT_EQ(_SetPrefInSesObj("tstPref", 0, "tstPref", "OmfSesWin", p, &mfail), 0);
  ASSERT_EQ(_OpenStartupPrefs("tstStart", 0, "tstStart", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(pref("tstPref", "tstA"), "mine");
  EXPECT_EQ(pref("tstPref", "tstB"), "kept") << "what the start-up object does not name stays";
  for (ObjectPtr o : {mine, other, p}) objDispose(o);
}

TEST_F(StartPrefs, AnObjectOfAClassThatOpensIntoTheSessionBecomesItsPreference) {
  ObjectPtr saved = stored("tstSaved", {{"tstA", "context 1"}});
  ObjectPtr plain = stored("tstPlain", {});
  integer mfail = -1;
  ASSERT_EQ(_OpenAtClass(nullptr, 0, saved, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(pref("tstSaved", "tstA"), "context 1");
  ASSERT_EQ(_OpenAtClass(nullptr, 0, plain, &mfail), 0);
  // tstPlain has no OpenIntoSessionC constant: opening its object still answers 0, but the session
  // gains no preference.
  EXPECT_EQ(pref("tstPlain", "OBID"), "<no preference>");
  objDispose(saved);
  objDispose(plain);
}

}  // namespace
