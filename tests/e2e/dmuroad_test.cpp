// The DMU road end to end with the deliverables alone: the export program run from the
// command line against the running product server writes the DMU file and its protocol
// for a small assembly into the DMU location, and the workbench's neighbourhood search
// reads that file back: the neighbours of a model the user sees in the tree are shown
// below a new root item of the export's root part, the searched model marked.
#include <sys/wait.h>

#include <filesystem>
#include <regex>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/tree_fixture.h"
#include "e2e/wbitems.h"

namespace {

namespace fs = std::filesystem;
using e2e::V;
using plttest::slurp;

class DmuRoad : public e2e::TreeRoad {
 protected:
  std::string homePrefix() const override { return "/tmp/vyddmu-"; }
  void configure() override {
    dmu_ = dir_ + "/dmu";
    fs::create_directories(dmu_);
    plttest::spit(dir_ + "/plt.cfg", "VYD_DMU_VAULT_LOC=dmu1\n" + slurp(dir_ + "/plt.cfg"));
  }
  // The assembly A: B at the origin and C moved 25 mm along x below it, each used through
  // its master; every part has a document with one CATIA V4 model whose box is stored on
  // the model: A's far away from the others, B's and C's cubes of 10 mm.
  void storeAssembly() {
    const std::string box = " x0CatiaBndBoxMinX=0 x0CatiaBndBoxMinY=0 x0CatiaBndBoxMinZ=0 x0CatiaBndBoxMaxX=10"
                            " x0CatiaBndBoxMaxY=10 x0CatiaBndBoxMaxZ=10";
    const std::string far = " x0CatiaBndBoxMinX=200 x0CatiaBndBoxMinY=200 x0CatiaBndBoxMinZ=200"
                            " x0CatiaBndBoxMaxX=210 x0CatiaBndBoxMaxY=210 x0CatiaBndBoxMaxZ=210";
    std::string moved;
    for (int i = 0; i < 16; ++i)
      moved += " TMatrix" + std::to_string(i / 4 + 1) + std::to_string(i % 4 + 1) + "=" +
               (i == 12 ? "25" : i % 5 == 0 ? "1" : "0");
    plttest::spit(vault_ + "/c.model", "the model of C\n");
    ids_ = load("object vault VaultDir OwnerDirName=vault1 OwnerName=vault1 HostName=localhost UsrName=" + e2e::user() +
                    " FullPath=" + vault_ + "\n"
                "object dmu VaultDir OwnerDirName=dmu1 OwnerName=dmuowner HostName=localhost UsrName=" + e2e::user() +
                    " FullPath=" + dmu_ + "\n"
                "object own Owner OwnerDirName=own OwnerName=dmuowner UsrName=" + e2e::user() + "\n"
                "object pa Part PartNumber=PN-A Revision=A Sequence=1 CurDbName=db1\n"
                "object pb Part PartNumber=PN-B Revision=A Sequence=1 CurDbName=db1\n"
                "object pc Part PartNumber=PN-C Revision=A Sequence=1 CurDbName=db1\n"
                "object mstb PartMstr PartNumber=PN-B\n"
                "object mstc PartMstr PartNumber=PN-C\n"
                "object da ProdBI DocumentName=DOC-A Revision=A Sequence=1\n"
                "object db ProdBI DocumentName=DOC-B Revision=A Sequence=1\n"
                "object dc ProdBI DocumentName=DOC-C Revision=A Sequence=1\n"
                "object ma x0CT4Fle owner=vault RelativePath=a.model DataItemDesc=a.model x0CatiaModelData=500 "
                "CurDbName=db1" + far + "\n"
                "object mb x0CT4Fle owner=vault RelativePath=b.model DataItemDesc=b.model x0CatiaModelData=500 "
                "CurDbName=db1" + box + "\n"
                "object mc x0CT4Fle owner=vault RelativePath=c.model DataItemDesc=c.model x0CatiaModelData=500 "
                "CurDbName=db1" + box + "\n"
                "relation ItmRvPsm pb mstb\n"
                "relation ItmRvPsm pc mstc\n"
                "relation AssmStrc pa mstb g0InstanceName=b.1\n"
                "relation AssmStrc pa mstc g0InstanceName=c.1" + moved + "\n"
                "relation PartDoc pa da\n"
                "relation PartDoc pb db\n"
                "relation PartDoc pc dc\n"
                "relation Attach da ma\n"
                "relation Attach db mb\n"
                "relation Attach dc mc\n",
                10);
  }
  // The export program with the arguments, the home on its command line; its exit status.
  int exportProgram(const V& args, std::string* out) {
    std::string cmd = VYD_BIN_DIR "/vydDorOdaruzir";
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += " --home " + dir_ + " >" + dir_ + "/batch.out 2>&1";
    const int rc = std::system(cmd.c_str());
    *out = slurp(dir_ + "/batch.out");
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  V lines(const std::string& path) const {
    V out;
    std::istringstream in(slurp(path));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // The workbench tree as the user sees it, one display relation a line: the parent's part
  // number (or "root"), ">", the item's part number, and its models by their file name, "*"
  // after a marked one.
  static V tree() {
    std::map<std::string, std::string> numberOf{{"ROOT", "root"}};
    V out;
    e2e::forEachItem([&](ObjectPtr rel, ObjectPtr item) {
      using e2e::attr;
      numberOf[attr(item, "OBID")] = attr(item, "PartNumber");
      const std::string left = attr(rel, "Left");
      std::string l = (numberOf.count(left) ? numberOf[left] : left) + ">" + attr(item, "PartNumber");
      SetOfObjects reps = nullptr;
      objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
      for (int k = 0; k < low_set_size(reps); ++k) {
        ObjectPtr r = static_cast<ObjectPtr>(low_set_get(reps, k)), model = nullptr;
        objGetObject(r, "g0ModRepOrig", &model);
        l += " " + attr(model, "DataItemDesc") + (attr(r, "x0MarkInWorkbench") == "x4MarkOn" ? "*" : "");
      }
      out.push_back(l);
      return false;
    });
    return out;
  }
  // The CATIA workbench launched with the user's preferences (a dropped part expanded over
  // all its levels, the models shown, the DMU search distance 20 mm) and the parts of the
  // labels dropped on it.
  void launchWith(const std::vector<std::string>& labels) {
    integer mfail = -1;
    ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    ASSERT_EQ(mfail, 0);
    ASSERT_TRUE(registered());
    ASSERT_TRUE(e2e::putPrefs({{"x1TargetCATIASystem", "V4"}, {"x1DropAndExpMulLevel", "+"}}));
    ObjectPtr pref = nullptr;
    ASSERT_EQ(objNew("x0DmuPrf", &pref), 0);
    objSetAttribute(pref, "x1DmuFactor", "20");
    mfail = -1;
    EXPECT_EQ(_SetPrefInSesObj("x0DmuPrf", 0, "x0DmuPrf", "OmfSesWin", pref, &mfail), 0);
    objDispose(pref);
    ASSERT_TRUE(e2e::showModels());
    drop(labels);
  }
  std::string dmu_;
};

// A placement as the export writes it: 12 braced numbers column by column, the last three
// the translation.
std::string placement(const char* x) {
  const std::string one = "{ 1.0000000000000000e+00}", zero = "{ 0.0000000000000000e+00}";
  return one + " " + zero + " " + zero + " " + zero + " " + one + " " + zero + " " + zero + " " + zero + " " + one +
         " {" + x + "} " + zero + " " + zero;
}

TEST_F(DmuRoad, TheExportProgramWritesALinePerModelOccurrenceAndItsProtocol) {
  storeAssembly();
  std::string out;
  ASSERT_EQ(exportProgram({"-p", "PN-A", "-r", "A"}, &out), 0) << out << slurp(dir_ + "/server.log");
  std::set<std::string> written;
  for (const auto& e : fs::directory_iterator(dmu_)) written.insert(e.path().filename());
  EXPECT_EQ(written, (std::set<std::string>{"PN-A_A.dmu", "PN-A_A.rpt"}));

  // Depth first: A's own model, then B's and C's below it, each placed in A's coordinates,
  // with its box as stored, the parts from A down and the structure relations passed. The
  // name is the one the platform gives a file object.
  const std::string a = ids_["pa"], cube = "{0} {0} {0} {10} {10} {10}";
  const V expected = {
      "{0};x0CT4Fle " + ids_["ma"] + ";" + a + ";" + ids_["ma"] + ";" + placement(" 0.0000000000000000e+00") +
          ";{200} {200} {200} {210} {210} {210};" + a + ";",
      "{1};x0CT4Fle " + ids_["mb"] + ";" + ids_["pb"] + ";" + ids_["mb"] + ";" +
          placement(" 0.0000000000000000e+00") + ";" + cube + ";" + a + "," + ids_["pb"] + ";" + ids_["rel3"],
      "{2};x0CT4Fle " + ids_["mc"] + ";" + ids_["pc"] + ";" + ids_["mc"] + ";" +
          placement(" 2.5000000000000000e+01") + ";" + cube + ";" + a + "," + ids_["pc"] + ";" + ids_["rel4"],
  };
  EXPECT_EQ(lines(dmu_ + "/PN-A_A.dmu"), expected);
  const std::string prot = std::regex_replace(slurp(dmu_ + "/PN-A_A.rpt"),
                                              std::regex(R"(\d{4}/\d\d/\d\d-\d\d:\d\d:\d\d:\d{3} )"), "");
  const std::string tail = "\nOutput-File:" + dmu_ + "/PN-A_A.dmu\nRecord created for PN-A,x0CT4Fle " + ids_["ma"] +
                           "\nRecord created for PN-B,x0CT4Fle " + ids_["mb"] + "\nRecord created for PN-C,x0CT4Fle " +
                           ids_["mc"] + "\nEnd DMU-Export\n";
  EXPECT_EQ(prot.rfind("Start DMU-Export\nVYD-Version:", 0), 0u) << prot;
  ASSERT_GE(prot.size(), tail.size()) << prot;
  EXPECT_EQ(prot.substr(prot.size() - tail.size()), tail);
}

// B alone on the workbench: its own revision has no DMU file (the user is told), so the
// search takes the one file that holds B's model, A's. Below a new root item for A, B's
// occurrence is shown with its model marked, and C's, whose box comes within the user's
// distance of 20 mm; A's own model, far away, is not shown.
TEST_F(DmuRoad, TheNeighboursOfAModelAreShownBelowTheRootPartOfTheFileThatHoldsIt) {
  storeAssembly();
  std::string out;
  ASSERT_EQ(exportProgram({"-p", "PN-A", "-r", "A"}, &out), 0) << out;
  launchWith({"pb"});
  ObjectPtr rep = e2e::representationOf(ids_["mb"]);
  ASSERT_NE(rep, nullptr) << "B's model is shown below B";
  const size_t before = e2e::shown(dir_).size();
  integer mfail = -1;
  EXPECT_EQ(_x3ShowNeighboursAtClass(nullptr, 0, rep, &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  objDispose(rep);
  EXPECT_EQ(tree(), (V{"root>PN-B b.model", "root>PN-A", "PN-A>PN-B b.model*", "PN-A>PN-C c.model"}));
  const V texts = e2e::shown(dir_);
  EXPECT_EQ(V(texts.begin() + static_cast<long>(before), texts.end()),
            (V{"32Neighbour015[PARTNUMBER=PN-B]", "32Neighbour120[ROOTNAM=PN-A,  , A, 1 MODNAM=x0CT4Fle " + ids_["mb"] + "]",
               "32Neighbour130"}));
}

// A context may hold the separator: the program names the file with it, and the search
// that finds the file by the model it holds splits its name with all after the revision
// as the context and reads it.
TEST_F(DmuRoad, AFileWhoseContextHoldsTheSeparatorIsReadByTheSearch) {
  storeAssembly();
  e2e::loadDataSet(dir_, "object cfg SavCfgP \"OwnerName=super user\" BrowserWindowName=x_y NavigateViewName=v\n");
  std::string out;
  ASSERT_EQ(exportProgram({"-p", "PN-A", "-r", "A", "-c", "x_y"}, &out), 0) << out;
  std::set<std::string> written;
  for (const auto& e : fs::directory_iterator(dmu_)) written.insert(e.path().filename());
  EXPECT_EQ(written, (std::set<std::string>{"PN-A_A_x_y.dmu", "PN-A_A_x_y.rpt"}));
  launchWith({"pb"});
  ObjectPtr rep = e2e::representationOf(ids_["mb"]);
  ASSERT_NE(rep, nullptr);
  integer mfail = -1;
  EXPECT_EQ(_x3ShowNeighboursAtClass(nullptr, 0, rep, &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  objDispose(rep);
  EXPECT_EQ(tree(), (V{"root>PN-B b.model", "root>PN-A", "PN-A>PN-B b.model*", "PN-A>PN-C c.model"}));
}

// A in the workbench: the search reads A's file and searches B's model at the occurrence
// the user sees, marked there; C is shown already.
TEST_F(DmuRoad, AModelInTheTreeIsSearchedAtTheOccurrenceTheUserSees) {
  storeAssembly();
  std::string out;
  ASSERT_EQ(exportProgram({"-p", "PN-A", "-r", "A"}, &out), 0) << out;
  launchWith({"pa"});
  ObjectPtr rep = e2e::representationOf(ids_["mb"]);
  ASSERT_NE(rep, nullptr);
  const size_t before = e2e::shown(dir_).size();
  integer mfail = -1;
  EXPECT_EQ(_x3ShowNeighboursAtClass(nullptr, 0, rep, &mfail), 0);
  EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
  objDispose(rep);
  EXPECT_EQ(tree(), (V{"root>PN-A a.model", "PN-A>PN-B b.model*", "PN-A>PN-C c.model"}));
  const V texts = e2e::shown(dir_);
  EXPECT_EQ(V(texts.begin() + static_cast<long>(before), texts.end()),
            (V{"32Neighbour120[ROOTNAM=PN-A,  , A, 1 MODNAM=x0CT4Fle " + ids_["mb"] + "]", "32Neighbour130"}));
}

}  // namespace
