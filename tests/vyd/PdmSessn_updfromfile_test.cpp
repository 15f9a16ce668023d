// The save from CATIA as the CAD side sends it: the models the walk collected saved one by
// one into the vault by their own save, a failing one answered in "STATS" while the others
// are saved ("3"); every exchange object of a saved model's
// update id answered; a save without models; a failure of the walk answered "0"; a request
// without exchange map refused before anything is done.
#include <algorithm>
#include <filesystem>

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

std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "";
}

class UpdateFromFile : public WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    // The models are files of a vault on the work host; CATIA's new geometry lies in its
    // exchange map.
    store("VaultDir", {{"OwnerDirName", "vault1"}, {"OwnerName", "vault1"}, {"HostName", "ux"},
                       {"FullPath", "/vault"}, {"UsrName", plttest::ownUser().c_str()}});
    std::filesystem::create_directories(ux_ + "/vault");
    part_ = store("Part", {{"PartNumber", "P-1"}});
    for (const char* name : {"m1", "m2", "m3"}) {
      const std::string file = std::string(name) + ".model";
      models_.push_back(store("x0CTMod", {{"x0ExMapName", name}, {"x0CatiaProject", name[1] == '2' ? "" : "PRJ"},
                                          {"OwnerDirName", "vault1"}, {"RelativePath", file.c_str()}}));
      exchtest::spit(ux_ + "/vault/" + file, std::string("former ") + name);
      exchtest::spit(ux_ + "/x/" + file, std::string("saved ") + name);
    }
  }
  // What the vault holds of the model's file.
  std::string vaultFile(int i) const { return exchtest::slurp(ux_ + "/vault/m" + std::to_string(i + 1) + ".model"); }
  std::string storedText(const std::string& obid, const char* attr) const {
    ObjectPtr o = nullptr;
    if (dbLoadObject(obid.c_str(), &o) != 0) return "<not stored>";
    const std::string v = text(o, attr);
    objDispose(o);
    return v;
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

// The second model's new geometry is missing from the exchange map: its real save fails,
// and the others are saved all the same.
TEST_F(UpdateFromFile, EachModelIsSavedAloneAndAFailingOneIsAnsweredInStats) {
  std::filesystem::remove(ux_ + "/x/m2.model");
  // Two objects carry the first model's update id: both are answered.
  writeFile("ux", "/x/save.vyd", request({{"TWIN", {{"VYD_PRIVATE_UPDATE_ID", "U1"}}}}));
  const Result r = save();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  const Objects answer = readFile("ux", "/x/save.vyd");
  EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "3");
  const std::vector<std::string> lines = stats(answer);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), line("23x0ModRep007", "FILE", models_[0]));
  EXPECT_NE(std::find(lines.begin(), lines.end(), line("23x0CatPrd007", "FILENAME", models_[1])), lines.end());
  EXPECT_EQ(lines.back(), line("23x0ModRep007", "FILE", models_[2]));
  EXPECT_EQ(vaultFile(0), "saved m1");
  EXPECT_EQ(vaultFile(1), "former m2") << "the failed save leaves the former file";
  EXPECT_EQ(vaultFile(2), "saved m3");
  for (const auto& [key, model] : {std::pair{"M1", 0}, {"TWIN", 0}, {"M3", 2}}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(answer.at(key).at("MODEL_UPD_SUCCESS"), "1");
    // The saved model's date as the store gave it on the save.
    const std::string date = storedText(models_[model], "LastUpdate");
    EXPECT_FALSE(date.empty());
    EXPECT_EQ(answer.at(key).at("MODIFICATION_DATE_GMT"), date);
  }
  EXPECT_FALSE(answer.at("M2").count("MODEL_UPD_SUCCESS"));
  EXPECT_EQ(currentWindow(), before_) << "the loop ran to its end";
}

