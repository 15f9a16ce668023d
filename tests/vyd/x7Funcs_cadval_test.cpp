// CAD values read into PDM objects: feature extensions to the class named or the model's
// own, user-defined properties after the object is refreshed, custom data and model
// information as name-value sets with the CATIA release, the bill-of-materials flag, and
// the last CATIA update of a file in GMT (across midnight, through a value-list text, and
// a time text that cannot be read).
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <ctime>

#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "support/sitetable.h"
#include "vyd/vydutil/x7Funcs.h"

// Declared by hand for start(), which registers it as the method lookup.
extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using namespace exchtest;
using V = std::vector<std::string>;

// A method gets an array with the addresses of its arguments, so element i is a pointer to the
// argument and is read through once.
template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

V texts(SetOfStrings s) {
  V out;
  for (int i = 0; i < low_set_size(s); ++i) out.push_back(low_set_get_str(s, i));
  return out;
}

std::string pairs(NVSET nv) {
  std::string out;
  for (int i = 0, n = dlow_nvs_size(nv); i < n; ++i) {
    string name = nullptr, value = nullptr;
    dlow_nvs_get_byi(nv, i, &name, &value);
    out += std::string(out.empty() ? "" : " ") + name + "=" + (value ? value : "");
  }
  return nv ? out : "<none>";
}

// What the exits that store the values received (their defaults do nothing).
V received;
// Records one line per call: the class name, the id, then the five lists, each opened by a bar and
// with each item in brackets. An empty item therefore still shows as "[]".
PLTstatus takeFeatures(void** a) {
  std::string line = std::string(arg<PLTconstString>(a, 0)) + " id=" + plttest::str(arg<PLTconstString>(a, 2));
  for (int i = 3; i < 8; ++i) {
    line += " |";
    for (const std::string& t : texts(arg<SetOfStrings>(a, i))) line += " [" + t + "]";
  }
  received.push_back(line);
  // The exit answers through the integer its last argument points to; 0 tells the caller that the
  // values were taken.
  arg<integer*>(a, 8)[0] = 0;
  return 0;
}
// PartNumber is read at the moment of the call, so the recorded line shows the state in which the
// object reaches the exit.
PLTstatus takeProps(void** a) {
  string pn = nullptr;
  objGetAttribute(arg<ObjectPtr>(a, 0), "PartNumber", &pn);
  std::string line = std::string("PartNumber=") + plttest::str(pn);
  for (int i = 1; i < 4; ++i) {
    line += " |";
    for (const std::string& t : texts(arg<SetOfStrings>(a, i))) line += " [" + t + "]";
  }
  received.push_back(line);
  arg<integer*>(a, 4)[0] = 0;
  return 0;
}

class CadValues : public ExchTest {
 protected:
  // Kept out of SetUp because a test may have to add classes or value lists to the schema before
  // the home is opened.
  void start() {
    open();
    registerLookup(getMethodPtr);
    site_.replace("x0CatPrtx3SetFeatureExtFromCAD", takeFeatures);
    site_.replace("Partx3ReceiveUserDefProps", takeProps);
    received.clear();
  }
  // The request set and the objects go before the base class closes what they were made in.
  void TearDown() override {
    sys_objset_rm(&mgr_);
    for (ObjectPtr o : owned_) objDispose(o);
    ExchTest::TearDown();
  }
  // The fixture keeps each object and disposes of it in TearDown; a test must not do so itself.
  ObjectPtr make(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0) << cls;
    for (auto& [a, v] : attrs) objSetAttribute(o, a, v);
    owned_.push_back(o);
    return o;
  }
  sysObj* obj(const char* key) { return sys_objset_obj_get(mgr_, key); }
  // The previous set is removed first, so pointers taken from it with obj() must not be used
  // afterwards.
  void use(const Objects& objs) {
    sys_objset_rm(&mgr_);
    mgr_ = objset(objs);
  }
  sysObjSet* mgr_ = nullptr;
  std::vector<ObjectPtr> owned_;
  plttest::SiteTable site_;
};

