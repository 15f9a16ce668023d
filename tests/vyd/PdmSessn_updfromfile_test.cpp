// The save from CATIA as the CAD side sends it: the models the walk collected saved one by
// one with their own component, location, project and information, a failing one answered
// in "STATS" while the others are saved ("3"); every exchange object of a saved model's
// update id answered; a save without models; a failure of the walk answered "0"; a request
// without exchange map refused before anything is done.
#include "sessn_fixture.h"

#include "support/sitetable.h"
#include "sysutil/sys_list.h"

namespace {

using namespace sessntest;
using exchtest::Objects;

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

std::vector<std::string> strings(SetOfStrings s) {
  std::vector<std::string> out;
  for (int i = 0; i < low_set_size(s); ++i) out.push_back(low_set_get_str(s, i));
  return out;
}

std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "";
}

// What the site's model save received, call by call; the model it is to fail.
struct SaveCall {
  std::string model;
  std::vector<std::string> comps, locs, projects;
  std::string infos;
};
std::vector<SaveCall>& calls() {
  static std::vector<SaveCall> c;
  return c;
}
std::string& failing() {
  static std::string f;
  return f;
}

PLTstatus recordSave(void** a) {
  ObjectPtr model = arg<ObjectPtr>(a, 0);
  SaveCall c{text(model, "OBID"), strings(arg<SetOfStrings>(a, 1)), strings(arg<SetOfStrings>(a, 2)),
             strings(arg<SetOfStrings>(a, 3)), ""};
  NVSET info = arg<NVSET>(a, 4);
  for (int i = 0; i < dlow_nvs_size(info); ++i) {
    string n = nullptr, v = nullptr;
    dlow_nvs_get_byi(info, i, &n, &v);
    c.infos += std::string(c.infos.empty() ? "" : ",") + n + "=" + (v ? v : "");
  }
  calls().push_back(c);
  // The save reads the object again from the store, which keeps no private update id.
  objSetAttribute(model, "x0PrivUpdId", "");
  objSetAttribute(model, "LastUpdate", "2026-12-27 03:00:00");
  *arg<integer*>(a, 7) = c.model == failing() ? 1001 : 0;
  return 0;
}

class UpdateFromFile : public WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    calls().clear();
    failing().clear();
    site_.replace("x0CTModx3SaveModel", &recordSave);
    part_ = store("Part", {{"PartNumber", "P-1"}});
    for (const char* name : {"m1", "m2", "m3"}) {
      models_.push_back(store("x0CTMod", {{"x0ExMapName", name}, {"x0CatiaProject", name[1] == '2' ? "" : "PRJ"}}));
      exchtest::spit(ux_ + "/x/" + name + ".model", name);
    }
  }
  static std::string store(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    for (const auto& [n, v] : attrs) objSetAttribute(o, n, v);
    EXPECT_EQ(dbStoreObject(o), 0);
    std::string obid = text(o, "OBID");
    objDispose(o);
    return obid;
  }
  // A save of the three models' new geometry under the part; more objects as given.
  Objects request(const Objects& more = {}) {
    Objects r{{"COMMAND", {{"EXMAP", "/x"}, {"CATIA_RELEASE", "5"}, {"CATIA_HOTFIX", "28"}, {"CATIA_SERVICE_PACK", "3"}}},
              {"ROOT", {{"ASSEMBLYOBID", part_}, {"PARTNUMBER", "P-1"}, {"SUBASSEMBLIES", "{M1} {M2} {M3}"}}}};
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i + 1);
      r["M" + n] = {{"CLASSNAME", "x0CTMod"}, {"OBID", models_[i]}, {"UPD_GEOMETRY", "1"},
                    {"PATH", "/x/m" + n + ".model"}, {"VYD_PRIVATE_UPDATE_ID", "U" + n}};
    }
    for (const auto& [k, v] : more) r[k] = v;
    return r;
  }
  Result save() {
    before_ = otherWindow();
    return send(_x3UpdateFromFile, {"/x/save.vyd"});
  }
  std::string line(const char* id, const char* insert, const std::string& model) {
    ObjectPtr m = nullptr;
    EXPECT_EQ(dbLoadObject(model.c_str(), &m), 0);
    string name = nullptr, t = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3GetCatiaDispNameAtClass(nullptr, 0, m, &name, &mfail), 0);
    NVSET p = nullptr;
    dlow_nvs_set(&p, insert, name ? name : "");
    nlsGetText(id, p, &t);
    std::string out = t ? low_trimwr(t) : "";
    for (string s : {name, t}) nlsStrFree(s);
    dlow_nvs_destroy(&p);
    objDispose(m);
    return out;
  }
  static std::vector<std::string> stats(const Objects& answer) {
    std::vector<std::string> out;
    const std::string list = answer.at("ROOT").count("STATS") ? answer.at("ROOT").at("STATS") : "";
    for (int i = 0; i < sys_strlist_len(list.c_str()); ++i) out.push_back(sys_strlist_index(list.c_str(), i));
    return out;
  }
  std::string part_, before_;
  std::vector<std::string> models_;
  plttest::SiteTable site_;
};

