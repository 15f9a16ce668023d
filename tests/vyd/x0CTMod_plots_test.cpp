// The plot files of a saved V4 model, through the plot chain's stubs on a vault directory
// of the host "ux": the first save, the replacement in place (with the former file put
// back when the store fails, and left alone when it could not be looked at), a TIFF beside
// an IBM-GL plot, the free names, all names taken, a file of another owner kept, and the
// plot chain of a CATIA file that is no V4 model.
#include <algorithm>

#include "exch_fixture.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/fewfds.h"
#include "support/sitetable.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Plot.h"

// Sends save requests through the plot chain and compares what arrives: the files in the vault
// directory, the plot files answered, their relations to the model and the messages shown. The
// directory ux_ plays the root of the host "ux", so a path such as /vault/sub/engine.hpgl in the
// database is ux_ + that path on disk. request() turns entries into the string list the chain
// reads, and save() sends it and gathers the OBIDs answered, by which a test tells a replaced plot
// file from an added one. Where a step has to fail, a test puts its own function in place of one
// method through site_.
extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using namespace exchtest;

// One plot of a request, in the order of the slots DRAFT, VIEW, DETAIL, PLOTFILE and FORMAT. The
// value "-" leaves the slot out altogether, which is not the same as an empty text.
struct Entry {
  std::string draft, view, detail, file, format;
};

std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "<none>";
}

// Each element of a is the address of an argument, hence the double step to reach the sender's
// mfail. The status stays 0, so the refusal is seen in mfail alone.
PLTstatus refusedStore(void** a) {
  *static_cast<integer*>(*static_cast<void**>(a[1])) = 4711;
  return 0;
}

