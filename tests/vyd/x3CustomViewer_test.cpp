// The viewer file exits through their stubs: a model's cgr file (in the cgr cache as the
// trusted user, else beside the model file as its owner) for 3DXML and its first related
// JT file for PLMXML; a part item's view-type models for 3DXML, and for PLMXML the JT
// files of its documents as four parallel sets; the neutral hooks. A part's models are
// stored in a document of the part and collected by the workbench's own lookup.
#include "outfiles_fixture.h"
#include "plt/os.h"
#include "support/sitetable.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace exchtest;
using outfiles::arg;
using outfiles::me;
using outfiles::text;

// A site's part item that fails its single file with another code.
PLTstatus failingViewerFile(void** a) {
  *arg<integer*>(a, 9) = 4711;
  // Success as status with the failure in mfail. The slots count from the item: part 1, format 2,
  // workbench 3, the four strings 4 to 7, status 8 and mfail 9.
  return 0;
}

// Stores models, documents and parts with their relations, puts files on the test host where a
// case needs them, and compares what the viewer exits hand out as "host|user|path|name" texts. A
// test calls begin() first, since the session, the vault owners and the three receiving objects do
// not exist before it. Database record and disk file are made separately, so a case can have one
// without the other.
class Viewer : public outfiles::OutFilesTest {
 protected:
  void begin(const std::string& keys = "") {
    start(keys);
    setPref("x1CatV5Support", "+");  // the user works with CATIA V5 parts
    storeOwner("vault1", me().c_str());
    // This location has a directory but no user name, for the case in which nobody can be found to
    // read a file as.
    storeOwner("nobody", nullptr);
    wb_ = make("x0WkBnch");
    rep_ = make("x0ModRep");
    item_ = make("x0CTItem");
  }
  // Maps an owner directory to host "ux" and the path "/" plus its name, which on disk is the same
  // path below ux_. The function returns void because the fatal assertions need that.
  void storeOwner(const char* dirName, const char* user) {
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew("VaultDir", &o), 0);
    objSetAttribute(o, "OwnerDirName", dirName);
    objSetAttribute(o, "HostName", "ux");
    objSetAttribute(o, "FullPath", (std::string("/") + dirName).c_str());
    if (user) objSetAttribute(o, "UsrName", user);
    ASSERT_EQ(dbStoreObject(o), 0);
    objDispose(o);
  }
  // A stored file of the class in a vault, with its file on the host when `withFile`.
  ObjectPtr file(const char* cls, const char* rel, bool withFile, const char* owner = "vault1") {
    ObjectPtr f = make(cls);
    objSetAttribute(f, "OwnerDirName", owner);
    objSetAttribute(f, "RelativePath", rel);
    EXPECT_EQ(dbStoreObject(f), 0);
    if (withFile) spit(ux_ + "/" + owner + "/" + rel, "data");
    return f;
  }
  ObjectPtr stored(const char* cls) {
    ObjectPtr o = make(cls);
    EXPECT_EQ(dbStoreObject(o), 0);
    return o;
  }
  // The ends are linked by OBID and not by pointer. The order of the calls matters where an exit
  // takes the first related object or lets the last one decide.
  void relate(ObjectPtr left, ObjectPtr right, const char* cls = "Attach") {
    ObjectPtr r = make(cls);
    objSetAttribute(r, "Left", text(left, "OBID").c_str());
    objSetAttribute(r, "Right", text(right, "OBID").c_str());
    EXPECT_EQ(dbStoreObject(r), 0);
  }
  // One viewer file reference as "host|user|path|name", "-" for each missing string.
  static std::string reference(string h, string u, string p, string n) {
    std::string out;
    for (string s : {h, u, p, n}) {
      out += (out.empty() ? "" : "|") + (s ? std::string(s) : "-");
      nlsStrFree(s);
    }
    return out;
  }
  std::string modelFile(ObjectPtr model, const char* format, integer expectMfail = 0) {
    string h = nullptr, u = nullptr, p = nullptr, n = nullptr;
    integer status = -1, mfail = -1;
    EXPECT_EQ(_x3GetViewerFileAtClass(nullptr, 0, rep_, model, format, wb_, &h, &u, &p, &n, &status, &mfail), 0);
    EXPECT_EQ(mfail, expectMfail);
    // For a model the status stays 0 even when a file is found; only the part item exits report 1.
    EXPECT_EQ(status, 0);
    return reference(h, u, p, n);
  }
  std::string itemFile(ObjectPtr part, const char* format, integer* status, integer* mfail) {
    string h = nullptr, u = nullptr, p = nullptr, n = nullptr;
    EXPECT_EQ(_x3GetViewerFileAtClass(nullptr, 0, item_, part, format, wb_, &h, &u, &p, &n, status, mfail), 0);
    return reference(h, u, p, n);
  }
  // x3GetViewerFileSet's entries as references; status and mfail out.
  std::vector<std::string> fileSet(ObjectPtr part, const char* format, integer* status, integer* mfail) {
    SetOfStrings s[4] = {};
    EXPECT_EQ(_x3GetViewerFileSetAtClass(nullptr, 0, item_, part, format, wb_, &s[0], &s[1], &s[2], &s[3], status, mfail),
              0);
    std::vector<std::string> out;
    // Even an empty result must come as four sets and not as null. Entry i of each set belongs to
    // the same file, so the sizes must agree as well.
    for (int k = 0; k < 4; ++k) EXPECT_NE(s[k], nullptr) << "set " << k;
    for (int i = 0; i < low_set_size(s[0]); ++i) {
      std::string e;
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(low_set_size(s[k]), low_set_size(s[0]));
        e += (k ? "|" : "") + std::string(low_set_get_str(s[k], i));
      }
      out.push_back(e);
    }
    for (SetOfStrings& set : s) low_set_destroy(&set);
    return out;
  }
  // A stored CATIA V5 part model of the model type, in the vault.
  ObjectPtr viewModel(const char* rel, bool withFile, const char* type = "VydCatiaV5ViewType",
                      const char* cls = "x0CatPrt") {
    ObjectPtr m = make(cls);
    objSetAttribute(m, "OwnerDirName", "vault1");
    objSetAttribute(m, "RelativePath", rel);
    if (type) objSetAttribute(m, "g0ModelType", type);
    EXPECT_EQ(dbStoreObject(m), 0);
    if (withFile) spit(ux_ + "/vault1/" + rel, "data");
    return m;
  }
  // A stored part whose one document holds the models, in this order.
  ObjectPtr partWith(const std::vector<ObjectPtr>& models) {
    ObjectPtr part = stored("Part"), doc = stored("ProdBI");
    relate(part, doc, "PartDoc");
    for (ObjectPtr m : models) relate(doc, m);
    return part;
  }
  std::string ref(const std::string& path, const std::string& name, const std::string& user = me()) {
    return "ux|" + user + "|" + path + "|" + name;
  }
  ObjectPtr wb_ = nullptr, rep_ = nullptr, item_ = nullptr;
};