TEST_F(CadValues, FeatureExtensionsGoToTheNamedClassOrTheModelsOwnWhenWhole) {
  addSchema("class x0CatTst x0CatPrt persistent\n");
  start();
  // The slot FEATURE_EXTENTIONS holds the key of another object in the same set, which carries the
  // five lists. Braces mark the items, so "{v 1} {}" is two of them, "v 1" and an empty one. In
  // "fy" CLIENT_IDS has two items where the other lists have three.
  use({{"named", {{"FEATURE_EXTENTIONS", "fx"}, {"CLASSNAME", "x0CatPrt"}}},
       {"own", {{"FEATURE_EXTENTIONS", "fx"}}},
       {"short", {{"FEATURE_EXTENTIONS", "fy"}}},
       {"none", {}},
       {"fx", {{"CONTAINER_IDS", "{c1} {c2}"}, {"CLIENT_IDS", "{k1} {k2}"}, {"FEATURE_TYPES", "{t1} {t2}"},
               {"FEATURE_ATTRS", "{a1} {a2}"}, {"FEATURE_VALUES", "{v 1} {}"}}},
       {"fy", {{"CONTAINER_IDS", "{c1} {c2} {c3}"}, {"CLIENT_IDS", "{k1} {k2}"}, {"FEATURE_TYPES", "{t1} {t2} {t3}"},
               {"FEATURE_ATTRS", "{a1} {a2} {a3}"}, {"FEATURE_VALUES", "{} {} {}"}}}});
  // The object's class differs from the CLASSNAME of "named", so the first call shows that the
  // named class wins. The second call has no CLASSNAME and takes x0CatTst from the object.
  ObjectPtr file = make("x0CTFile"), part = make("x0CatTst");
  integer mfail = -1;
  ASSERT_EQ(x7GetFeatureExtFromCAD(mgr_, obj("named"), file, "R-1", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(x7GetFeatureExtFromCAD(mgr_, obj("own"), part, nullptr, &mfail), 0);
  for (const char* key : {"short", "none"}) {
    ASSERT_EQ(x7GetFeatureExtFromCAD(mgr_, obj(key), part, nullptr, &mfail), 0);
    EXPECT_EQ(mfail, 0) << key;
  }
  const std::string sets = " | [c1] [c2] | [k1] [k2] | [t1] [t2] | [a1] [a2] | [v 1] []";
  EXPECT_EQ(received, (V{"x0CatPrt id=R-1" + sets, "x0CatTst id=<null>" + sets}))
      << "nothing sent for lists of unequal length or without extensions";
}

TEST_F(CadValues, UserDefinedPropertiesReachTheExitAfterTheObjectIsRefreshed) {
  start();
  ObjectPtr part = make("Part", {{"PartNumber", "P-1"}});
  ASSERT_EQ(dbStoreObject(part), 0);
  // This change is never stored. If the exit sees "P-1", the object was read again from the
  // database before the call.
  objSetAttribute(part, "PartNumber", "changed in memory");
  use({{"props", {{"USER_DEF_DISPLAYS", "{Colour} {}"}, {"USER_DEF_PROPS", "{colour} {weight}"},
                  {"USER_DEF_VALS", "{red} {1 kg}"}}},
       {"empty", {}},
       {"unequal", {{"USER_DEF_DISPLAYS", "{a}"}, {"USER_DEF_PROPS", "{a} {b}"}, {"USER_DEF_VALS", "{1}"}}}});
  for (const char* key : {"props", "empty", "unequal"}) {
    integer mfail = -1;
    ASSERT_EQ(x7GetUserDefPropsFromCAD(obj(key), part, &mfail), 0) << key;
    EXPECT_EQ(mfail, 0) << key;
  }
  // Only two lines for three calls: an object without properties still reaches the exit, with
  // three empty lists, whereas lists of unequal length (1, 2 and 1) are dropped with mfail 0.
  EXPECT_EQ(received, (V{"PartNumber=P-1 | [Colour] [] | [colour] [weight] | [red] [1 kg]", "PartNumber=P-1 | | |"}));
}

TEST_F(CadValues, CustomDataAndModelInformationComeAsNameValueSets) {
  start();
  use({{"custom", {{"CUSTOM_ATTRS", "{A} {B}"}, {"CUSTOM_VALS", "{1} {}"}}},
       {"unequal", {{"CUSTOM_ATTRS", "{A} {B}"}, {"CUSTOM_VALS", "{1}"}}},
       {"withInfo", {{"MODEL_INFO", "mi"}}},
       {"mi", {{"SOURCE_NUMBER", "2"}, {"MODEL_SIZE", "10"}}},
       {"COMMAND", {{"CATIA_RELEASE", "16"}, {"CATIA_HOTFIX", "8"}, {"CATIA_SERVICE_PACK", "1"}}}});
  // The invalid start value shows that the output is written without being read or freed first. A
  // caller must therefore destroy an earlier set itself, as is done between the calls here.
  NVSET nv = reinterpret_cast<NVSET>(1);
  integer mfail = -1;
  ASSERT_EQ(x7ExtractCustomData(obj("custom"), &nv, &mfail), 0);
  EXPECT_EQ(pairs(nv), "A=1 B=");
  dlow_nvs_destroy(&nv);
  // Two names against one value: no set is built at all, rather than a shorter one.
  ASSERT_EQ(x7ExtractCustomData(obj("unequal"), &nv, &mfail), 0);
  EXPECT_EQ(nv, nullptr);

  const std::string release = "CATIA_RELEASE=16 CATIA_HOTFIX=8 CATIA_SERVICE_PACK=1";
  ASSERT_EQ(x7GetModelInfo(mgr_, obj("custom"), &nv, &mfail), 0);
  EXPECT_EQ(pairs(nv), release) << "without model information only the release";
  dlow_nvs_destroy(&nv);
  ASSERT_EQ(x7GetModelInfo(mgr_, obj("withInfo"), &nv, &mfail), 0);
  EXPECT_NE(pairs(nv).find("SOURCE_NUMBER=2"), std::string::npos);
  EXPECT_NE(pairs(nv).find("MODEL_SIZE=10"), std::string::npos);
  // The release pairs come after the model information, so the text must end with them.
  EXPECT_EQ(pairs(nv).substr(pairs(nv).size() - release.size()), release);
  dlow_nvs_destroy(&nv);

  // An empty service pack makes the release incomplete, and as "custom" has no model information
  // either, the answer is null, without a failure.
  sys_obj_slot_set(obj("COMMAND"), "CATIA_SERVICE_PACK", "");
  ASSERT_EQ(x7GetModelInfo(mgr_, obj("custom"), &nv, &mfail), 0);
  EXPECT_EQ(nv, nullptr) << "one of the three empty: none of them";
  EXPECT_EQ(mfail, 0);
  // A missing request set and a missing output are both refused through mfail, while the status
  // stays 0.
  ASSERT_EQ(x7SetCatiaInfos(nullptr, &nv, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  ASSERT_EQ(x7SetCatiaInfos(mgr_, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
}

// Only the first character decides: "+x" sets the flag, "x+" does not.
TEST_F(CadValues, TheBillOfMaterialsFlagIsThePlusOfTheRequest) {
  start();
  integer flag = -1, mfail = -1;
  // Before an object is stored under g0GenWB the call fails with status 20, yet the flag is
  // written as 0.
  EXPECT_EQ(x7GetUseBomFlag(&flag, &mfail), 20) << "no component information object";
  EXPECT_EQ(flag, 0);
  for (auto [value, want] : {std::pair{"+", 1}, {"+x", 1}, {"-", 0}, {"", 0}, {"x+", 0}}) {
    ObjectPtr info = make("x0AttrLs", {{"x0UseBomType", value}});
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0AttrLs", info, &mfail), 0);
    ASSERT_EQ(x7GetUseBomFlag(&flag, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(flag, want) << value;
  }
}

// A zone two hours ahead of GMT for the process while a test runs.
class LastUpdate : public CadValues {
 protected:
  void SetUp() override {
    CadValues::SetUp();
    const char* tz = std::getenv("TZ");
    // A variable that was not set must be unset again afterwards, which its empty saved text alone
    // could not tell.
    hadTz_ = tz != nullptr;
    oldTz_ = tz ? tz : "";
    // In a POSIX zone text the sign is reversed: "-2" means two hours east, so local time is GMT
    // plus 2.
    setenv("TZ", "<+02>-2", 1);
    tzset();
    // Value-list texts of the stored time: one a full time of its own, one too short,
    // one with letters where digits belong.
    addSchema(
        "valuelist x0CTFile x0LastCatiaUpdate \"2001/02/03-04:05:06:000\" \"2004/06/01-08:00:00:000\" "
        "\"17.05.04\" \"2004/06/02-08:00:00:000\" \"2004/AB/17-13:45:10:000\" \"2004/06/03-08:00:00:000\"\n");
    start();
    string u = nullptr;
    smGetSessionUsrName(&u);
    user_ = u ? u : "";
    // The work location supplies the host, the directory and the account of the test file: "/w"
    // and the relative path "m.CATPart" lead to the file written by fileAt. It is stored because
    // the file object refers to it by name only.
    ObjectPtr wl = make("WorkSDir", {{"OwnerDirName", "wl"}, {"OwnerName", user_.c_str()}, {"HostName", "ux"},
                                     {"FullPath", "/w"}, {"UsrName", PLT_TRUSTED_USER}});
    ASSERT_EQ(dbStoreObject(wl), 0);
  }
  void TearDown() override {
    if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    CadValues::TearDown();
  }
  // The file at that local time (in the zone two hours ahead), and its object.
  ObjectPtr fileAt(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as GMT whatever TZ says; taking off two hours turns local 13:45:10
    // into the moment 11:45:10 GMT.
    const std::time_t t = timegm(&tm) - 2 * 3600;
    // Written before the times are set, because writing would move the modification time to the
    // present.
    spit(ux_ + "/w/m.CATPart", "model");
    struct timespec times[2] = {{t, 0}, {t, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, (ux_ + "/w/m.CATPart").c_str(), times, 0), 0);
    return make("x0CTFile", {{"OwnerDirName", "wl"}, {"OwnerName", user_.c_str()}, {"RelativePath", "m.CATPart"},
                             {"x0LastCatiaUpdate", "before"}});
  }
  static std::string updated(ObjectPtr o) {
    string v = nullptr;
    objGetAttribute(o, "x0LastCatiaUpdate", &v);
    return plttest::str(v);
  }
  std::string user_, oldTz_;
  bool hadTz_ = false;
};

// The fourth row shows the order of the steps. Local 2004/06/01 08:00:00 matches a value-list
// entry and becomes 2001/02/03 04:05:06, and only then are the two hours taken off, which gives
// 02:05:06.
TEST_F(LastUpdate, IsTheFilesModificationTimeInGmt) {
  struct Case {
    int y, mo, d, h, mi, s;
    const char* want;
  } cases[] = {
      {2004, 5, 17, 13, 45, 10, "2004/05/17-11:45:10:000"},
      {2004, 5, 18, 1, 30, 0, "2004/05/17-23:30:00:000"},   // back across midnight
      {2005, 1, 1, 0, 30, 5, "2004/12/31-22:30:05:000"},    // and across the year
      {2004, 6, 1, 8, 0, 0, "2001/02/03-02:05:06:000"},     // the value-list text's stored time
  };
  for (const Case& c : cases) {
    ObjectPtr f = fileAt(c.y, c.mo, c.d, c.h, c.mi, c.s);
    integer mfail = -1;
    ASSERT_EQ(x7SetLastCatiaUpdate(f, &mfail), 0) << c.want;
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(updated(f), c.want);
  }
}

TEST_F(LastUpdate, ATimeTextThatCannotBeReadOrAFileNotReachedKeepsTheValue) {
  // Day 2 meets the value-list text "17.05.04" and day 3 the one with "AB" for the month. Both end
  // with status 20 and mfail 0.
  for (int day : {2, 3}) {  // a short text, and letters in a field
    ObjectPtr f = fileAt(2004, 6, day, 8, 0, 0);
    integer mfail = -1;
    EXPECT_EQ(x7SetLastCatiaUpdate(f, &mfail), 20) << day;
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(updated(f), "before");
  }
  ObjectPtr f = fileAt(2004, 5, 17, 13, 45, 10);
  // Removed only after fileAt has made both the file and its object, so the owner is still found
  // and just the file is missing.
  fs::remove(ux_ + "/w/m.CATPart");
  integer mfail = -1;
  EXPECT_NE(x7SetLastCatiaUpdate(f, &mfail), 0) << "the file is gone";
  EXPECT_EQ(updated(f), "before");

  // Here no stored owner matches, and the failure comes through mfail with status 0, the reverse
  // of the unreadable texts above.
  ObjectPtr lost = make("x0CTFile", {{"OwnerDirName", "elsewhere"}, {"OwnerName", "nobody"},
                                     {"x0LastCatiaUpdate", "before"}});
  EXPECT_EQ(x7SetLastCatiaUpdate(lost, &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "no owner of that name";
  EXPECT_EQ(updated(lost), "before");
}

}  // namespace
