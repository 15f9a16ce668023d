// Plots end to end with the deliverables alone: the user plots the workbench's active
// model, and CATIA asks for a plot of a model it has open with the sheets of its drafts;
// each time the plot service finds a request directory of its own on the EPlot host with
// the models and the request file that names them. And the plots CATIA makes of a V4
// model it saves are kept as plot files beside the model in the vault.
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/tree_fixture.h"
#include "e2e/wbitems.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"

namespace {

namespace fs = std::filesystem;
using e2e::Objects;
using e2e::Slots;
using e2e::V;
using plttest::slurp;

class Plot : public e2e::TreeRoad {
 protected:
  std::string homePrefix() const override { return "/tmp/vydplot-"; }
  void configure() override {
    folder_ = dir_ + "/eplot";
    fs::create_directories(folder_);
    // The plot service's folder, host and account are the site's, read from the top of the
    // configuration.
    plttest::spit(dir_ + "/plt.cfg", "EPLOTMODELFOLDER=" + folder_ + "\nEPLOTHOSTNAME=localhost\nEPLOTUSERNAME=" +
                                         e2e::user() + "\n" + slurp(dir_ + "/plt.cfg"));
  }
  // The request directories the plot service finds in its folder.
  V requests() const {
    V out;
    for (const auto& e : fs::directory_iterator(folder_)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static V entries(const std::string& d) {
    V out;
    for (const auto& e : fs::directory_iterator(d)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // What the plot service reads: the request file's objects, and the request directory as
  // it names it in "MODELPATH", "EPLOTFILENAME" and "EPLOTMODFOLDER".
  void expectRequest(const std::string& dir, const std::string& file, const Objects& request) const {
    ASSERT_TRUE(request.count("REQUEST")) << slurp(dir + "/" + file);
    EXPECT_EQ(request.at("REQUEST").at("MODELPATH"), dir);
    EXPECT_EQ(request.at("REQUEST").at("EPLOTFILENAME"), dir + "/" + file);
    EXPECT_EQ(request.at("REQUEST").at("EPLOTMODFOLDER"), dir);
    EXPECT_EQ(request.at("MPUSER"), (Slots{{"USER", e2e::user()}}));
    EXPECT_EQ(request.at("ROOT").at("EDESC_ID"), "ROOT") << "the workbench content below the root";
    std::set<std::string> parts;
    for (const auto& [key, slots] : request)
      if (slots.count("CLASSNAME") && slots.at("CLASSNAME") == "Part") parts.insert(slots.at("DESCRIPTION"));
    EXPECT_EQ(parts, (std::set<std::string>{"PN-A", "PN-B", "PN-C"}));
    // The directory is the plot service's alone, named by the user and the moment; the
    // models lie beside the request, byte for byte the vault's.
    const std::string name = fs::path(dir).filename().string();
    EXPECT_EQ(name.rfind(e2e::user() + "_", 0), 0u) << name;
    EXPECT_EQ(name.find_first_of(":-"), std::string::npos) << name;
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
    const V listed = entries(dir);
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
              (std::set<std::string>{file, ids_.at("ma") + ".model", ids_.at("mb") + ".model"}));
    EXPECT_EQ(slurp(dir + "/" + ids_.at("ma") + ".model"), slurp(vault_ + "/a.model"));
    EXPECT_EQ(slurp(dir + "/" + ids_.at("mb") + ".model"), slurp(vault_ + "/b.model"));
  }
  // The CATIA workbench launched with the tree of the small assembly, the models shown
  // below their parts. The vault is the user's own: a model may become the active one
  // only for the owner of its vault.
  void workbench() {
    ObjectPtr vault = nullptr;
    ASSERT_EQ(dbLoadObject(ids_["vault"].c_str(), &vault), 0);
    objSetAttribute(vault, "OwnerName", e2e::user().c_str());
    integer mfail = -1;
    EXPECT_EQ(_UpdateDbObjectAtClass(nullptr, 0, vault, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    objDispose(vault);
    mfail = -1;
    ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    ASSERT_EQ(mfail, 0);
    ASSERT_TRUE(registered());
    ASSERT_TRUE(e2e::showModels());
    makeTree(false);
  }
  // CATIA's save request for P's model, with its plot entries (key -> draft, view, detail,
  // the file CATIA wrote in its exchange map, format), in the exchange file it writes; the
  // save's mfail.
  integer save(const std::map<std::string, V>& plots) {
    std::string keys;
    Objects request = {{"ROOT", {{"DOCCOMS", "C1"}}}};
    for (const auto& [key, f] : plots) {
      keys += (keys.empty() ? "{" : " {") + key + "}";
      request[key] = {{"DRAFT", f[0]}, {"VIEW", f[1]}, {"DETAIL", f[2]}, {"PLOTFILE", exmap_ + "/" + f[3]}, {"FORMAT", f[4]}};
    }
    request["C1"] = {{"ID", ids_["mp"]}, {"was_active", "1"}, {"CHANGEABLE", "1"},
                     {"EXTERNAL_LOCATION", exmap_ + "/p.model"}, {"PROJECT", "P1"}, {"PLOTFILES", keys}};
    const std::string file = exmap_ + "/save.vyd";
    EXPECT_TRUE(e2e::writeObjects(file, request));
    sysObjSet* req = sys_objset_create();
    EXPECT_EQ(sys_objset_file_read1(req, file.c_str()), 1);
    SetOfStrings set = vydut_conv_objmgr_to_strlist(req);
    sys_objset_rm(&req);
    integer mfail = -1;
    EXPECT_EQ(_x3SaveModelMg("x0WkBnch", 0, "x0WkBnch", set, &mfail), 0);
    low_set_destroy(&set);
    return mfail;
  }
  std::string folder_;
};

TEST_F(Plot, TheActiveModelOfTheWorkbenchGoesToThePlotService) {
  storeParts();
  workbench();
  // Nothing active yet: the user is told, and the plot service gets nothing.
  integer mfail = -1;
  EXPECT_EQ(_x3ToEPlot("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_TRUE(requests().empty());

  ObjectPtr rep = e2e::representationOf(ids_["ma"]);
  ASSERT_NE(rep, nullptr) << "A's model is shown below A";
  mfail = -1;
  EXPECT_EQ(_x3ActivateModelAtClass(nullptr, 0, rep, &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  objDispose(rep);
  mfail = -1;
  EXPECT_EQ(_x3ToEPlot("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  const V dirs = requests();
  ASSERT_EQ(dirs.size(), 1u);
  const std::string file = ids_["ma"] + ".eplot";
  const Objects request = e2e::readObjects(dirs[0] + "/" + file);
  expectRequest(dirs[0], file, request);
  EXPECT_EQ(request.at("REQUEST").count("SHEET"), 0u) << "no drafts from the workbench";
  EXPECT_EQ(e2e::shown(dir_).back(), "84x0WkBnch003");
}

// CATIA names B's model, B directly below the workbench's root, and the sheets of its two
// drafts; the user chooses the second sheet in the dialog. B's model becomes the active
// one, and the request names the chosen sheet.
TEST_F(Plot, CatiasRequestGoesToThePlotServiceWithTheChosenSheet) {
  storeParts();
  workbench();
  const std::string sheet2 = "DRW-2    FRONT     A3           ";  // draft, 4 blanks, view, 5, frame, 11
  e2e::answerDialog(dir_, "x1eplot", "OKButton\nx0SelectableEplotfiles=" + sheet2 + "=+");
  const std::string file = exmap_ + "/eplot.vyd";
  ASSERT_TRUE(e2e::writeObjects(file, {{"COMMAND", {{"ID", ids_["mb"]},
                                                    {"EDESC_ID", ids_["pb"]},
                                                    {"NHA_ID_LIST", ""},
                                                    {"DRAFTS", "{DRW-1} {DRW-2}"},
                                                    {"VIEWS", "{TOP} {FRONT}"},
                                                    {"FRAMES", "{A4} {A3}"}}}}));
  sysObjSet* req = sys_objset_create();
  ASSERT_EQ(sys_objset_file_read1(req, file.c_str()), 1);
  SetOfStrings set = vydut_conv_objmgr_to_strlist(req);
  sys_objset_rm(&req);
  integer mfail = -1;
  EXPECT_EQ(_x3EPlotByLstnr("x0WkBnch", 0, "x0WkBnch", set, &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  low_set_destroy(&set);
  const V dirs = requests();
  ASSERT_EQ(dirs.size(), 1u);
  const Objects request = e2e::readObjects(dirs[0] + "/" + ids_["mb"] + ".eplot");
  expectRequest(dirs[0], ids_["mb"] + ".eplot", request);
  EXPECT_EQ(request.at("REQUEST").at("SHEET"), "{DRW-2}");
  ObjectPtr rep = e2e::representationOf(ids_["mb"]);
  ASSERT_NE(rep, nullptr);
  EXPECT_EQ(e2e::attr(rep, "x0ActiveModel"), "x4Act");
  objDispose(rep);
  EXPECT_EQ(e2e::shown(dir_).back(), "84x0WkBnch003");
}

// CATIA saves the V4 model of P with the plots it made of two of its drafts, in IBM-GL and
// in TIFF: the model file goes into the vault, and each plot becomes a plot file of its
// format's class beside it, attached to the model with its draft, view and detail. A plot
// of the same draft, view and detail saved again replaces that plot file's content.
TEST_F(Plot, ASavedModelKeepsThePlotsCatiaMadeOfIt) {
  ids_ = load("object vault VaultDir OwnerDirName=vault1 OwnerName=" + e2e::user() + " HostName=localhost UsrName=" +
                  e2e::user() + " FullPath=" + vault_ + "\n"
              "object pp Part PartNumber=PN-P Revision=A Sequence=1 CurDbName=db1\n"
              "object dp ProdBI DocumentName=DOC-P Revision=A Sequence=1\n"
              "object mp x0CTMod owner=vault RelativePath=p.model WorkingRelativePath=p.model DataItemDesc=p.model "
              "x0CatiaModelData=500 CurDbName=db1\n"
              "relation PartDoc pp dp\n"
              "relation Attach dp mp\n",
              2);
  plttest::spit(vault_ + "/p.model", "the model of P\n");
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_TRUE(registered());
  ASSERT_TRUE(e2e::showModels());
  ASSERT_TRUE(e2e::putPrefs({{"x1TargetCATIASystem", "V4"}, {"x1DropAndExpMulLevel", "+"}}));
  drop({"pp"});
  announceRead();
  plttest::spit(exmap_ + "/p.model", "the model of P, saved\n");
  plttest::spit(exmap_ + "/p1.hpgl", "IN;SP1;PU0,0;PD100,100;\n");
  plttest::spit(exmap_ + "/p2.tif", std::string("II*\0 a tiff", 12));
  ASSERT_EQ(save({{"PL1", {"DRW-1", "TOP", "D1", "p1.hpgl", "IBM-GL"}}, {"PL2", {"DRW-2", "FRONT", "D2", "p2.tif", "TIFF"}}}), 0)
      << slurp(dir_ + "/server.log");
  EXPECT_EQ(slurp(vault_ + "/p.model"), "the model of P, saved\n");
  const auto plots = e2e::dumpStore(dir_, "x0PltFle");
  ASSERT_EQ(plots.size(), 2u);
  std::map<std::string, std::string> pathOf;  // draft -> the plot file in the vault
  for (const auto& [obid, a] : plots) {
    const std::string draft = a.count("x0PlotDraft") ? a.at("x0PlotDraft") : "";
    pathOf[draft] = a.count("FullPath") ? a.at("FullPath") : "";
    const std::string view = draft == "DRW-1" ? "TOP" : "FRONT", detail = draft == "DRW-1" ? "D1" : "D2";
    EXPECT_EQ(a.count("x0PlotView") ? a.at("x0PlotView") : "", view) << draft;
    EXPECT_EQ(a.count("x0PlotDitto") ? a.at("x0PlotDitto") : "", detail) << draft;
  }
  ASSERT_EQ(pathOf.size(), 2u);
  EXPECT_EQ(fs::path(pathOf["DRW-1"]).parent_path(), fs::path(vault_));
  EXPECT_EQ(slurp(pathOf["DRW-1"]), slurp(exmap_ + "/p1.hpgl"));
  EXPECT_EQ(slurp(pathOf["DRW-2"]), slurp(exmap_ + "/p2.tif"));
  EXPECT_NE(e2e::dumpText(dir_, "x0ModPlt").find("2 objects"), std::string::npos) << "each plot attached to the model";

  plttest::spit(exmap_ + "/p1.hpgl", "IN;SP2;PU0,0;PD200,200;\n");
  ASSERT_EQ(save({{"PL1", {"DRW-1", "TOP", "D1", "p1.hpgl", "IBM-GL"}}}), 0) << slurp(dir_ + "/server.log");
  EXPECT_EQ(e2e::dumpStore(dir_, "x0PltFle").size(), 2u) << "the plot file of DRW-1 replaced, none added";
  EXPECT_EQ(slurp(pathOf["DRW-1"]), "IN;SP2;PU0,0;PD200,200;\n");
}

}  // namespace