// ".cgr" is added to the whole file name: "a.CATPart" gives "a.CATPart.cgr" and "plain" gives
// "plain.cgr". The 36-letter extension must come through uncut. A missing cgr file or another
// format gives four missing strings without a failure, but a vault without a user gives 1001
// although the cgr file is there.
TEST_F(Viewer, WithoutACacheAModelsCgrFileLiesBesideItAndIsReadAsItsOwner) {
  begin();
  const std::string longExt = "m.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij";
  spit(ux_ + "/vault1/a.CATPart.cgr", "cgr");
  spit(ux_ + "/vault1/" + longExt + ".cgr", "cgr");
  spit(ux_ + "/vault1/plain.cgr", "cgr");
  spit(ux_ + "/nobody/c.CATPart.cgr", "cgr");
  EXPECT_EQ(modelFile(file("x0CatPrt", "a.CATPart", true), "x13DXml"),
            ref("/vault1/a.CATPart.cgr", "a.CATPart.cgr"));
  EXPECT_EQ(modelFile(file("x0CatPrt", longExt.c_str(), true), "x13DXml"),
            ref("/vault1/" + longExt + ".cgr", longExt + ".cgr"));
  EXPECT_EQ(modelFile(file("x0CatPrt", "plain", true), "x13DXml"), ref("/vault1/plain.cgr", "plain.cgr"));
  EXPECT_EQ(modelFile(file("x0CatPrt", "b.CATPart", true), "x13DXml"), "-|-|-|-");
  EXPECT_EQ(modelFile(file("x0CatPrt", "a.CATPart", true), "x1Other"), "-|-|-|-");
  EXPECT_EQ(modelFile(file("x0CatPrt", "c.CATPart", true, "nobody"), "x13DXml", 1001), "-|-|-|-");  // no owner
}