class Plots : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    fs::create_directories(ux_ + "/vault/sub");
    fs::create_directories(ux_ + "/xmap");
    open();
    registerLookup(getMethodPtr);
    // Needed before newModel(), which writes the user into the model as its owner.
    user_ = sessionUser();
    storeUxOwner("VaultDir", "vault1", "/vault");
    model_ = newModel("x0CTMod");
  }
  void TearDown() override {
    // Disposed before the base TearDown, while the surroundings they were made in still stand.
    for (ObjectPtr o : owned_) objDispose(o);
    ExchTest::TearDown();
  }
  ObjectPtr newModel(const char* cls) {
    ObjectPtr m = nullptr;
    EXPECT_EQ(objNew(cls, &m), 0);
    // The full path is the vault's path /vault followed by the relative path; the chain needs the
    // two to agree. The plot names are built from "engine", the model's file name without its
    // ending.
    for (auto [a, v] : {std::pair{"FullPath", "/vault/sub/engine.model"}, {"WorkingRelativePath", "sub/engine.model"},
                        {"HostName", "ux"}, {"OwnerName", user_.c_str()}})
      objSetAttribute(m, a, v);
    EXPECT_EQ(dbStoreObject(m), 0);
    owned_.push_back(m);
    return m;
  }
  // CATIA's plot, written on the exchange-map host.
  std::string plot(const std::string& name, const std::string& content) {
    spit(ux_ + "/xmap/" + name, content);
    // The path as the host knows it, without the ux_ in front.
    return "/xmap/" + name;
  }
  // A save request whose first document component lists the entries.
  SetOfStrings request(const std::vector<Entry>& entries) {
    // C2 names a plot file Q for which there is no object. It is there to be passed over, since
    // the entries are read from the first component, C1.
    Objects objs = {{"ROOT", {{"DOCCOMS", "C1 C2"}}}, {"C2", {{"PLOTFILES", "Q"}}}};
    std::string keys;
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string key = "P" + std::to_string(i);
      keys += (i ? " " : "") + key;
      auto& o = objs[key];
      const Entry& e = entries[i];
      for (auto [slot, v] : {std::pair{"DRAFT", &e.draft}, {"VIEW", &e.view}, {"DETAIL", &e.detail},
                             {"PLOTFILE", &e.file}, {"FORMAT", &e.format}})
        if (*v != "-") o[slot] = *v;
    }
    // Filled in after the loop, when the key list is complete: two entries give "P0 P1".
    objs["C1"]["PLOTFILES"] = keys;
    sysObjSet* set = objset(objs);
    SetOfStrings ipc = vydut_conv_objmgr_to_strlist(set);
    sys_objset_rm(&set);
    // The caller owns the list and destroys it; the object set it was made from is already
    // removed.
    return ipc;
  }
  // The chain for the entries: the plot files answered (class and full path), the mfail.
  std::vector<std::string> save(ObjectPtr model, const std::vector<Entry>& entries, integer want = 0) {
    SetOfStrings ipc = request(entries);
    SetOfObjects plots = nullptr;
    integer mfail = -1;
    // The status is 0 also for saves that are meant to fail; the failure is in mfail, compared
    // with want.
    EXPECT_EQ(_x3CreateOrRepPltFiles("x0PltFle", 0, "x0PltFle", ipc, model, &plots, &mfail), 0);
    EXPECT_EQ(mfail, want);
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(plots); ++i) {
      ObjectPtr p = static_cast<ObjectPtr>(low_set_get(plots, i));
      string cls = nullptr;
      objGetClass(p, &cls);
      out.push_back(std::string(cls ? cls : "") + " " + text(p, "FullPath"));
      // Added to and not cleared, so after two saves of one plot each, index 0 belongs to the
      // first and index 1 to the second.
      obids_.push_back(text(p, "OBID"));
    }
    ulyObjDisposeAll(&plots);
    low_set_destroy(&ipc);
    return out;
  }
  std::vector<std::string> vaultFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(ux_ + "/vault/sub")) names.push_back(e.path().filename().string());
    // A directory is read in no fixed order, so the names are sorted for comparison. The model's
    // own file is not written by the fixture, so an empty list means that no plot arrived.
    std::sort(names.begin(), names.end());
    return names;
  }
  int plotsOfModel(ObjectPtr model) {
    SetOfObjects plots = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3ModelHasPlotFilesAtClass(nullptr, 0, model, &plots, &mfail), 0);
    const int n = low_set_size(plots);
    ulyObjDisposeAll(&plots);
    return n;
  }
  std::string stored(const std::string& obid, const char* attr) {
    // Loaded anew, so the answer is what the database holds and not what an object in memory says.
    ObjectPtr o = nullptr;
    EXPECT_EQ(dbLoadObject(obid.c_str(), &o), 0);
    std::string v = text(o, attr);
    objDispose(o);
    return v;
  }
  std::string user_;
  ObjectPtr model_ = nullptr;
  std::vector<ObjectPtr> owned_;
  std::vector<std::string> obids_;
  plttest::SiteTable site_;
};

TEST_F(Plots, TheFirstSaveRegistersThePlotBesideTheModelWithItsFeatures) {
  const std::string p = plot("a.plt", "plot one");
  // The format IBM-GL leads to the class x0HPGL and the ending .hpgl. The name comes from the
  // model and not from a.plt.
  EXPECT_EQ(save(model_, {{"D", "V", "X", p, "IBM-GL"}}), (std::vector<std::string>{"x0HPGL /vault/sub/engine.hpgl"}));
  EXPECT_EQ(slurp(ux_ + "/vault/sub/engine.hpgl"), "plot one");
  ASSERT_EQ(obids_.size(), 1u);
  EXPECT_EQ(stored(obids_[0], "x0PlotDraft"), "D");
  EXPECT_EQ(stored(obids_[0], "x0PlotView"), "V");
  EXPECT_EQ(stored(obids_[0], "x0PlotDitto"), "X");
  EXPECT_EQ(plotsOfModel(model_), 1);
  EXPECT_TRUE(shownIds().empty());
}

