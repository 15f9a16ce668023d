// The models and cgr files of a transfer to CATIA, through their stubs: which files go
// into the exchange map by target system, preference, cgr wish and linking, where the cgr
// file is found (viewer relation, cgr cache, beside the vault file) and that a cache read
// stays below the cache directory. Linking is enabled for V5; a link shows as a symbolic
// link at the destination, a copy job as a row of the six copy lists. The destination of a
// cgr file is not built yet: a test table stands in for it.
#include "outfiles_fixture.h"
#include "plt/os.h"
#include "support/sitetable.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace exchtest;
using outfiles::arg;
using outfiles::me;
using outfiles::text;

// The release map of the stand-in destination and its host; empty: the CAD side reported
// none.
std::string releaseMap, releaseHost;
// (model, dHost out, dUser out, dPath out, mfail)
PLTstatus destCgrFilePath(void** a) {
  ObjectPtr model = arg<ObjectPtr>(a, 0);
  *arg<string*>(a, 1) = *arg<string*>(a, 2) = *arg<string*>(a, 3) = nullptr;
  if (!releaseMap.empty()) {
    *arg<string*>(a, 1) = nlsStrDup(releaseHost.c_str());
    *arg<string*>(a, 2) = nlsStrDup(me().c_str());
    *arg<string*>(a, 3) = nlsStrDup((releaseMap + "/" + text(model, "RelativePath") + ".cgr").c_str());
  }
  *arg<integer*>(a, 4) = 0;
  return 0;
}

// A site that puts cgr files on a release host of its own.
const plttest::TestRow kSiteCgr[] = {{"g0GenModx3GetDestCgrFilePath", destCgrFilePath}};
PLTstatus siteCgr(char* k, methodPtr_t* e) { return plttest::lookupIn(kSiteCgr, k, e); }

// A site whose models never use cgr files.
PLTstatus neverCgr(void** a) {
  *arg<int*>(a, 1) = 0;
  *arg<string*>(a, 2) = nlsStrDup("No");
  *arg<integer*>(a, 3) = 0;
  return 0;
}

// The six copy lists of one transfer, read back as jobs "host|user|path > host|user|path".
struct CopyLists {
  SetOfStrings lists[6] = {low_set_create_str(2), low_set_create_str(2), low_set_create_str(2),
                           low_set_create_str(2), low_set_create_str(2), low_set_create_str(2)};
  ~CopyLists() {
    for (SetOfStrings& s : lists) low_set_destroy(&s);
  }
  std::vector<std::string> jobs() const {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(lists[0]); ++i) {
      std::string job;
      for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(low_set_size(lists[k]), low_set_size(lists[0])) << "list " << k;
        job += std::string(k == 0 ? "" : k == 3 ? " > " : "|") + low_set_get_str(lists[k], i);
      }
      out.push_back(job);
    }
    return out;
  }
};

struct CopyCase {
  const char* what;
  const char* target;
  const char* pref;  // x1UseReleaseCache; null: unset
  int tryCgr, createLink;
  const char* rel;       // the model's file in vault1 ("b.CATPart" has no cgr file)
  const char* owner;
  const char* cls;
  bool releaseMapSet, cgrInReleaseMap;
  std::vector<std::string> jobs, links;
  const char* cgrFullPath;  // null: none
  int linkSuccess;
};

// The copies of a transfer run on the host "slash", rooted at "/" so that a link made
// there points where its name says; B stands for the test's directory on it.
const std::string kModelJob = "slash|ME|B/vault/M > slash|ME|B/exmap/M";
const std::string kCgrJob = "slash|" PLT_TRUSTED_USER "|B/vault/a.CATPart.cgr > slash|ME|B/rel/a.CATPart.cgr";
const char kCgrInMap[] = "B/rel/a.CATPart.cgr";