// Once path and host are set, only the cache counts: b's cgr file lies beside its model and is
// still not found.
TEST_F(Viewer, TheCgrCacheIsReadAsTheTrustedUserAndTheModelsDirectoryIsNotTried) {
  begin("VYD_CGR_VAULTLOC_PATH=/cache\nVYD_CGR_HOST=ux");
  spit(ux_ + "/cache/a.CATPart.cgr", "cgr");
  spit(ux_ + "/vault1/b.CATPart.cgr", "cgr beside the model only");
  EXPECT_EQ(modelFile(file("x0CatPrt", "a.CATPart", true), "x13DXml"),
            ref("/cache/a.CATPart.cgr", "a.CATPart.cgr", PLT_TRUSTED_USER));
  EXPECT_EQ(modelFile(file("x0CatPrt", "b.CATPart", true), "x13DXml"), "-|-|-|-");
}

// The path alone does not switch the cache on. A cgr file lies in both places, and the one beside
// the model must be taken, read as the model's owner.
TEST_F(Viewer, ACgrCacheWithoutHostIsNoCache) {
  begin("VYD_CGR_VAULTLOC_PATH=/cache\nVYD_CGR_HOST=");
  spit(ux_ + "/cache/a.CATPart.cgr", "cgr");
  spit(ux_ + "/vault1/a.CATPart.cgr", "cgr");
  EXPECT_EQ(modelFile(file("x0CatPrt", "a.CATPart", true), "x13DXml"), ref("/vault1/a.CATPart.cgr", "a.CATPart.cgr"));
}

// Only the first related object is looked at. For c that is the text file, so the JT file related
// after it is not used. For b the JT record exists but its file does not, which also gives
// nothing.
TEST_F(Viewer, AModelsJtFileIsItsFirstRelatedObjectWhenThatIsAJtFile) {
  begin();
  ObjectPtr withJt = file("x0CatPrt", "a.CATPart", true), jt = file("JT", "a.jt", true);
  relate(withJt, jt);
  ObjectPtr missing = file("x0CatPrt", "b.CATPart", true), gone = file("JT", "b.jt", false);
  relate(missing, gone);
  ObjectPtr otherFirst = file("x0CatPrt", "c.CATPart", true);
  relate(otherFirst, file("IndepBin", "c.txt", true));
  relate(otherFirst, file("JT", "c.jt", true));
  EXPECT_EQ(modelFile(withJt, "x1PlmXml"), ref("/vault1/a.jt", "a.jt"));
  EXPECT_EQ(modelFile(missing, "x1PlmXml"), "-|-|-|-");
  EXPECT_EQ(modelFile(otherFirst, "x1PlmXml"), "-|-|-|-");
  EXPECT_EQ(modelFile(file("x0CatPrt", "d.CATPart", true), "x1PlmXml"), "-|-|-|-");
}