TEST_F(Plots, TheSameEntryReplacesTheFileInPlace) {
  save(model_, {{"D", "V", "X", plot("a.plt", "plot one"), "IBM-GL"}});
  // Draft, view, detail and format are the same and only the source file differs, so this counts
  // as the same plot.
  save(model_, {{"D", "V", "X", plot("b.plt", "plot two"), "IBM-GL"}});
  ASSERT_EQ(obids_.size(), 2u);
  EXPECT_EQ(obids_[0], obids_[1]) << "the same plot file answers";
  EXPECT_EQ(slurp(ux_ + "/vault/sub/engine.hpgl"), "plot two");
  EXPECT_EQ(plotsOfModel(model_), 1) << "no second relation";
  EXPECT_EQ(vaultFiles(), (std::vector<std::string>{"engine.hpgl"})) << "no keep of the former file remains";
}

TEST_F(Plots, AFailedStoreOfTheReplacementPutsTheFormerFileBack) {
  save(model_, {{"D", "V", "X", plot("a.plt", "plot one"), "IBM-GL"}});
  // Put in place after the first save, which has to store normally. The second save then fails at
  // the store with 4711, and the former content must be back under its name.
  site_.replace("x0HPGLUpdateDbObject", refusedStore);
  save(model_, {{"D", "V", "X", plot("b.plt", "plot two"), "IBM-GL"}}, 4711);
  EXPECT_EQ(slurp(ux_ + "/vault/sub/engine.hpgl"), "plot one");
  EXPECT_EQ(vaultFiles(), (std::vector<std::string>{"engine.hpgl"}));
}

// The look at the former plot file left with no descriptor: the permission check just
// before it, answered as the class above answers it, leaves none, and the copy gets them
// all back, so that only the look lacks them.
methodPtr_t realCopy = nullptr;
PLTstatus permsThenNoDescriptors(void** a) {
  // The real check runs first, while descriptors are still free, and its answer is passed on
  // unchanged.
  const PLTstatus dstat = _g3PermsOfItemAtClass("x0HPGL", 1, *static_cast<ObjectPtr*>(a[0]),
                                                *static_cast<integer**>(a[1]), *static_cast<integer**>(a[2]));
  // Runs in the child process, where _exit leaves at once without the test framework's clean-up.
  // The value 255 tells a failed preparation from an answer of the chain.
  if (!plttest::leaveFreeDescriptors(0)) _exit(255);
  return dstat;
}
PLTstatus copyWithAllDescriptors(void** a) {
  if (!plttest::restoreDescriptors()) _exit(255);
  return realCopy(a);
}

TEST_F(Plots, AReplacementThatCannotLookAtTheFormerFileFailsAndLeavesIt) {
  save(model_, {{"D", "V", "X", plot("a.plt", "plot one"), "IBM-GL"}});
  char copy[] = "x0WkBnchx3CopyWorklocDir";
  // Fetched before the replacement is set. Afterwards the same name could lead to the wrapper,
  // which would then call itself.
  ASSERT_EQ(getMethodPtr(copy, &realCopy), 0);
  site_.replace("x0HPGLg3PermsOfItem", permsThenNoDescriptors);
  site_.replace(copy, copyWithAllDescriptors);
  SetOfStrings ipc = request({{"D", "V", "X", plot("b.plt", "plot two"), "IBM-GL"}});
  // The child's answer: the sender's mfail, which carries the chain's failing status (254
  // when the send itself failed).
  const int answer = plttest::inChild([&] {
    SetOfObjects plots = nullptr;
    integer mfail = -1;
    const PLTstatus dstat = _x3CreateOrRepPltFiles("x0PltFle", 0, "x0PltFle", ipc, model_, &plots, &mfail);
    if (!plttest::restoreDescriptors()) return 255;
    // An exit status carries only eight bits, so mfail is cut to its low byte; 254 and 255 are
    // kept for the two other outcomes.
    return dstat != 0 ? 254 : static_cast<int>(mfail & 0xff);
  });
  low_set_destroy(&ipc);
  EXPECT_EQ(answer, PLT_ERR_IO);
  // The parent checks the disk after the child has ended, since the files are what the two
  // processes share.
  EXPECT_EQ(slurp(ux_ + "/vault/sub/engine.hpgl"), "plot one");
  EXPECT_EQ(vaultFiles(), (std::vector<std::string>{"engine.hpgl"}));
}

