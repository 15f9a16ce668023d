// The supply, mapping and archive exits through their stubs: where a file that CATIA
// delivers goes (the product work location for a part, beside a file object otherwise,
// nowhere for a name that is not a plain file name), the mapping file of a part number
// (offered for selection, or a message), the archives of many part numbers in queries of
// at most 250, and the parts to send left as they are. The mapping-file selection is not
// built yet: a test table stands in for it.
#include "outfiles_fixture.h"
#include "support/sitetable.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace exchtest;
using outfiles::arg;
using outfiles::me;
using outfiles::text;

// The stand-in selection: records what was offered and answers the first, or none.
std::vector<std::string> offered;
bool userSelects = true;
PLTstatus selectMappingFile(void** a) {
  SetOfObjects set = arg<SetOfObjects>(a, 1);
  offered.clear();
  for (int i = 0; i < low_set_size(set); ++i) offered.push_back(text(static_cast<ObjectPtr>(low_set_get(set, i)), "OBID"));
  *arg<ObjectPtr*>(a, 2) = nullptr;
  if (userSelects && low_set_size(set) > 0) objCopy(static_cast<ObjectPtr>(low_set_get(set, 0)), arg<ObjectPtr*>(a, 2));
  *arg<integer*>(a, 3) = 0;
  return 0;
}

// A site's archive query that counts the queries and what each answered, and fails the
// one numbered `failAt` (from 1) with mfail 4711.
std::vector<int> answered;
int failAt = 0;
PLTstatus countingQuery(void** a) {
  if (static_cast<int>(answered.size()) + 1 == failAt) {
    answered.push_back(-1);
    *arg<SetOfObjects*>(a, 4) = nullptr;
    *arg<integer*>(a, 5) = 4711;
    return 0;
  }
  PLTconstString cls = arg<PLTconstString>(a, 0);
  PLTstatus st = _QueryWhere3(cls, 1, cls, arg<SetOfStrings>(a, 1), arg<integer>(a, 2), arg<integer>(a, 3),
                              arg<SetOfObjects*>(a, 4), arg<integer*>(a, 5));
  answered.push_back(low_set_size(*arg<SetOfObjects*>(a, 4)));
  return st;
}

class Supply : public outfiles::OutFilesTest {
 protected:
  void SetUp() override {
    OutFilesTest::SetUp();
    start();
    // A site's choice that records what it was offered.
    choice_.replace("x0WkBnchx3SelectMappingFile", selectMappingFile);
    offered.clear(), answered.clear();
    userSelects = true, failAt = 0;
    string u = nullptr;
    smGetSessionUsrName(&u);
    user_ = u ? u : "";
    storeOwner("VaultDir", "vux", "ux", "/vault/v1");
    storeOwner("VaultDir", "vwin", "win", "D:\\vault");
    storeOwner("WorkSDir", "wux", "ux", "/work");
    fs::create_directories(ux_ + "/work");
  }
  plttest::SiteTable choice_;
  void storeOwner(const char* cls, const char* name, const char* host, const char* path) {
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew(cls, &o), 0);
    objSetAttribute(o, "OwnerDirName", name);
    objSetAttribute(o, "HostName", host);
    objSetAttribute(o, "FullPath", path);
    objSetAttribute(o, "UsrName", user_.c_str());
    objSetAttribute(o, "OwnerName", user_.c_str());
    ASSERT_EQ(dbStoreObject(o), 0);
    objDispose(o);
  }
  // A stored object of the class with the attributes; answers its OBID.
  std::string store(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    for (const auto& [n, v] : attrs) objSetAttribute(o, n, v);
    EXPECT_EQ(dbStoreObject(o), 0);
    const std::string obid = text(o, "OBID");
    objDispose(o);
    return obid;
  }
  struct Answer {
    PLTstatus status;
    integer mfail;
    std::string host, path, returnCode;
  };
  // x3GetSupplyFilePath with the objects given as (OBID, database, class) and the
  // sender's host and path "sender" and "/sent/f".
  Answer supply(const std::vector<std::vector<std::string>>& objs, const char* fileName) {
    std::vector<std::string> obids, dbs, classes;
    for (const auto& o : objs) obids.push_back(o[0]), dbs.push_back(o[1]), classes.push_back(o[2]);
    SetOfStrings so = strings(obids), sd = strings(dbs), sc = strings(classes);
    string sentHost = nlsStrDup("sender"), sentPath = nlsStrDup("/sent/f");
    string host = sentHost, path = sentPath, code = reinterpret_cast<string>(1);
    Answer a{};
    a.status = _x3GetSupplyFilePath("x0WkBnch", 0, "x0WkBnch", so, sd, sc, fileName, "info", &host, &path, &code, &a.mfail);
    a.host = host == sentHost ? "<sent>" : taken(host);
    a.path = path == sentPath ? "<sent>" : taken(path);
    a.returnCode = taken(code);
    nlsStrFree(sentHost), nlsStrFree(sentPath);
    for (SetOfStrings s : {so, sd, sc}) low_set_destroy(&s);
    return a;
  }
  static SetOfStrings strings(const std::vector<std::string>& v) {
    SetOfStrings s = low_set_create_str(static_cast<int>(v.size()) + 1);
    for (const std::string& t : v) low_set_add_str(s, t.c_str());
    return s;
  }
  std::string user_;
};