TEST_F(UpdateFromFile, EachModelIsSavedAloneAndAFailingOneIsAnsweredInStats) {
  failing() = models_[1];
  // Two objects carry the first model's update id: both are answered.
  writeFile("ux", "/x/save.vyd", request({{"TWIN", {{"VYD_PRIVATE_UPDATE_ID", "U1"}}}}));
  const Result r = save();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  const Objects answer = readFile("ux", "/x/save.vyd");
  EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "3");
  EXPECT_EQ(stats(answer), (std::vector<std::string>{line("23x0ModRep007", "FILE", models_[0]),
                                                     line("23x0CatPrd007", "FILENAME", models_[1]),
                                                     line("23x0ModRep007", "FILE", models_[2])}));
  ASSERT_EQ(calls().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const SaveCall& c = calls()[i];
    EXPECT_EQ(c.model, models_[i]);
    EXPECT_EQ(c.comps, std::vector<std::string>{models_[i]});
    EXPECT_EQ(c.locs, std::vector<std::string>{"/x/m" + std::to_string(i + 1) + ".model"});
    EXPECT_EQ(c.projects, std::vector<std::string>{i == 1 ? "" : "PRJ"});
    // No model information: the placeholder and CATIA's release.
    EXPECT_EQ(c.infos, "DUMMY=,CATIA_RELEASE=5,CATIA_HOTFIX=28,CATIA_SERVICE_PACK=3");
  }
  for (const char* key : {"M1", "TWIN", "M3"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(answer.at(key).at("MODEL_UPD_SUCCESS"), "1");
    EXPECT_EQ(answer.at(key).at("MODIFICATION_DATE_GMT"), "2026-12-27 03:00:00");
  }
  EXPECT_FALSE(answer.at("M2").count("MODEL_UPD_SUCCESS"));
  EXPECT_EQ(currentWindow(), before_) << "the loop ran to its end";
}

TEST_F(UpdateFromFile, ASaveWithoutModelsAnswersAsTheWalkSaysAndKeepsTheWorkbenchCurrent) {
  Objects r = request();
  r["ROOT"]["SUBASSEMBLIES"] = "";
  writeFile("ux", "/x/save.vyd", r);
  const Result res = save();
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.mfail, 0);
  EXPECT_EQ(readFile("ux", "/x/save.vyd").at("ROOT").at("ACTION_SUCCESS"), "1");
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(currentWindow(), wbWindow_);
}

TEST_F(UpdateFromFile, AFailureOfTheWalkIsAnsweredZeroWithWhatCameBeforeKept) {
  // The second model names a file that is gone: the first stays collected by nobody, as
  // the walk ends; nothing is saved.
  Objects r = request();
  r["M2"]["OBID"] = "GONE";
  writeFile("ux", "/x/save.vyd", r);
  const Result res = save();
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.mfail, 0);
  const Objects answer = readFile("ux", "/x/save.vyd");
  EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "0");
  EXPECT_TRUE(calls().empty());
  EXPECT_FALSE(answer.at("M1").count("MODEL_UPD_SUCCESS"));
}

TEST_F(UpdateFromFile, ARequestWithoutExchangeMapIsRefusedAndTheFileLeftAlone) {
  Objects r = request();
  r["COMMAND"].erase("EXMAP");
  writeFile("ux", "/x/save.vyd", r);
  const std::string written = bytes(ux_, "/x/save.vyd");
  const Result res = save();
  // The message's status reaches the sender folded into its failure.
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.mfail, 20);
  EXPECT_EQ(bytes(ux_, "/x/save.vyd"), written);
  EXPECT_TRUE(calls().empty());
}

}  // namespace