// The expected texts with the account of the test run in place of ME, the test's
// directory in place of B and the model's file name in place of M.
std::string filled(std::string s, const std::string& rel, const std::string& base) {
  for (size_t at; (at = s.find("ME")) != std::string::npos;) s.replace(at, 2, me());
  for (size_t at; (at = s.find("/M")) != std::string::npos;) s.replace(at, 2, "/" + rel);
  if (s.compare(0, 2, "B/") == 0) s.replace(0, 1, base);
  for (size_t at; (at = s.find("|B/")) != std::string::npos;) s.replace(at + 1, 1, base);
  return s;
}

class Cgr : public outfiles::OutFilesTest {
 protected:
  void TearDown() override {
    msgUnregisterSiteGetMethodPtr(siteCgr);
    outfiles::OutFilesTest::TearDown();
  }
  void begin(const std::string& keys = "") {
    start("PLENT_ENABLE_LINK_V5=YES\n" + keys + "\n[host slash]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n");
    msgRegisterSiteGetMethodPtr(siteCgr);
    releaseMap = "/rel", releaseHost = "ux";
    base_ = dir_ + "/slash";
    fs::create_directories(base_ + "/rel");
    fs::create_directories(base_ + "/exmap");
    storeOwner("VaultDir", "vault1", "/vault/v1");
    storeOwner("VaultDir", "vslash", (base_ + "/vault").c_str(), "slash");
    storeOwner("WorkSDir", "ws", "/home/ws");
    spit(base_ + "/vault/a.CATPart", "part");
    spit(base_ + "/vault/a.CATPart.cgr", "cgr");
    spit(base_ + "/vault/b.CATPart", "part without cgr");
    spit(ux_ + "/vault/v1/a.CATPart", "part");
    spit(ux_ + "/vault/v1/a.CATPart.cgr", "cgr");
    spit(ux_ + "/vault/v1/b.CATPart", "part without cgr");
    spit(ux_ + "/home/ws/a.CATPart.cgr", "cgr of a work-location file");
  }
  void storeOwner(const char* cls, const char* dirName, const char* path, const char* host = "ux") {
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew(cls, &o), 0);
    objSetAttribute(o, "OwnerDirName", dirName);
    objSetAttribute(o, "HostName", host);
    objSetAttribute(o, "FullPath", path);
    objSetAttribute(o, "UsrName", me().c_str());
    ASSERT_EQ(dbStoreObject(o), 0);
    objDispose(o);
  }
  ObjectPtr model(const char* rel, const char* owner = "vault1", const char* cls = "x0CatPrt") {
    ObjectPtr m = make(cls);
    objSetAttribute(m, "OBID", rel);
    objSetAttribute(m, "RelativePath", rel);
    objSetAttribute(m, "OwnerDirName", owner);
    return m;
  }
  // The source cgr file as x3GetSourceCgrFilePath answers it: "host|user|path" or "<none>".
  static std::string sourceCgr(ObjectPtr m) {
    string h = nullptr, u = nullptr, p = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3GetSourceCgrFilePathAtClass(nullptr, 0, m, &h, &u, &p, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(h == nullptr, p == nullptr);
    EXPECT_EQ(u == nullptr, p == nullptr);
    const std::string out = p ? taken(h) + "|" + taken(u) + "|" + taken(p) : "<none>";
    if (!p) nlsStrFree(h), nlsStrFree(u);
    return out;
  }
  // The jobs of the cgr and the model file whose destination is a link now.
  std::vector<std::string> linksMade(const char* rel) const {
    std::vector<std::string> out;
    if (fs::is_symlink(base_ + "/rel/a.CATPart.cgr")) out.push_back(filled(kCgrJob, rel, base_));
    if (fs::is_symlink(base_ + "/exmap/" + rel)) out.push_back(filled(kModelJob, rel, base_));
    return out;
  }
  void runCopyCases(const std::vector<CopyCase>& cases) {
    for (const CopyCase& c : cases) {
      SCOPED_TRACE(c.what);
      setPref("x1UseReleaseCache", c.pref);
      releaseMap = c.releaseMapSet ? base_ + "/rel" : "", releaseHost = "slash";
      const std::string inMap = base_ + "/rel/a.CATPart.cgr", modelInMap = base_ + "/exmap/" + c.rel;
      fs::remove(inMap);
      fs::remove(modelInMap);
      if (c.cgrInReleaseMap) spit(inMap, "cached");
      ObjectPtr m = model(c.rel, c.owner, c.cls);
      const std::string source = base_ + "/vault/" + c.rel, dest = base_ + "/exmap/" + c.rel;
      CopyLists l;
      string cgr = reinterpret_cast<string>(1);
      int linkSuccess = 0;
      integer mfail = -1;
      ASSERT_EQ(_x3CopyModelToMapAtClass(nullptr, 0, m, c.target, "/exmap", c.tryCgr, c.createLink, "slash",
                                         me().c_str(), source.c_str(), "slash", me().c_str(), dest.c_str(), &l.lists[0], &l.lists[1],
                                         &l.lists[2], &l.lists[3], &l.lists[4], &l.lists[5], &cgr, &linkSuccess, &mfail),
                0);
      EXPECT_EQ(mfail, 0);
      std::vector<std::string> jobs, madeLinks;
      for (const std::string& j : c.jobs) jobs.push_back(filled(j, c.rel, base_));
      for (const std::string& j : c.links) madeLinks.push_back(filled(j, c.rel, base_));
      EXPECT_EQ(l.jobs(), jobs);
      EXPECT_EQ(linksMade(c.rel), madeLinks);
      EXPECT_EQ(taken(cgr), c.cgrFullPath ? filled(c.cgrFullPath, c.rel, base_) : "<null>");
      EXPECT_EQ(linkSuccess, c.linkSuccess);
    }
  }
  std::string base_;
};

