// EPlot requests: the request directory on the EPlot host and the request file in it
// (the builder's workbench content, the user, the chosen sheets), the sheet dialog's lines
// and choice, cancel, the keys that stop a request, a name that would leave the
// directory, and the user's release cache around a V5 build.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plt/os.h"
#include "plt/sys.h"
#include "intake_fixture.h"
#include "transfer_fixture.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

// Used as a template argument of EPlotTest, which needs an array with static storage, hence
// namespace scope. V4 and V5 requests have a key each for folder, host and user; both use the host
// ux.
constexpr char kConfig[] =
    "EPLOTMODELFOLDER=/eplot\nEPLOTHOSTNAME=ux\nEPLOTUSERNAME=" PLT_TRUSTED_USER
    "\nEPLOTV5MODELFOLDER=/eplot5\nEPLOTV5HOSTNAME=ux\nEPLOTV5USERNAME=" PLT_TRUSTED_USER "\n";
// The request directory of the user "Ann Lee/QA" at the pinned clock.
constexpr char kDir[] = "Ann_Lee_QA_09_05_07_2026_12_27";

// Fixture for the EPlot tests, parametrised by configuration text so that the tests with missing
// keys share its helpers. The base depends on Config, so its members must be reached through
// this-> here, while the tests, whose fixtures are concrete, can name them directly.
template <const char* Config>
class EPlotTest : public transfertest::Transfer<Config> {
 protected:
  using Base = transfertest::Transfer<Config>;
  void SetUp() override {
    Base::SetUp();
    fs::create_directories(this->ux_ + "/eplot");
    fs::create_directories(this->ux_ + "/eplot5");
    // The request directory's name holds user and time, so both are fixed: 27 December 2026,
    // 09:05:07 gives 09_05_07_2026_12_27, and the blank and slash in "Ann Lee/QA" become
    // underscores.
    ASSERT_EQ(sysPinClock(2026, 12, 27, 9, 5, 7), 0);
    ASSERT_EQ(smSetSession("Ann Lee/QA", "ux", "local"), 0);
    ASSERT_EQ(wbstate::putStored("x0WkBnch", this->wb_), 0);
  }
  void TearDown() override {
    sysPinClock(0, 0, 0, 0, 0, 0);
    Base::TearDown();
  }
  // A below the root, its V4 model active when `active`; the root shows a drawing.
  void workbench(const char* activeClass = "x0CT4Fle") {
    // activeClass decides which search can find the model: the V4 request takes x0CT4Fle, the V5
    // request takes x0CatDrw and passes over x0CatPrt. model_ is kept for the tests that call the
    // writing step directly.
    ObjectPtr a = this->item("A", "PN-A");
    this->link(this->root_, a, "D-A", "R-A");
    model_ = this->file(activeClass, "M-A", {{"RelativePath", "a.model"}});
    this->models(a, {model_}, {{"x0ActiveModel", "x4Act"}});
    this->models(this->root_, {this->file("x0CatDrw", "M-DRW", {{"RelativePath", "sheets.model"}})});
    this->storeTree();
    ASSERT_EQ(wbstate::putStored("WbRootItem", this->root_), 0);
  }
  std::string dir(const char* folder = "/eplot") const { return this->ux_ + folder + "/" + kDir; }
  // The request file as the plot service reads it; empty when none was written.
  transfertest::Objects request(const char* file, const char* folder = "/eplot") {
    // The file is named as the host sees it; only the exists check on the local disk needs the ux_
    // prefix.
    const std::string path = std::string(folder) + "/" + kDir + "/" + file;
    sysObjSet* set = nullptr;
    integer mfail = 0;
    transfertest::Objects out;
    if (fs::exists(this->ux_ + path) && x7ReadFileToObjMgr("ux", PLT_TRUSTED_USER, path.c_str(), &set, &mfail) == 0)
      out = exchtest::objects(set);
    sys_objset_rm(&set);
    return out;
  }
  // The session preference's attribute, "<none>" when unset or without a preference.
  static std::string prefText(const char* cls, const char* name) {
    ObjectPtr p = nullptr;
    integer mfail = 0;
    _GetPrefFromSesObj(cls, 0, cls, &p, &mfail);
    string v = nullptr;
    if (p) objGetAttribute(p, name, &v);
    const std::string out = v ? v : "<none>";
    objDispose(p);
    return out;
  }
  static V entries(const std::string& d) {
    V out;
    if (fs::exists(d))
      for (const auto& e : fs::directory_iterator(d)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  V shownIds() {
    V out;
    for (const auto& t : this->shownTexts()) out.push_back(t.id);
    return out;
  }
  ObjectPtr model_ = nullptr;
};

using EPlot = EPlotTest<kConfig>;

TEST_F(EPlot, TheActiveModelGoesOutWithoutSheets) {
  workbench();
  integer mfail = -1;
  ASSERT_EQ(_x3ToEPlot("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const auto req = request("M-A.eplot");
  ASSERT_TRUE(req.count("REQUEST"));
  const std::string d = std::string("/eplot/") + kDir;
  // Compared as a whole, so a SHEET slot would fail here too. With the pinned clock, d is
  // /eplot/Ann_Lee_QA_09_05_07_2026_12_27, and the file is named after the model's ID, M-A.
  EXPECT_EQ(req.at("REQUEST"), (transfertest::Slots{{"MODELPATH", d}, {"EPLOTFILENAME", d + "/M-A.eplot"},
                                                    {"EPLOTMODFOLDER", d}}));
  EXPECT_EQ(req.at("MPUSER"), (transfertest::Slots{{"USER", "Ann_Lee_QA"}}));
  EXPECT_EQ(req.at("ROOT").at("EDESC_ID"), "ROOT") << "the builder's workbench content";
  EXPECT_EQ(req.count("A"), 1u);
  EXPECT_EQ(entries(dir()), (V{"M-A.eplot", "M-A.model"})) << "the model file copied beside the request";
  EXPECT_EQ(fs::status(dir()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(shownIds(), V{"84x0WkBnch003"});
  EXPECT_EQ(x0CtxObjCache, nullptr);
}

// Only the model of the root is active here, and the search ends in mfail 1001 before a directory
// is made.
TEST_F(EPlot, WithoutAnActiveModelNothingIsMade) {
  ObjectPtr a = item("A", "PN-A");
  link(root_, a, "D-A", "R-A");
  models(a, {file("x0CT4Fle", "M-A")});
  models(root_, {file("x0CT4Fle", "M-R")}, {{"x0ActiveModel", "x4Act"}});  // the root is not searched
  storeTree();
  integer mfail = -1;
  EXPECT_EQ(_x3ToEPlot("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), V{"74x0WkBnch005"});
  EXPECT_TRUE(fs::is_empty(ux_ + "/eplot"));
}

TEST_F(EPlot, TheChosenDraftsGoIntoSheetInListOrder) {
  // The draft from column 1, the view 4 blanks after it, the frame 5 after the view, and
  // 11 blanks closing the line.
  const auto blanks = [](int n) { return std::string(n, ' '); };
  // An answer names a line of the dialog by its full text, blanks included. DRAFT1, VIEW-A and
  // FRAME1 give 6 + 4 + 6 + 5 + 6 + 11 = 38 characters.
  const std::string d1 = "DRAFT1" + blanks(4) + "VIEW-A" + blanks(5) + "FRAME1" + blanks(11);
  const std::string d2 = "D2" + blanks(4) + "V2" + blanks(5) + "F2" + blanks(11);
  const std::string d3 = "D3" + blanks(4) + "V3" + blanks(5) + "F3" + blanks(11);
  // An absent view and frame take no characters but their gaps stay: 4 + 5 + 11 = 20 blanks.
  const std::string d4 = "D4" + blanks(20);  // its view and frame missing
  struct Case {
    const char* what;
    V drafts, views, frames;
    const char* answer;
    const char* sheet;  // null: no "SHEET" slot
  } cases[] = {
      {"three chosen in another order", {"DRAFT1", "D2", "D3"}, {"VIEW-A", "V2", "V3"}, {"FRAME1", "F2", "F3"},
       nullptr, "{DRAFT1} {D2} {D3}"},
      {"one chosen", {"DRAFT1", "D2"}, {"VIEW-A", "V2"}, {"FRAME1", "F2"}, nullptr, "{D2}"},
      {"none chosen", {"DRAFT1"}, {"VIEW-A"}, {"FRAME1"}, "OKButton", nullptr},
      {"empty lists", {}, {}, {}, "OKButton", nullptr},
      {"views and frames shorter than the drafts", {"D2", "D4"}, {"V2"}, {"F2"}, nullptr, "{D4}"},
  };
  // Chooses the third, first and second line in that order; the expected SHEET is still {DRAFT1}
  // {D2} {D3}, the order of the list.
  const std::string chooseAll = "OKButton\nx0SelectableEplotfiles=" + d3 + "=+\nx0SelectableEplotfiles=" + d1 +
                                "=+\nx0SelectableEplotfiles=" + d2 + "=+";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The clock stands still, so each pass gets the same directory name, and a directory left from
    // the pass before would stop the request.
    fs::remove_all(dir());
    workbench();
    std::string answer = c.answer ? c.answer : chooseAll;
    // The answer is picked by the text in `what`, so renaming one of these two cases also means
    // changing the comparison; otherwise chooseAll is queued.
    if (std::string(c.what) == "one chosen") answer = "OKButton\nx0SelectableEplotfiles=" + d2 + "=+";
    if (std::string(c.what) == "views and frames shorter than the drafts")
      answer = "OKButton\nx0SelectableEplotfiles=" + d4 + "=+";
    ASSERT_EQ(uiQueueAnswer("x1eplot", answer.c_str()), 0);
    SetOfStrings drafts = stringSet(c.drafts), views = stringSet(c.views), frames = stringSet(c.frames);
    integer mfail = -1;
    EXPECT_EQ(_x3WriteEPlot("x0WkBnch", 0, "x0WkBnch", drafts, views, frames, model_, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    const auto req = request("M-A.eplot");
    ASSERT_TRUE(req.count("REQUEST"));
    if (c.sheet) EXPECT_EQ(req.at("REQUEST").count("SHEET") ? req.at("REQUEST").at("SHEET") : "<none>", c.sheet);
    else EXPECT_EQ(req.at("REQUEST").count("SHEET"), 0u);
    low_set_destroy(&drafts);
    low_set_destroy(&views);
    low_set_destroy(&frames);
  }
}

// A site's custom data for the request: its slots on "ROOT" (one of them named like a
// builder's slot), or the request refused.
int& customPossible() {
  static int v = 1;
  return v;
}
PLTstatus customData(void** args) {
  // Names and values are paired by position: EDESC_ID gets "site root" and PLOTTER gets "A0". Both
  // sets are handed out through the arguments and not destroyed here.
  SetOfStrings names = low_set_create_str(2), values = low_set_create_str(2);
  for (const char* n : {"EDESC_ID", "PLOTTER"}) low_set_add_str(names, n);
  for (const char* v : {"site root", "A0"}) low_set_add_str(values, v);
  *transfertest::arg<SetOfStrings*>(args, 2) = names;
  *transfertest::arg<SetOfStrings*>(args, 3) = values;
  *transfertest::arg<int*>(args, 4) = customPossible();
  *transfertest::arg<integer*>(args, 5) = 0;
  return 0;
}

TEST_F(EPlot, TheSitesCustomDataGoesOnTheRootOrRefusesTheRequest) {
  workbench();
  site_.replace("x0WkBnchx3EPlotCustomData", customData);
  customPossible() = 1;
  integer mfail = -1;
  // Null lists are accepted in place of drafts, views and frames, and no dialog answer has to be
  // queued for them.
  ASSERT_EQ(_x3WriteEPlot("x0WkBnch", 0, "x0WkBnch", nullptr, nullptr, nullptr, model_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const auto req = request("M-A.eplot");
  ASSERT_TRUE(req.count("ROOT"));
  EXPECT_EQ(req.at("ROOT").at("EDESC_ID"), "site root") << "the site's slot replaces the builder's";
  EXPECT_EQ(req.at("ROOT").at("PLOTTER"), "A0");
  fs::remove_all(dir());
  customPossible() = 0;
  const size_t before = shownTexts().size();
  EXPECT_EQ(_x3WriteEPlot("x0WkBnch", 0, "x0WkBnch", nullptr, nullptr, nullptr, model_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownTexts().size(), before) << "refused silently";
  EXPECT_TRUE(fs::is_empty(ux_ + "/eplot"));
}

// The model file is copied before the dialog opens, so cancelling leaves it in the directory; the
// request file is written only after OK, and neither mfail nor a message reports the cancel.
TEST_F(EPlot, ACancelledDialogLeavesTheCopiedFilesWithoutARequest) {
  workbench();
  ASSERT_EQ(uiQueueAnswer("x1eplot", "CancelButton"), 0);
  SetOfStrings drafts = stringSet({"D1"}), views = stringSet({"V1"}), frames = stringSet({"F1"});
  integer mfail = -1;
  EXPECT_EQ(_x3WriteEPlot("x0WkBnch", 0, "x0WkBnch", drafts, views, frames, model_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(entries(dir()), V{"M-A.model"});
  EXPECT_EQ(shownIds(), V{});
  low_set_destroy(&drafts);
  low_set_destroy(&views);
  low_set_destroy(&frames);
}

TEST_F(EPlot, ANameThatWouldLeaveTheDirectoryIsRefused) {
  // The exchange name of a V5 part is its path's last component: what a stored path can
  // still make of it after that.
  workbench("x0CatPrt");
  // The first name holds a single backslash, a separator on Windows; "." and ".." name
  // directories. A forward slash isn't tried because taking the last component removes it.
  for (const char* name : {"a\\b", ".", ".."}) {
    SCOPED_TRACE(name);
    objSetAttribute(model_, "RelativePath", name);
    const size_t before = shownTexts().size();
    integer mfail = -1;
    EXPECT_EQ(_x3WriteEPlot("x0WkBnch", 0, "x0WkBnch", nullptr, nullptr, nullptr, model_, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
    ASSERT_EQ(shownTexts().size(), before + 1);
    EXPECT_EQ(shownTexts().back().id, "93PdmSessn010");
    EXPECT_FALSE(fs::exists(dir()));
  }
}

TEST_F(EPlot, AnExistingRequestDirectoryIsReportedAndNothingWritten) {
  workbench();
  // Possible only because the clock is pinned: the request will ask for exactly this name. An
  // existing directory is told to the user but leaves mfail at 0.
  fs::create_directories(dir());
  integer mfail = -1;
  EXPECT_EQ(_x3WriteEPlot("x0WkBnch", 0, "x0WkBnch", nullptr, nullptr, nullptr, model_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownIds(), V{"74x0WkBnch003"});
  EXPECT_TRUE(fs::is_empty(dir()));
}

// A's active model is a part and must be passed over; the root's drawing is found, so this search
// includes the root, which the V4 search leaves out.
TEST_F(EPlot, TheActiveDrawingGoesOutWithItsSheetsAndTheReleaseCacheBack) {
  ObjectPtr a = item("A", "PN-A");
  link(root_, a, "D-A", "R-A");
  models(a, {file("x0CatPrt", "M-PRT")}, {{"x0ActiveModel", "x4Act"}});  // active, but no drawing
  models(root_, {file("x0CatDrw", "M-DRW", {{"RelativePath", "sheets.CATDrawing"}})}, {{"x0ActiveModel", "x4Act"}});
  storeTree();
  ASSERT_EQ(wbstate::putStored("WbRootItem", root_), 0);
  setPref("x0Prefs", {{"x1UseReleaseCache", "Yes"}});
  // A V5 sheet has no view or frame, so its line is the name and 4 + 5 + 11 = 20 blanks, as for D4
  // above.
  ASSERT_EQ(uiQueueAnswer("x1eplot", ("OKButton\nx0SelectableEplotfiles=Sheet.2" + std::string(20, ' ') + "=+").c_str()),
            0);
  // The lambda captures nothing, which lets it convert to the plain function pointer the table
  // takes. It passes the set out without destroying it.
  site_.replace("x0CatDrwx3GetSheetNames", [](void** args) -> PLTstatus {
    SetOfStrings s = low_set_create_str(2);
    low_set_add_str(s, "Sheet.1");
    low_set_add_str(s, "Sheet.2");
    *transfertest::arg<SetOfStrings*>(args, 1) = s;
    *transfertest::arg<integer*>(args, 2) = 0;
    return 0;
  });  // a site that names the drawing's sheets
  integer mfail = -1;
  ASSERT_EQ(_x3ToEPlotV5("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The V5 file name comes from RelativePath, sheets.CATDrawing without its ending, and not from
  // the ID M-DRW.
  const auto req = request("sheets.eplot", "/eplot5");
  ASSERT_TRUE(req.count("REQUEST"));
  EXPECT_EQ(req.at("REQUEST").at("SHEET"), "{Sheet.2}");
  EXPECT_EQ(req.at("ROOT").at("CREATING_SYSTEM"), "CATIA V5");
  EXPECT_EQ(prefText("x0Prefs", "x1UseReleaseCache"), "Yes");
  EXPECT_EQ(shownIds(), V{"84x0WkBnch003"});
}

// The row returns 0 and fails through mfail alone, so the build must look at mfail, and the
// preference has to be restored on this way out too.
TEST_F(EPlot, AFailedV5BuildPutsTheReleaseCacheBack) {
  workbench("x0CatDrw");
  // The site's part filter fails, and with it the build.
  site_.replace("x0WkBnchx3FilterPartsToSend", [](void** args) -> PLTstatus {
    *transfertest::arg<integer*>(args, 3) = 1001;
    return 0;
  });
  setPref("x0Prefs", {{"x1UseReleaseCache", "Yes"}});
  integer mfail = 0;
  EXPECT_EQ(_x3WriteEPlotV5("x0WkBnch", 0, "x0WkBnch", model_, &mfail), 0);
  EXPECT_NE(mfail, 0);
  EXPECT_EQ(prefText("x0Prefs", "x1UseReleaseCache"), "Yes");
  EXPECT_FALSE(fs::exists(dir("/eplot5") + "/M-A.eplot"));
}

// The active model is a part, and the root's drawing isn't active, so neither fits: the V5 request
// needs both in one model.
TEST_F(EPlot, WithoutAnActiveDrawingNothingIsMade) {
  workbench("x0CatPrt");
  integer mfail = -1;
  EXPECT_EQ(_x3ToEPlotV5("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), V{"84x0WkBnch004"});
}

// Requests from the CAD side: the part found along its way to the root, its models
// fetched and shown when they were not, the model made active and the request written.
class EPlotFromCad : public EPlot {
 protected:
  // ROOT > A (R-A) > B (R-B), and C (R-C) > B again through the same relation R-B; B's
  // model M-B is stored with B's part and not yet shown.
  void cadWorkbench() {
    // B and B2 share the part number PN-B but have their own IDs, so the tests can tell which
    // occurrence was changed.
    a_ = item("A", "PN-A");
    b_ = item("B", "PN-B");
    ObjectPtr c = item("C", "PN-C");
    ObjectPtr b2 = item("B2", "PN-B");
    // The workbench's display relations name their child item.
    objSetAttribute(link(root_, a_, "D-A", "R-A"), "Right", "A");
    objSetAttribute(link(root_, c, "D-C", "R-C"), "Right", "C");
    objSetAttribute(link(c, b2, "D-B2", "R-B"), "Right", "B2");
    objSetAttribute(link(a_, b_, "D-B", "R-B"), "Right", "B");
    // Shown models as the workbench makes them: representations that can be activated.
    ObjectPtr rootRep = nullptr;
    // A representation wraps the model in g0ModRepOrig and carries the active flag itself, so
    // activating changes the representation and not the file object.
    objNew("x0CV4Rep", &rootRep);
    objSetAttribute(rootRep, "OBID", "REP-M-R");
    objSetAttribute(rootRep, "x0SwapFlag", "x4SwapOn");
    objSetObject(rootRep, "g0ModRepOrig", file("x0CT4Fle", "M-R", {{"RelativePath", "r.model"}}));
    SetOfObjects reps = low_set_create(1);
    low_set_add(reps, rootRep);
    objSetSetOfObjects(root_, "g0ModRepObjSet", reps);
    // root_ keeps the representations after this, so the local set can go.
    objDisposeAll(reps);
    // M-B goes into the database and not into the tree, so the request has to fetch it: part P-B
    // leads by PartDoc to the document and by Attach to M-B.
    ObjectPtr m = file("x0CT4Fle", "M-B", {{"RelativePath", "b.model"}, {"OwnerName", "Ann Lee/QA"}});
    ASSERT_EQ(dbStoreObject(m), 0);
    const std::string doc =
        wbstate::storeObject("ProdBI", {{"DocumentName", "DOC-B"}, {"Revision", "A"}, {"Sequence", "1"}});
    wbstate::storeObject("PartDoc", {{"Left", "P-B"}, {"Right", doc}});
    wbstate::storeObject("Attach", {{"Left", doc}, {"Right", "M-B"}});
    storeTree();
    ASSERT_EQ(wbstate::putStored("WbRootItem", root_), 0);
  }
  PLTstatus ask(const transfertest::Slots& command, integer* mfail) {
    SetOfStrings req = intaketest::request({{"COMMAND", command}});
    PLTstatus st = _x3EPlotByLstnr("x0WkBnch", 0, "x0WkBnch", req, mfail);
    low_set_destroy(&req);
    return st;
  }
  // What the stored workbench shows below the item `obid`: per representation, its model
  // and whether it is the active one.
  static V shownModels(const char* obid) {
    // Returns one entry per representation and then the fetched state, for example "M-B x4Act",
    // "fetched +". An unset g0ModelsFetched reads as "fetched -", and an item that isn't found
    // gives an empty list.
    V out;
    wbstate::Shown shown;
    for (int i = 0; i < 8; ++i) {
      ObjectPtr m = shown.member(i);
      if (!m || transfertest::obidOf(m) != obid) continue;
      SetOfObjects reps = nullptr;
      objGetSetOfObjects(m, "g0ModRepObjSet", &reps);
      for (int k = 0; k < low_set_size(reps); ++k) {
        ObjectPtr r = static_cast<ObjectPtr>(low_set_get(reps, k));
        ObjectPtr model = nullptr;
        objGetObject(r, "g0ModRepOrig", &model);
        string act = nullptr;
        objGetAttribute(r, "x0ActiveModel", &act);
        out.push_back(transfertest::obidOf(model) + (act ? std::string(" ") + act : ""));
      }
      string fetched = nullptr;
      objGetAttribute(m, "g0ModelsFetched", &fetched);
      out.push_back(std::string("fetched ") + (fetched ? fetched : "-"));
      break;
    }
    return out;
  }
  ObjectPtr a_ = nullptr, b_ = nullptr;
};

// NHA_ID_LIST runs from the part up to the root, so {R-B} {R-A} means B below A. R-B alone would
// fit B2 below C as well; R-A settles it.
TEST_F(EPlotFromCad, ThePartAlongItsWayGetsItsModelShownActiveAndPlotted) {
  cadWorkbench();
  // Only the line of D1 is chosen of the two drafts sent, hence SHEET is {D1}.
  const std::string line = "D1" + std::string(4, ' ') + "V1" + std::string(5, ' ') + "F1" + std::string(11, ' ');
  ASSERT_EQ(uiQueueAnswer("x1eplot", ("OKButton\nx0SelectableEplotfiles=" + line + "=+").c_str()), 0);
  integer mfail = -1;
  ASSERT_EQ(ask({{"ID", "M-B"}, {"EDESC_ID", "P-B"}, {"NHA_ID_LIST", "{R-B} {R-A}"}, {"DRAFTS", "{D1} {D2}"},
                 {"VIEWS", "{V1} {V2}"}, {"FRAMES", "{F1} {F2}"}},
                &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownModels("B"), (V{"M-B x4Act", "fetched +"}));
  EXPECT_EQ(shownModels("B2"), (V{"fetched -"})) << "the other occurrence of R-B is not on the way";
  const auto req = request("M-B.eplot");
  ASSERT_TRUE(req.count("REQUEST"));
  EXPECT_EQ(req.at("REQUEST").at("SHEET"), "{D1}");
  EXPECT_EQ(shownIds(), V{"84x0WkBnch003"});
}

TEST_F(EPlotFromCad, TheRootsModelAndATopLevelPartAreFoundWithoutAWay) {
  cadWorkbench();
  // With an empty way, EDESC_ID is looked for at the root and directly below it. P-A is found
  // there but doesn't hold M-B, which is a different failure from a part not found, though the
  // message is the same.
  for (const auto& [part, model] : {std::pair{"ROOT", "M-R"}, std::pair{"P-A", "M-B"}}) {
    SCOPED_TRACE(part);
    fs::remove_all(dir());
    const size_t before = shownTexts().size();
    ASSERT_EQ(uiQueueAnswer("x1eplot", "OKButton"), 0);
    integer mfail = -1;
    ASSERT_EQ(ask({{"ID", model}, {"EDESC_ID", part}, {"NHA_ID_LIST", ""}}, &mfail), 0);
    if (std::string(part) == "ROOT") {
      EXPECT_EQ(mfail, 0);
      const auto req = request("M-R.eplot");
      ASSERT_TRUE(req.count("REQUEST"));
      EXPECT_EQ(req.at("REQUEST").count("SHEET"), 0u) << "no drafts named: a dialog without lines";
    } else {
      // A is found at the top level but does not hold B's model.
      EXPECT_EQ(mfail, 1001);
      ASSERT_GT(shownTexts().size(), before);
      EXPECT_EQ(shownTexts().back().id, "74x0WkBnch001");
    }
  }
}

TEST_F(EPlotFromCad, AWayOrPartOrModelNotInTheWorkbenchIsShown) {
  cadWorkbench();
  // The cases share one workbench, so their order counts: the first two stop before B's models are
  // fetched, while the third finds B, fetches M-B and only then misses M-X. M-B therefore stays
  // shown but not active, and a case placed after it would start from that state.
  struct Case {
    const char* what;
    transfertest::Slots command;
    V bShows;
  } cases[] = {
      {"a broken way", {{"ID", "M-B"}, {"EDESC_ID", "P-B"}, {"NHA_ID_LIST", "{R-B} {R-X}"}}, {"fetched -"}},
      {"a part not at the top level", {{"ID", "M-B"}, {"EDESC_ID", "P-B"}, {"NHA_ID_LIST", ""}}, {"fetched -"}},
      {"a model the part does not hold", {{"ID", "M-X"}, {"EDESC_ID", "P-B"}, {"NHA_ID_LIST", "{R-B} {R-A}"}},
       {"M-B x4NAct", "fetched +"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = shownTexts().size();
    integer mfail = -1;
    EXPECT_EQ(ask(c.command, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
    ASSERT_EQ(shownTexts().size(), before + 1);
    EXPECT_EQ(shownTexts().back().id, "74x0WkBnch001");
    EXPECT_EQ(shownTexts().back().mfail, 1001);
    EXPECT_EQ(shownTexts().back().kind, 1);
    EXPECT_EQ(shownModels("B"), c.bShows);
  }
  EXPECT_FALSE(fs::exists(dir()));
  // No ID to pass on: refused as a send refuses a missing argument, by name.
  integer mfail = -1;
  EXPECT_EQ(ask({{"EDESC_ID", "P-B"}, {"NHA_ID_LIST", ""}}, &mfail), 0);
  EXPECT_EQ(mfail, 10);
  bool named = false;
  // Shown texts of the earlier cases are still in the list, so it is searched for the one that
  // names the argument.
  for (const auto& t : shownTexts()) named = named || t.argument() == "ModelOBID";
  EXPECT_TRUE(named);
}

// The V4 keys lack host and user, the V5 keys only the user.
constexpr char kPartial[] = "EPLOTMODELFOLDER=/eplot\nEPLOTV5MODELFOLDER=/eplot5\nEPLOTV5HOSTNAME=ux\n";
using EPlotUnconfigured = EPlotTest<kPartial>;

// Two keys are missing for V4 but one message is shown, so the check stops at the first. mfail is
// 0 both times, and the folders stay empty because the keys are read before a directory is made.
TEST_F(EPlotUnconfigured, TheFirstMissingKeyStopsTheRequest) {
  workbench("x0CatDrw");
  integer mfail = -1;
  EXPECT_EQ(_x3WriteEPlot("x0WkBnch", 0, "x0WkBnch", nullptr, nullptr, nullptr, model_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(_x3WriteEPlotV5("x0WkBnch", 0, "x0WkBnch", model_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownIds(), (V{"74x0WkBnch002", "84x0WkBnch002"}));
  EXPECT_TRUE(fs::is_empty(ux_ + "/eplot"));
  EXPECT_TRUE(fs::is_empty(ux_ + "/eplot5"));
}

}  // namespace