TEST_F(Supply, ADeliveredFileGoesToTheWorkLocationOfAPartOrBesideAFileObject) {
  setPref("x1PrdDataWorkloc", "wux");
  const std::string ux = store("x0CatPrt", {{"OwnerDirName", "vux"}, {"RelativePath", "sub/a.CATPart"}});
  const std::string win = store("x0CatPrt", {{"OwnerDirName", "vwin"}, {"RelativePath", "a.CATPart"}});
  const std::string bare = store("x0CatPrt", {{"HostName", "ux"}, {"FullPath", "a.CATPart"}});
  const std::string part = store("Part", {{"PartNumber", "P1"}});
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> objs;
    std::string host, path, code;
  } cases[] = {
      {"a part", {{part, "", "Part"}}, "ux", "/work/new.txt", "/work/new.txt"},
      {"a part item", {{"ANY", "", "x0CTItem"}}, "ux", "/work/new.txt", "/work/new.txt"},
      {"a UNIX file", {{ux, "", "x0CatPrt"}}, "ux", "/vault/v1/sub/new.txt", "/vault/v1/sub/new.txt"},
      {"a WINDOWS file", {{win, "", "x0CatPrt"}}, "win", "D:\\vault\\new.txt", "D:\\vault\\new.txt"},
      {"the first of two", {{win, "", "x0CatPrt"}, {ux, "", "x0CatPrt"}}, "win", "D:\\vault\\new.txt",
       "D:\\vault\\new.txt"},
      {"no such object", {{"NONE", "", "x0CatPrt"}}, "<sent>", "<sent>", "/sent/f"},
      {"another database", {{ux, "otherdb", "x0CatPrt"}}, "<sent>", "<sent>", "/sent/f"},
      {"a path without directory", {{bare, "", "x0CatPrt"}}, "<sent>", "<sent>", "/sent/f"},
      {"no objects", {}, "<sent>", "<sent>", "/sent/f"},
  };
  for (const Case& c : cases) {
    const Answer a = supply(c.objs, "new.txt");
    EXPECT_EQ(a.status, 0) << c.what;
    EXPECT_EQ(a.mfail, 0) << c.what;
    EXPECT_EQ(a.host, c.host) << c.what;
    EXPECT_EQ(a.path, c.path) << c.what;
    EXPECT_EQ(a.returnCode, c.code) << c.what;
  }
}

TEST_F(Supply, ANameThatIsNoPlainFileNameGetsNoTarget) {
  setPref("x1PrdDataWorkloc", "wux");
  const std::string ux = store("x0CatPrt", {{"OwnerDirName", "vux"}, {"RelativePath", "a.CATPart"}});
  for (const char* name : {"../x.txt", "sub/x.txt", "..\\x.txt", "..", ""}) {
    for (const char* cls : {"x0CatPrt", "Part"}) {
      const Answer a = supply({{ux, "", cls}}, name);
      EXPECT_EQ(a.status, 0) << name;
      EXPECT_EQ(a.mfail, 1001) << name << " " << cls;
      EXPECT_EQ(a.host, "<sent>") << name;
      EXPECT_EQ(a.path, "<sent>") << name;
      EXPECT_EQ(a.returnCode, "<null>") << name;
    }
  }
}

TEST_F(Supply, WithoutAProductWorkLocationAPartGetsNoTarget) {
  setPref("x1PrdDataWorkloc", "");
  const Answer a = supply({{"P", "", "Part"}}, "new.txt");
  EXPECT_EQ(a.mfail, 1001);
  EXPECT_EQ(a.host, "<null>");
  EXPECT_EQ(a.path, "<null>");
  EXPECT_EQ(a.returnCode, "<null>");
  EXPECT_EQ(shownIds().back(), "80x0WkBnch005");
}