TEST_F(Cgr, TheModelFileTheCgrFileOrBothGoIntoTheExchangeMap) {
  begin();
  const std::string model = kModelJob, cgr = kCgrJob;
  const char* inMap = kCgrInMap;
  // what, target, pref, try, link, file, owner, class, release map, cgr there,
  // jobs, links, cgrFullPath, bLinkSuccess
  runCopyCases({
      {"V4 never asks for cgr files", "V4", "x1RelCaCGR", 1, 0, "a.CATPart", "vslash", "x0CatPrt", true, false,
       {model}, {}, nullptr, 0},
      {"no release cache", "V5", "No", 1, 0, "a.CATPart", "vslash", "x0CatPrt", true, false, {model}, {},
       nullptr, 0},
      {"preference unset", "V5", nullptr, 1, 0, "a.CATPart", "vslash", "x0CatPrt", true, false, {model}, {},
       nullptr, 0},
      {"cgr instead of the model", "V5", "x1RelCaCGR", 1, 0, "a.CATPart", "vslash", "x0CatPrt", true, false,
       {cgr}, {}, inMap, 0},
      {"cgr and model, the cgr first", "V5", "x1RelCaBoth", 1, 0, "a.CATPart", "vslash", "x0CatPrt", true,
       false, {cgr, model}, {}, inMap, 0},
      {"the cgr linked is not the model's link", "V5", "x1RelCaCGR", 1, 1, "a.CATPart", "vslash", "x0CatPrt",
       true, false, {}, {cgr}, inMap, 0},
      {"both linked", "V5", "x1RelCaBoth", 1, 1, "a.CATPart", "vslash", "x0CatPrt", true, false, {},
       {cgr, model}, inMap, 1},
      {"cgr already in the release map", "V5", "x1RelCaCGR", 1, 0, "a.CATPart", "vslash", "x0CatPrt", true,
       true, {}, {}, inMap, 0},
      {"the CAD side holds the cgr", "V5", "x1RelCaCGR", 0, 0, "a.CATPart", "vslash", "x0CatPrt", true, false,
       {}, {}, inMap, 0},
      {"the CAD side holds the cgr, both", "V5", "x1RelCaBoth", 0, 0, "a.CATPart", "vslash", "x0CatPrt", true,
       false, {model}, {}, inMap, 0},
      {"no cgr file", "V5", "x1RelCaCGR", 1, 0, "b.CATPart", "vslash", "x0CatPrt", true, false, {model}, {},
       nullptr, 0},
      {"no release map", "V5", "x1RelCaCGR", 1, 0, "a.CATPart", "vslash", "x0CatPrt", false, false, {model},
       {}, nullptr, 0},
      {"no release map, the CAD side holds the cgr", "V5", "x1RelCaCGR", 0, 0, "a.CATPart", "vslash",
       "x0CatPrt", false, false, {model}, {}, nullptr, 0},
      {"an owner that is no vault", "V5", "x1RelCaCGR", 1, 0, "a.CATPart", "ws", "x0CatPrt", true, false,
       {model}, {}, nullptr, 0},
      {"a class without cgr files", "V5", "x1RelCaCGR", 1, 0, "a.CATPart", "vslash", "x0CatDrw", true, false,
       {model}, {}, nullptr, 0},
      {"a V4 model in V5", "V5", "x1RelCaCGR", 1, 0, "a.CATPart", "vslash", "x0CTMod", true, false, {cgr}, {},
       inMap, 0},
  });
}