// The second model's new geometry named outside the exchange map: refused as a missing
// file is, while the others are saved; a link that leads into the vault, as a transfer
// leaves one in the map, is saved.
TEST_F(UpdateFromFile, AModelFileOutsideTheExchangeMapFailsAsAMissingOne) {
  exchtest::spit(ux_ + "/outside/m2.model", "not CATIA's");
  exchtest::spit(ux_ + "/vault/kept.model", "kept in the vault");
  std::filesystem::create_symlink(ux_ + "/vault/kept.model", ux_ + "/x/linked.model");
  const struct {
    const char* what;
    const char* path;
    const char* saved;  // what the vault then holds of m2: null, the former file
  } cases[] = {
      {"up out of the map", "/x/../outside/m2.model", nullptr},
      {"absolute elsewhere", "/outside/m2.model", nullptr},
      {"a link into the vault", "/x/linked.model", "kept in the vault"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    exchtest::spit(ux_ + "/vault/m2.model", "former m2");
    const size_t before = shownIds().size();
    Objects r = request();
    r["M2"]["PATH"] = c.path;
    writeFile("ux", "/x/save.vyd", r);
    const Result res = save();
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.mfail, 0);
    const Objects answer = readFile("ux", "/x/save.vyd");
    EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), c.saved ? "1" : "3");
    EXPECT_EQ(vaultFile(0), "saved m1");
    EXPECT_EQ(vaultFile(1), c.saved ? c.saved : "former m2");
    EXPECT_EQ(vaultFile(2), "saved m3");
    const std::vector<std::string> ids = shownIds();
    const bool refused = std::find(ids.begin() + static_cast<long>(before), ids.end(), "23x0WkBnch028") != ids.end();
    EXPECT_EQ(refused, !c.saved) << "refused as a missing exchange file";
    if (!c.saved) {
      const std::vector<std::string> lines = stats(answer);
      EXPECT_NE(std::find(lines.begin(), lines.end(), line("23x0CatPrd007", "FILENAME", models_[1])), lines.end());
    }
  }
}

TEST_F(UpdateFromFile, ASaveWithoutModelsAnswersAsTheWalkSaysAndKeepsTheWorkbenchCurrent) {
  Objects r = request();
  r["ROOT"]["SUBASSEMBLIES"] = "";
  writeFile("ux", "/x/save.vyd", r);
  const Result res = save();
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.mfail, 0);
  EXPECT_EQ(readFile("ux", "/x/save.vyd").at("ROOT").at("ACTION_SUCCESS"), "1");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(vaultFile(i), "former m" + std::to_string(i + 1));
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
  EXPECT_EQ(vaultFile(0), "former m1") << "nothing is saved";
  EXPECT_FALSE(answer.at("M1").count("MODEL_UPD_SUCCESS"));
}

// The walk's first message, answered by a site that reads the exchange file as CATIA
// could while the save runs: what the file holds before the walk.
std::string& seenDuringWalk() {
  static std::string s;
  return s;
}
PLTstatus supportAfterReading(void** a) {
  sysObjSet* set = nullptr;
  integer mfail = 0;
  string user = nullptr;
  smGetSessionUsrName(&user);
  x7ReadFileToObjMgr("ux", user, "/x/save.vyd", &set, &mfail);
  const char* v = sys_obj_slotvalue_get(sys_objset_obj_get(set, "T1"), "REMOVE_SUCCESS");
  seenDuringWalk() = v ? v : "<none>";
  sys_objset_rm(&set);
  *arg<int*>(a, 1) = 1;
  *arg<integer*>(a, 2) = 0;
  return 0;
}

TEST_F(UpdateFromFile, TheRootsTablesAreAnsweredInTheFileBeforeTheWalk) {
  const std::string table = store("x0CatTxt", {{"RelativePath", "t1.txt"}});
  Objects r = request();
  r["ROOT"] = {{"CLASSNAME", "x0CTMod"}, {"OBID", models_[0]}, {"TABLES", "T1"}, {"SUBASSEMBLIES", ""}};
  r["T1"] = {{"OBID", table}, {"REMOVE_IN_MP", "1"}};
  writeFile("ux", "/x/save.vyd", r);
  seenDuringWalk().clear();
  site_.replace("x0WkBnchg3CatPrdV5Support", &supportAfterReading);
  const Result res = save();
  EXPECT_EQ(res.mfail, 0);
  EXPECT_EQ(seenDuringWalk(), "1") << "the table's answer was written before the walk";
  const Objects answer = readFile("ux", "/x/save.vyd");
  EXPECT_EQ(answer.at("T1").at("REMOVE_SUCCESS"), "1");
  EXPECT_EQ(answer.at("ROOT").at("ACTION_SUCCESS"), "1");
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
  for (int i = 0; i < 3; ++i) EXPECT_EQ(vaultFile(i), "former m" + std::to_string(i + 1));
}

}  // namespace