TEST_F(Supply, AStoredSupplyFileIsCopied) {
  SetOfStrings none = strings({});
  string code = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_x3StoreSupplyFileCus("x0WkBnch", 0, "x0WkBnch", none, none, none, "ux", "/p", "", &code, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(taken(code), "copied");
  low_set_destroy(&none);
}

TEST_F(Supply, AMappingFileIsOfferedForSelectionEvenAloneAndItsAbsenceIsAMessage) {
  const std::string only = store("x0MapFle", {{"x0OriginalPartNumber", "P1"}});
  const std::string old = store("x0MapFle", {{"x0OriginalPartNumber", "P2"}, {"Superseded", "+"}});
  const std::string next = store("x0MapFle", {{"x0OriginalPartNumber", "P2"}});
  store("Successr", {{"Left", old.c_str()}, {"Right", next.c_str()}});
  struct Case {
    const char* partNumber;
    bool selects;
    std::vector<std::string> offered;
    std::string chosen, message;
  } cases[] = {
      {"P1", true, {only}, only, "<null>"},
      {"P1", false, {only}, "<none>", "<null>"},
      {"P2", true, {next}, next, "<null>"},  // the superseded sequence is left out
      {"P3", true, {}, "<none>", "No mapping file belongs to part P3."},
  };
  for (const Case& c : cases) {
    offered.clear();
    userSelects = c.selects;
    ObjectPtr chosen = reinterpret_cast<ObjectPtr>(1);
    string message = reinterpret_cast<string>(1);
    integer mfail = -1;
    EXPECT_EQ(_x3FindMappingFile("x0WkBnch", 0, "x0WkBnch", c.partNumber, &chosen, &message, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(offered, c.offered) << c.partNumber;
    EXPECT_EQ(chosen ? text(chosen, "OBID") : "<none>", c.chosen) << c.partNumber;
    EXPECT_EQ(taken(message), c.message) << c.partNumber;
    objDispose(chosen);
  }
}

class Archives : public Supply {
 protected:
  // Archives with the root part numbers PN0 ... PN(n-1), stored in that order; answers
  // the part numbers.
  std::vector<std::string> storeArchives(int n) {
    std::vector<std::string> pns;
    for (int i = 0; i < n; ++i) {
      pns.push_back("PN" + std::to_string(i));
      store("x0CatArc", {{"x0ArchiveRootPartNumber", pns.back().c_str()}, {"OBID", ("A" + std::to_string(i)).c_str()}});
    }
    return pns;
  }
  static std::vector<std::string> obids(SetOfObjects s) {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(s); ++i) out.push_back(text(static_cast<ObjectPtr>(low_set_get(s, i)), "OBID"));
    return out;
  }
  // A0 ... in the order of each chunk answered from its last to its first.
  static std::vector<std::string> expected(std::initializer_list<std::pair<int, int>> chunks) {
    std::vector<std::string> out;
    for (auto [from, to] : chunks)
      for (int i = to - 1; i >= from; --i) out.push_back("A" + std::to_string(i));
    return out;
  }
  plttest::SiteTable site_;
};

TEST_F(Archives, ManyPartNumbersAreAskedInChunksOf250) {
  std::vector<std::string> pns = storeArchives(600);
  pns.push_back("PN-none");
  site_.replace("x0CatArcQueryWhere3", countingQuery);
  SetOfStrings set = strings(pns);
  SetOfObjects found = nullptr;
  string message = reinterpret_cast<string>(1);
  integer mfail = -1;
  EXPECT_EQ(_x3GetArchiveFiles("x0WkBnch", 0, "x0WkBnch", set, &found, &message, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(message, nullptr);
  EXPECT_EQ(answered, (std::vector<int>{250, 250, 100}));
  EXPECT_EQ(obids(found), expected({{0, 250}, {250, 500}, {500, 600}}));
  ulyObjDisposeAll(&found);
  low_set_destroy(&set);
}

TEST_F(Archives, NoPartNumbersAskNothing) {
  site_.replace("x0CatArcQueryWhere3", countingQuery);
  SetOfStrings set = strings({});
  SetOfObjects found = reinterpret_cast<SetOfObjects>(1);
  string message = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_x3GetArchiveFiles("x0WkBnch", 0, "x0WkBnch", set, &found, &message, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(answered.empty());
  low_set_destroy(&set);
}

TEST_F(Archives, AFailingChunkEndsTheWalkAndKeepsWhatEarlierChunksFound) {
  std::vector<std::string> pns = storeArchives(300);
  site_.replace("x0CatArcQueryWhere3", countingQuery);
  failAt = 2;
  pns.insert(pns.end(), pns.begin(), pns.end());  // a third chunk that is never asked
  SetOfStrings set = strings(pns);
  SetOfObjects found = nullptr;
  string message = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_x3GetArchiveFiles("x0WkBnch", 0, "x0WkBnch", set, &found, &message, &mfail), 0);
  EXPECT_EQ(mfail, 4711);
  EXPECT_EQ(answered, (std::vector<int>{250, -1}));
  EXPECT_EQ(obids(found), expected({{0, 250}}));
  ulyObjDisposeAll(&found);
  low_set_destroy(&set);
}

TEST_F(Supply, ThePartsToSendComeBackAsSent) {
  SetOfObjects parts = nullptr;
  ObjectPtr p = make("Part");
  ulyAddObjectToSet(&parts, p);
  const SetOfObjects sent = parts;
  integer mfail = -1;
  EXPECT_EQ(_x3FilterPartsToSend("x0WkBnch", 0, "x0WkBnch", "Viewer", &parts, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(parts, sent);
  ASSERT_EQ(low_set_size(parts), 1);
  EXPECT_EQ(low_set_get(parts, 0), p);
  low_set_destroy(&parts);
  SetOfObjects none = nullptr;
  EXPECT_EQ(_x3FilterPartsToSend("x0WkBnch", 0, "x0WkBnch", "V5", &none, &mfail), 10);
}

}  // namespace