TEST_F(Cgr, WithCgrLinksDisabledTheCgrFileIsCopiedWhileTheModelFileMayBeLinked) {
  begin("PLENT_DISABLE_CGR_LINK_V5=ON");
  runCopyCases({{"both", "V5", "x1RelCaBoth", 1, 1, "a.CATPart", "vslash", "x0CatPrt", true, false,
                       {kCgrJob}, {kModelJob}, kCgrInMap, 1}});
}

TEST_F(Cgr, ASiteThatUsesNoCgrFilesLeavesTheModelFileOnly) {
  begin();
  plttest::SiteTable site;
  site.replace("x0CatPrtx3UseCgrFile", neverCgr);
  runCopyCases({{"site", "V5", "x1RelCaCGR", 1, 0, "a.CATPart", "vslash", "x0CatPrt", true, false,
                       {kModelJob}, {}, nullptr, 0}});
}

TEST_F(Cgr, TheCgrFileIsUsedForVaultModelsOfTheCgrClassesWhenThePreferenceAsks) {
  begin();
  struct Case {
    const char* pref;
    const char* cls;
    const char* owner;
    int use;
    const char* relCache;
  } cases[] = {
      {nullptr, "x0CatPrt", "vault1", 0, "No"},
      {"", "x0CatPrt", "vault1", 0, "No"},
      {"No", "x0CatPrt", "vault1", 0, "No"},
      {"x1RelCaCGR", "x0CatPrt", "vault1", 1, "x1RelCaCGR"},
      {"x1RelCaBoth", "x0CTMod", "vault1", 1, "x1RelCaBoth"},
      {"x1RelCaCGR", "x0CatPrt", "ws", 0, "x1RelCaCGR"},  // no vault: the preference still shows
      {"x1RelCaCGR", "x0CatDrw", "vault1", 0, "<null>"},  // no cgr files for the class
      {"x1RelCaCGR", "x0CT4Fle", "vault1", 0, "<null>"},
  };
  for (const Case& c : cases) {
    setPref("x1UseReleaseCache", c.pref);
    int use = -1;
    string relCache = reinterpret_cast<string>(1);
    integer mfail = -1;
    EXPECT_EQ(_x3UseCgrFileAtClass(nullptr, 0, model("a.CATPart", c.owner, c.cls), &use, &relCache, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(use, c.use) << c.cls << " " << (c.pref ? c.pref : "<unset>");
    EXPECT_EQ(taken(relCache), c.relCache) << c.cls;
  }
}

TEST_F(Cgr, WithoutACacheTheCgrFileIsSoughtBesideTheVaultFile) {
  begin();
  ObjectPtr given = model("x.CATPart");
  objSetAttribute(given, "FullPath", "/vault/v1/a.CATPart");  // set: no inflation
  objSetAttribute(given, "HostName", "ux");
  EXPECT_EQ(sourceCgr(model("a.CATPart")), "ux|" PLT_TRUSTED_USER "|/vault/v1/a.CATPart.cgr");
  EXPECT_EQ(sourceCgr(given), "ux|" PLT_TRUSTED_USER "|/vault/v1/a.CATPart.cgr");
  EXPECT_EQ(sourceCgr(model("b.CATPart")), "<none>");
}

TEST_F(Cgr, TheCacheJoinsItsPathAndTheRelativePathAndNeverLeavesTheCache) {
  begin("VYD_CGR_VAULTLOC_PATH=/cache\nVYD_CGR_HOST=ux");
  spit(ux_ + "/cache/sub/a.CATPart.cgr", "cgr");
  spit(ux_ + "/vault/v1/b.CATPart.cgr", "cgr beside the vault file only");
  spit(ux_ + "/secret.cgr", "outside the cache");
  EXPECT_EQ(sourceCgr(model("sub/a.CATPart")), "ux|" PLT_TRUSTED_USER "|/cache/sub/a.CATPart.cgr");
  EXPECT_EQ(sourceCgr(model("a.CATPart")), "<none>");  // the vault file's cgr does not count
  EXPECT_EQ(sourceCgr(model("b.CATPart")), "<none>");
  EXPECT_EQ(sourceCgr(model("../secret")), "<none>");
  EXPECT_EQ(sourceCgr(model("sub/..\\..\\secret")), "<none>");
  EXPECT_EQ(sourceCgr(model("sub/..a.CATPart")), "<none>");  // a name, not a step up: looked for, absent
}

TEST_F(Cgr, ACacheNotStartingWithASlashIsJoinedWithABackslash) {
  begin("VYD_CGR_VAULTLOC_PATH=D:\\cache\nVYD_CGR_HOST=win");
  spit(win_ + "/D/cache/sub/a.CATPart.cgr", "cgr");
  EXPECT_EQ(sourceCgr(model("sub/a.CATPart")), "win|" PLT_TRUSTED_USER "|D:\\cache\\sub/a.CATPart.cgr");
}

TEST_F(Cgr, ACacheWithoutHostIsNoCache) {
  begin("VYD_CGR_VAULTLOC_PATH=/cache\nVYD_CGR_HOST=");
  spit(ux_ + "/cache/a.CATPart.cgr", "cgr");
  EXPECT_EQ(sourceCgr(model("a.CATPart")), "ux|" PLT_TRUSTED_USER "|/vault/v1/a.CATPart.cgr");
}

TEST_F(Cgr, WithoutTheViewerModuleTheRelationIsNotAsked) {
  begin("VYD_CGR_CACHE_BY_ITMTOVIS=ON");
  EXPECT_EQ(sourceCgr(model("a.CATPart")), "ux|" PLT_TRUSTED_USER "|/vault/v1/a.CATPart.cgr");
}

class CgrViewer : public Cgr {
 protected:
  void SetUp() override {
    Cgr::SetUp();
    addSchema(
        "class ItmToVis Relation persistent\n"
        "relation ItmToVis ItmToVisSourceOfVis ItmToVisVisOfSource\n");
  }
  // A stored model with `n` visualisation objects, each a vault file of its own.
  ObjectPtr modelWithVis(const char* rel, int n) {
    ObjectPtr m = model(rel);
    EXPECT_EQ(dbStoreObject(m), 0);
    for (int i = 0; i < n; ++i) {
      ObjectPtr vis = nullptr, link = nullptr;
      objNew("IndepBin", &vis);
      objSetAttribute(vis, "OwnerDirName", "vault1");
      objSetAttribute(vis, "RelativePath", (std::string("vis") + std::to_string(i) + ".cgr").c_str());
      EXPECT_EQ(dbStoreObject(vis), 0);
      objNew("ItmToVis", &link);
      objSetAttribute(link, "Left", text(m, "OBID").c_str());
      objSetAttribute(link, "Right", text(vis, "OBID").c_str());
      EXPECT_EQ(dbStoreObject(link), 0);
      objDispose(vis);
      objDispose(link);
    }
    return m;
  }
};

TEST_F(CgrViewer, OneVisualisationObjectNamesTheCgrFileUnchecked) {
  begin("VYD_CGR_CACHE_BY_ITMTOVIS=ON");
  EXPECT_EQ(sourceCgr(modelWithVis("m1", 1)), "ux|" PLT_TRUSTED_USER "|/vault/v1/vis0.cgr");  // no such file
  EXPECT_EQ(sourceCgr(modelWithVis("a.CATPart", 2)), "ux|" PLT_TRUSTED_USER "|/vault/v1/a.CATPart.cgr");
  EXPECT_EQ(sourceCgr(modelWithVis("b.CATPart", 0)), "<none>");
}

TEST_F(CgrViewer, TheRelationIsAskedOnlyWhenTheKeySaysSo) {
  begin();
  EXPECT_EQ(sourceCgr(modelWithVis("b.CATPart", 1)), "<none>");
}

TEST_F(Cgr, ClassesWithoutCgrFilesHaveNoPathsAndAMissingSourceStillHasADestination) {
  begin();
  struct Case {
    const char* rel;
    const char* cls;
    std::string paths;  // the six outputs joined by "|"
  } cases[] = {
      {"a.CATPart", "x0CatDrw", "-|-|-|-|-|-"},
      {"b.CATPart", "x0CatPrt", "-|-|-|ux|" + me() + "|/rel/b.CATPart.cgr"},
      {"a.CATPart", "x0CatPrt", "ux|" PLT_TRUSTED_USER "|/vault/v1/a.CATPart.cgr|ux|" + me() + "|/rel/a.CATPart.cgr"},
  };
  for (const Case& c : cases) {
    string out[6];
    for (string& s : out) s = reinterpret_cast<string>(1);
    integer mfail = -1;
    EXPECT_EQ(_x3GetCgrFilePathsAtClass(nullptr, 0, model(c.rel, "vault1", c.cls), &out[0], &out[1], &out[2], &out[3],
                                        &out[4], &out[5], &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    std::string joined;
    for (int i = 0; i < 6; ++i) {
      joined += (i ? "|" : "") + (out[i] ? std::string(out[i]) : "-");
      nlsStrFree(out[i]);
    }
    EXPECT_EQ(joined, c.paths) << c.cls << " " << c.rel;
  }
}

TEST_F(Cgr, ALinkedCgrFileIsReportedByTheCgrCopyItself) {
  begin();
  releaseMap = base_ + "/rel", releaseHost = "slash";
  CopyLists l;
  string cgr = nullptr;
  int linked = 0;
  integer mfail = -1;
  ASSERT_EQ(_x3CopyCgrFileToMapAtClass(nullptr, 0, model("a.CATPart", "vslash"), "V5", 1, &l.lists[0], &l.lists[1], &l.lists[2],
                                       &l.lists[3], &l.lists[4], &l.lists[5], &cgr, &linked, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(linked, 1);
  EXPECT_EQ(taken(cgr), base_ + "/rel/a.CATPart.cgr");
  EXPECT_TRUE(l.jobs().empty());
  EXPECT_EQ(linksMade("a.CATPart"), std::vector<std::string>{filled(kCgrJob, "a.CATPart", base_)});
}

TEST_F(Cgr, AMissingCopyListIsAnArgumentError) {
  begin();
  CopyLists l;
  SetOfStrings none = nullptr;
  string cgr = nullptr;
  int linked = 0;
  integer mfail = -1;
  EXPECT_EQ(_x3CopyModelToMapAtClass(nullptr, 0, model("a.CATPart"), "V5", "/exmap", 1, 0, "ux", "vyd", "/p", "ux",
                                     "anna", "/d", &l.lists[0], &l.lists[1], &none, &l.lists[3], &l.lists[4],
                                     &l.lists[5], &cgr, &linked, &mfail),
            10);
  EXPECT_TRUE(l.jobs().empty());
}

}  // namespace