TEST_F(Viewer, APartItemsViewFileIsDecidedByItsLastViewTypeModel) {
  begin();
  struct Case {
    const char* what;
    std::vector<ObjectPtr> models;
    integer status;
    std::string reference;
  } cases[] = {
      {"one readable", {viewModel("v1.CATPart", true)}, 1, ref("/vault1/v1.CATPart", "v1.CATPart")},
      {"readable, then not", {viewModel("v1.CATPart", true), viewModel("v2.CATPart", false)}, 1, "-|-|-|v1.CATPart"},
      {"not, then readable", {viewModel("v2.CATPart", false), viewModel("v1.CATPart", true)}, 1,
       ref("/vault1/v1.CATPart", "v1.CATPart")},
      {"no view type", {viewModel("s.CATPart", true, "VydCatiaStdType"), viewModel("n.CATPart", true, nullptr)}, 0,
       "-|-|-|-"},
      {"not a CATIA file", {viewModel("p.CATPart", true, "VydCatiaV5ViewType", "g0GenMod")}, 0, "-|-|-|-"},
      {"no models", {}, 0, "-|-|-|-"},
  };
  // Declared outside the loop because the calls after it use the last case's part, the one without
  // models.
  ObjectPtr part = nullptr;
  for (const Case& c : cases) {
    part = partWith(c.models);
    integer status = -1, mfail = -1;
    EXPECT_EQ(itemFile(part, "x13DXml", &status, &mfail), c.reference) << c.what;
    EXPECT_EQ(mfail, 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
  }
  integer status = -1, mfail = -1;
  EXPECT_EQ(itemFile(part, "x1PlmXml", &status, &mfail), "-|-|-|-");
  // A part item has no single file for PLMXML and says so with 1023, whereas an unknown format
  // below is no failure. The JT files of a part come through the set exit.
  EXPECT_EQ(mfail, 1023);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(itemFile(part, "x1Other", &status, &mfail), "-|-|-|-");
  EXPECT_EQ(mfail, 0);
}

// An unreadable model leaves an incomplete reference, and the set drops it while status stays 1.
// Empty sets therefore do not mean that the part has no view-type model.
TEST_F(Viewer, TheSetHoldsTheSingleViewFileOnlyWhenItIsWhole) {
  begin();
  ObjectPtr part = partWith({viewModel("v1.CATPart", true)});
  integer status = -1, mfail = -1;
  EXPECT_EQ(fileSet(part, "x13DXml", &status, &mfail), std::vector<std::string>{ref("/vault1/v1.CATPart", "v1.CATPart")});
  EXPECT_EQ(status, 1);
  EXPECT_EQ(mfail, 0);
  part = partWith({viewModel("v2.CATPart", false)});
  EXPECT_TRUE(fileSet(part, "x13DXml", &status, &mfail).empty());
  EXPECT_EQ(status, 1);  // the sender then sends none of the part's models either
  EXPECT_EQ(mfail, 0);
  plttest::SiteTable site;
  // The set exit gets its entry through the site table, so a site's replacement of the single file
  // exit takes effect here, and its code must come back unchanged.
  site.replace("x0CTItemx3GetViewerFile", failingViewerFile);
  EXPECT_TRUE(fileSet(part, "x13DXml", &status, &mfail).empty());
  EXPECT_EQ(mfail, 4711);
}

// d1 and d2 share j1.jt, and it is listed once for each document, so duplicates stay. Its file is
// not on the disk and it is listed all the same, while notes.txt is left out because it is no JT
// file. A part without documents gives empty sets and status 0.
TEST_F(Viewer, ForPlmXmlTheSetListsTheJtFilesOfEveryDocumentUnchecked) {
  begin();
  ObjectPtr part = stored("Part"), bare = stored("Part"), d1 = stored("ProdBI"), d2 = stored("ProdBI");
  relate(part, d1, "PartDoc");
  relate(part, d2, "PartDoc");
  ObjectPtr shared = file("JT", "j1.jt", false);  // not there: the sender tests each entry
  relate(d1, shared);
  relate(d1, file("IndepBin", "notes.txt", true));
  relate(d2, shared);
  relate(d2, file("JT", "j2.jt", true));
  integer status = -1, mfail = -1;
  EXPECT_EQ(fileSet(part, "x1PlmXml", &status, &mfail),
            (std::vector<std::string>{ref("/vault1/j1.jt", "j1.jt"), ref("/vault1/j1.jt", "j1.jt"),
                                      ref("/vault1/j2.jt", "j2.jt")}));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(fileSet(bare, "x1PlmXml", &status, &mfail).empty());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(mfail, 0);
}

// Description and instance name come back as they were given, null included, and nothing is to be
// created. The info hooks must set their list to null; the starting address 1 shows whether they
// wrote it.
TEST_F(Viewer, TheNeutralHooksAddNothing) {
  begin();
  ObjectPtr model = file("x0CatPrt", "a.CATPart", false);
  struct Case {
    const char* description;
    const char* instance;
  } cases[] = {{nullptr, nullptr}, {"desc", "inst.1"}};
  for (const Case& c : cases) {
    string d = reinterpret_cast<string>(1), i = reinterpret_cast<string>(1);
    int create = -1;
    integer mfail = -1;
    EXPECT_EQ(_x3GetTextForMissingModAtClass(nullptr, 0, rep_, model, c.description, c.instance, &d, &i, &create, &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(create, 0);
    EXPECT_EQ(taken(d), c.description ? c.description : "<null>");
    EXPECT_EQ(taken(i), c.instance ? c.instance : "<null>");
  }
  // Both receiving classes have their own entry for this hook, so each is asked.
  for (ObjectPtr repItem : {rep_, item_}) {
    NVSET attrs = reinterpret_cast<NVSET>(1);
    integer mfail = -1;
    EXPECT_EQ(_x3GetInfoForViewFileAtClass(nullptr, 0, repItem, model, "a.cgr", &attrs, &mfail), 0);
    EXPECT_EQ(attrs, nullptr);
    EXPECT_EQ(mfail, 0);
  }
  NVSET attrs = reinterpret_cast<NVSET>(1);
  integer mfail = -1;
  EXPECT_EQ(_x3GetInfoForViewPartAtClass(nullptr, 0, item_, model, &attrs, &mfail), 0);
  EXPECT_EQ(attrs, nullptr);
  EXPECT_EQ(mfail, 0);
}

}  // namespace