TEST_F(Plots, APlotFileBelongsToItsOneModel) {
  save(model_, {{"D", "V", "X", plot("a.plt", "p"), "IBM-GL"}});
  ASSERT_EQ(obids_.size(), 1u);
  ObjectPtr p = nullptr;
  ASSERT_EQ(dbLoadObject(obids_[0].c_str(), &p), 0);
  owned_.push_back(p);
  // A start value that is neither null nor an object shows that the method fills the variable
  // itself.
  ObjectPtr model = reinterpret_cast<ObjectPtr>(1);
  integer mfail = -1;
  ASSERT_EQ(_x3PltFileBelongsToAtClass(nullptr, 0, p, &model, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(model, "OBID"), text(model_, "OBID"));
  objDispose(model);

  ObjectPtr second = newModel("x0CTMod");
  // Gives the plot file a second model. The question then has no single answer: mfail is 1001, and
  // model is set to null although it held a pointer before.
  ASSERT_EQ(_x3RelatePlotToModelAtClass(nullptr, 0, second, p, &mfail), 0);
  ASSERT_EQ(_x3PltFileBelongsToAtClass(nullptr, 0, p, &model, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(model, nullptr);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0HPGL002"}));
}

TEST_F(Plots, OtherFormatsAndDetailsAddPlotFilesUnderFreeNames) {
  const std::string p = plot("a.plt", "plot");
  // All three come from one source file. TIFF has its own ending and so gets engine.tif without a
  // number; the third differs in its detail, is taken as HPGL without a format, and finds
  // engine.hpgl in use, which gives engine_1.hpgl.
  save(model_, {{"D", "V", "X", p, "IBM-GL"}, {"D", "V", "X", p, "TIFF"}, {"D", "V", "Y", p, "-"}});
  EXPECT_EQ(vaultFiles(), (std::vector<std::string>{"engine.hpgl", "engine.tif", "engine_1.hpgl"}));
  EXPECT_EQ(plotsOfModel(model_), 3);
}

TEST_F(Plots, TheFirstFreeNameFillsAGap) {
  for (const char* f : {"engine.hpgl", "engine_2.hpgl"}) spit(ux_ + "/vault/sub/" + f, "old");
  string name = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3CreatePlotFileName("x0HPGL", 0, "x0HPGL", model_, "a.plt", "ux", user_.c_str(), "/vault", &name,
                                  &mfail),
            0);
  // The name is relative to the vault path handed in, and the caller frees it. Number 1 is taken
  // although engine_2.hpgl exists: the search goes upwards and stops at the first free name.
  EXPECT_EQ(std::string(name ? name : "<null>"), "sub/engine_1.hpgl");
  nlsStrFree(name);
}

TEST_F(Plots, WhenAllNamesAreTakenNothingIsCopied) {
  spit(ux_ + "/vault/sub/engine.hpgl", "old");
  // With the plain name these are 256 names: engine.hpgl and the numbers 1 to 255. The chain tries
  // no further number, so 256 files remain and no plot is related.
  for (int n = 1; n < 256; ++n) spit(ux_ + "/vault/sub/engine_" + std::to_string(n) + ".hpgl", "old");
  EXPECT_TRUE(save(model_, {{"D", "V", "X", plot("a.plt", "new"), "IBM-GL"}}, 1001).empty());
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0CTMod001"}));
  EXPECT_EQ(vaultFiles().size(), 256u);
  EXPECT_EQ(plotsOfModel(model_), 0);
}

TEST_F(Plots, APlotFileOfAnotherOwnerIsKept) {
  save(model_, {{"D", "V", "X", plot("a.plt", "plot one"), "IBM-GL"}});
  ObjectPtr p = nullptr;
  ASSERT_EQ(dbLoadObject(obids_[0].c_str(), &p), 0);
  objSetAttribute(p, "OwnerName", "someone-else");
  ASSERT_EQ(dbStoreObject(p), 0);
  objDispose(p);
  // The default want of 0 matters here: keeping the foreign file is told by a message and is not a
  // failure of the save.
  save(model_, {{"D", "V", "X", plot("b.plt", "plot two"), "IBM-GL"}});
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0CTMod004"}));
  ASSERT_EQ(obids_.size(), 2u);
  EXPECT_EQ(obids_[1], obids_[0]) << "the old plot file answers";
  EXPECT_EQ(slurp(ux_ + "/vault/sub/engine.hpgl"), "plot one");
}

TEST_F(Plots, EntriesTheChainCannotPlaceAreRefused) {
  struct Case {
    const char* label;
    Entry entry;
    const char* id;
  } cases[] = {{"no plot-file class", {"D", "V", "X", "/xmap/a.plt", "x0CTMod"}, "23x0CTMod002"},
               {"no plot file", {"D", "V", "X", "-", "IBM-GL"}, "23x0CTMod003"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The ids shown pile up over the cases, so only those added after this point belong to the
    // current one.
    const size_t before = shownIds().size();
    EXPECT_TRUE(save(model_, {c.entry}, 1001).empty());
    const std::vector<std::string> ids = shownIds();
    EXPECT_EQ(std::vector<std::string>(ids.begin() + before, ids.end()), (std::vector<std::string>{c.id}));
  }
  EXPECT_EQ(vaultFiles(), std::vector<std::string>{});
}

TEST_F(Plots, AModelOutsideItsVaultPathIsNoDestination) {
  // The full path still ends in sub/engine.model, so the relative path is no longer its tail and
  // no vault directory can be worked out from the two.
  objSetAttribute(model_, "WorkingRelativePath", "other/engine.model");
  SetOfStrings ipc = request({{"D", "V", "X", plot("a.plt", "p"), "IBM-GL"}});
  SetOfObjects plots = nullptr;
  integer mfail = -1;
  // The sender gets the method's status -1 as its failure.
  EXPECT_EQ(_x3CreateOrRepPltFiles("x0PltFle", 0, "x0PltFle", ipc, model_, &plots, &mfail), 0);
  EXPECT_EQ(mfail, -1);
  EXPECT_EQ(vaultFiles(), std::vector<std::string>{});
  ulyObjDisposeAll(&plots);
  low_set_destroy(&ipc);
}

TEST_F(Plots, ACatiaFileThatIsNoV4ModelHasNoPlotChain) {
  // Stored with the same paths and owner as a V4 model, so the class alone makes the difference.
  ObjectPtr f = newModel("x0CTFile");
  EXPECT_TRUE(save(f, {{"D", "V", "X", plot("a.plt", "p"), "IBM-GL"}}, 1001).empty());
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0CTFile001", "23x0HPGL001"}));
}

TEST_F(Plots, TheEntriesAreReadFromTheFirstDocumentComponentByPosition) {
  SetOfStrings ipc = request({{"D", "V", "X", "/p", "TIFF"}, {"E", "W", "-", "/q", "-"}, {"F", "U", "Z", "/r", "-"}});
  integer n = -1, mfail = -1;
  ASSERT_EQ(x7ReadNumPltFiles("ROOT", nullptr, ipc, &n, &mfail), 0);
  EXPECT_EQ(n, 3) << "the second component's plot files add nothing";
  SetOfStrings f = nullptr;
  // Index 1 is the second entry, counted from 0. Its missing DETAIL and FORMAT come back as empty
  // texts, so the five values keep their positions.
  ASSERT_EQ(x7ReadPltFeatures("ROOT", nullptr, ipc, 1, &f, &mfail), 0);
  std::vector<std::string> got;
  for (int i = 0; i < low_set_size(f); ++i) got.push_back(low_set_get_str(f, i));
  EXPECT_EQ(got, (std::vector<std::string>{"E", "W", "", "/q", ""}));
  low_set_destroy(&f);
  low_set_destroy(&ipc);
  SetOfStrings none = low_set_create_str(1);
  low_set_add_str(none, "0");
  // The count still holds 3 from the call above, so the 0 shows that it is written also when there
  // are no plot files.
  ASSERT_EQ(x7ReadNumPltFiles("ROOT", nullptr, none, &n, &mfail), 0);
  EXPECT_EQ(n, 0);
  low_set_destroy(&none);
}

}  // namespace
