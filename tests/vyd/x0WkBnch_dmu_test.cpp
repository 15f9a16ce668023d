// The DMU export of a stored structure through its stub: the lines byte for byte (a
// drawing left out, a product line, a part used twice, a unit of 25.4, names and box
// values that would break a line), the protocol, the files only in the DMU location, a
// failed write that keeps the old file, a cycle, and the placement matrices.
#include <pwd.h>

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "dmu_fixture.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "support/asuser.h"
#include "vyd/src/x0WkBnch_dmu.h"
#include "vyd/vydutil/x7DMUFnc.h"

namespace {

using dmu::Strings;

// The placement as the lines write it, from the rotation (row by row) and the translation.
std::string placed(const double R[3][3], double tx, double ty, double tz) {
  const double t[3] = {tx, ty, tz};
  std::string s;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) {
      double v = c < 3 ? R[r][c] : t[r];
      if (std::fabs(v) < 2e-15) v = 0;
      char buf[40];
      std::snprintf(buf, sizeof buf, "%23.16e", v);
      s += (s.empty() ? "{" : " {") + std::string(buf) + "}";
    }
  return s;
}
const double kI[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
std::string at(double x, double y, double z) { return placed(kI, x, y, z); }

// A test model class whose displayed name is its file name, as a site's would be: the
// platform's own default names every object by class and OBID.
PLTstatus namedByPath(void** a) {
  ObjectPtr o = *static_cast<ObjectPtr*>(a[0]);
  string path = nullptr;
  objGetAttribute(o, "RelativePath", &path);
  *static_cast<integer**>(a[1])[0] = 0;
  return objSetAttribute(o, "DisplayedName", path);
}
const plttest::TestRow kNamed[] = {{"tstNamedCgrInflateDisplayedName", namedByPath}};
PLTstatus named(char* k, methodPtr_t* e) { return plttest::lookupIn(kNamed, k, e); }

// A site's model exit that gives each model of a document its position: the document's
// attach relation to it, whose trafo cells place it in its part (the generic layer's own
// answer has no positions).
PLTstatus modelsWithPositions(void** a) {
  using exits::arg;
  ObjectPtr doc = arg<ObjectPtr>(a, 2), wb = arg<ObjectPtr>(a, 3);
  SetOfObjects& models = *arg<SetOfObjects*>(a, 4);
  SetOfObjects& positions = *arg<SetOfObjects*>(a, 5);
  integer* mfail = arg<integer*>(a, 6);
  PLTstatus st = _g3GetAllModelsOfDoc("x0WkBnch", 0, "x0WkBnch", doc, wb, &models, &positions, mfail);
  SetOfObjects rels = nullptr;
  if (st == 0 && *mfail == 0) st = _QueryObjectRelation("Attach", 0, "Attach", doc, 1, 0, nullptr, &rels, mfail);
  positions = low_set_create(4);
  for (int m = 0; st == 0 && m < low_set_size(models); ++m)
    for (int r = 0; r < low_set_size(rels); ++r) {
      ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(rels, r)), copy = nullptr;
      string right = nullptr, obid = nullptr;
      objGetAttribute(rel, "Right", &right);
      objGetAttribute(static_cast<ObjectPtr>(low_set_get(models, m)), "OBID", &obid);
      if (!right || !obid || std::strcmp(right, obid) != 0) continue;
      objCopy(rel, &copy);
      low_set_add(positions, copy);
    }
  ulyObjDisposeAll(&rels);
  return st;
}

class DmuExport : public dmu::DmuTest {
 protected:
  DmuExport() {
    config_ = "VYD_DMU_VAULT_LOC=v1\nVYD_PRODUCT_BBOX=ON\n";
    schema_ = "class tstNamedCgr x0CatCgr persistent\n";
  }
  void SetUp() override {
    dmu::DmuTest::SetUp();
    registerLookup(named);
  }
};

TEST_F(DmuExport, ASmallStructureIsWrittenByteForByte) {
  const std::string root = part("4711", "B"), sub = part("S1");
  const std::string rm = model(root, "tstNamedCgr", "root.cgr", {"0", "0", "0", "1", "1", "1"});
  model(root, "x0CatDrw", "root.CATDrawing", {"0", "0", "0", "1", "1", "1"});
  const std::string prdDoc = store("x0PrdDoc", {{"DocumentName", "S1 product"}});
  relate("PartDoc", sub, prdDoc);
  const std::string prd = store("x0CatPrd", {{"DisplayedName", "S1.CATProduct"}, {"x0CatiaBndBoxMinX", "-1"},
                                             {"x0CatiaBndBoxMinY", "-1"}, {"x0CatiaBndBoxMinZ", "-1"},
                                             {"x0CatiaBndBoxMaxX", "3"}, {"x0CatiaBndBoxMaxY", "3"},
                                             {"x0CatiaBndBoxMaxZ", "3"}});
  relate("Attach", prdDoc, prd);
  const std::string m = model(sub, "tstNamedCgr", "s;1\npart", {"0", "0", "0", "2", "2", "x;y"});
  const std::string r1 = use(root, sub, dmu::DmuTest::moved("10", "0", "0"));
  const std::string r2 = use(root, sub, dmu::DmuTest::moved("1", "2", "3"), "25.4");
  const auto e = exportOf("4711", "B");
  ASSERT_EQ(e.st, 0);
  ASSERT_EQ(e.mfail, 0);
  EXPECT_EQ(files(), (Strings{"4711_B.dmu", "4711_B.rpt"}));
  const std::string way = root + "," + sub;
  EXPECT_EQ(lines("4711_B.dmu"),
            (Strings{
                "{0};root.cgr;" + root + ";" + rm + ";" + at(0, 0, 0) +
                    ";{0} {0} {0} {1} {1} {1};" + root + ";",
                "{1};x0CatPrd " + prd + ";;;" + at(10, 0, 0) + ";{-1} {-1} {-1} {3} {3} {3};" + way + ";" + r1,
                "{2};s 1 part;" + sub + ";" + m + ";" + at(10, 0, 0) + ";{0} {0} {0} {2} {2} {};" + way + ";" + r1,
                "{3};x0CatPrd " + prd + ";;;" + at(25.4, 2 * 25.4, 3 * 25.4) + ";{-1} {-1} {-1} {3} {3} {3};" + way + ";" + r2,
                "{4};s 1 part;" + sub + ";" + m + ";" + at(25.4, 2 * 25.4, 3 * 25.4) + ";{0} {0} {0} {2} {2} {};" + way + ";" + r2,
            }));
  EXPECT_EQ(lines("4711_B.rpt"),
            (Strings{"Start DMU-Export", "* Record created for 4711,root.cgr", "* Record created for S1,x0CatPrd " + prd,
                     "* Record created for S1,s 1 part", "* Record created for S1,x0CatPrd " + prd,
                     "* Record created for S1,s 1 part", "* End DMU-Export"}));
}

TEST_F(DmuExport, FilesGoOnlyIntoTheDmuLocation) {
  part("4711", "B");
  // Each says why the location does not take them.
  struct Case {
    const char *what, *file, *prot, *host;
    std::string user;
    const char* id;
  } cases[] = {
      {"another directory", "/data/4711_B.dmu", "/data/4711_B.rpt", "ux", dmu::osUser(), "32Neighbour051"},
      {"another part's name", "/data/dmu/4712_B.dmu", "/data/dmu/4712_B.rpt", "ux", dmu::osUser(), "32Neighbour051"},
      {"a context leading out", "/data/dmu/4711_B_../x.dmu", "/data/dmu/4711_B_../x.rpt", "ux", dmu::osUser(),
       "32Neighbour051"},
      {"the protocol elsewhere", "/data/dmu/4711_B.dmu", "/tmp/4711_B.rpt", "ux", dmu::osUser(), "32Neighbour051"},
      {"another host", "/data/dmu/4711_B.dmu", "/data/dmu/4711_B.rpt", "win", dmu::osUser(), "32Neighbour048"},
      {"another user", "/data/dmu/4711_B.dmu", "/data/dmu/4711_B.rpt", "ux", "nobody", "32Neighbour049"},
  };
  for (const Case& c : cases) {
    const auto e = exportTo("4711", "B", c.file, c.prot, c.host, c.user);
    EXPECT_EQ(e.st, 0) << c.what;
    EXPECT_EQ(e.mfail, 1001) << c.what;
    EXPECT_EQ(shownTexts().back().id, c.id) << c.what;
    EXPECT_NE(shownTexts().back().inserts.find("DIR=/data/dmu"), std::string::npos) << c.what;
    EXPECT_TRUE(files().empty()) << c.what;
  }
  for (const auto& [number, id] : {std::pair{"47/11", "Neighbour032"}, {"47\n11", "Neighbour032"},
                                   {"..", "Neighbour033"}, {"47_11", "Neighbour030"}}) {
    const auto e = exportOf(number, "B", "x");
    EXPECT_EQ(e.mfail, 1001) << number;
    EXPECT_EQ(shownTexts().back().id, id) << number;
  }
  const auto e = exportOf("4711", "B", "4711_B_ctx1");
  EXPECT_EQ(e.mfail, 1001) << "no line: no file";
  EXPECT_EQ(shownTexts().back().id, "32Neighbour035");
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(e.protocol.back(), "* No Boundingbox found - No DMU File created!");
}

// A user the machine does not know: no entry of its password table has the name.
constexpr const char* kUnknownUser = "vyd-dmu-unknown-user";

// Whose a DMU location is, or for whom its export is asked: the process's own account,
// another account of the machine (one a server that is not root may not act for), or a user
// the machine does not know.
enum class Who { kOwn, kOther, kUnknown };

std::string accountOf(Who who) {
  switch (who) {
    case Who::kOwn:
      return dmu::osUser();
    case Who::kOther:
      return plttest::anotherAccount();
    case Who::kUnknown:
      break;
  }
  return kUnknownUser;
}

// A DMU location on "ux" (its FullPath and whose it is) and an export into it asked for a
// user, of the server that runs the tests or of one that is not root (in a child of the
// tests, where they run as root as elsewhere): what the user is told (32NeighbourID).
// Whether the location is an absolute path of the host is judged by its form alone for every
// user, the machine's own or not, and whether it stays inside the host's file system as the
// user's walk finds it; a user the check cannot be made for (the machine does not know the
// user, or the server may not act for the account) is told the user's own fit (049), or the
// write's own refusal where the location is the user's (044).
struct Judged {
  const char* what;
  const char* fullPath;
  Who writer;  // the location's UsrName
  Who user;    // the export's
  bool notRoot;
  int id;
};
void PrintTo(const Judged& j, std::ostream* os) { *os << j.what; }

class DmuLocationJudged : public dmu::DmuTest, public ::testing::WithParamInterface<Judged> {
 protected:
  DmuLocationJudged() { config_ = "VYD_DMU_VAULT_LOC=vj\n"; }
  void SetUp() override {
    dmu::DmuTest::SetUp();
    if (getpwnam(kUnknownUser)) GTEST_SKIP() << "the machine knows " << kUnknownUser;
    // A link of the host's that leads out of its root, to the directory of the hosts.
    std::filesystem::create_directory_symlink("../..", dir_ + "/hosts/ux/data/out");
    store("VaultDir", {{"OwnerDirName", "vj"}, {"OwnerName", "vault"}, {"HostName", "ux"},
                       {"FullPath", GetParam().fullPath}, {"UsrName", accountOf(GetParam().writer)}});
  }
  // What the export told: the number of its text 32NeighbourNNN, which names the location
  // and the user; 1 for an export that did not fail with 1001, 2 for no such text, 3 for a
  // text that names another location or user.
  int told(const Export& e, const std::string& dir, const std::string& user) const {
    if (e.st != 0 || e.mfail != 1001) return 1;
    const std::string prefix = "32Neighbour";
    const auto texts = shownTexts();
    if (texts.empty() || texts.back().id.compare(0, prefix.size(), prefix) != 0) return 2;
    const std::string inserts = "\n" + texts.back().inserts + "\n";
    if (inserts.find("\nDIR=" + dir + "\n") == std::string::npos ||
        inserts.find("\nUSER=" + user + "\n") == std::string::npos)
      return 3;
    return std::stoi(texts.back().id.substr(prefix.size()));
  }
};

TEST_P(DmuLocationJudged, TheUserIsToldTheLocationsFormOnlyWhereItIsNotTheHostsAbsolutePath) {
  const Judged& j = GetParam();
  const std::string full = j.fullPath, user = accountOf(j.user);
  const std::string stem = full + (full.rfind('/', 0) == 0 ? "/" : "\\") + "4711_B";
  const auto ask = [&] {
    const Export e = exportTo("4711", "B", stem + ".dmu", stem + ".rpt", "ux", user);
    return told(e, full, user);
  };
  EXPECT_EQ(j.notRoot ? plttest::asServerThatIsNotRoot(ask) : ask(), j.id)
      << j.what << ": 1 the export did not fail with 1001; 2 no 32Neighbour text; 3 a text of another location or "
      << "user; 90 the server's user not taken";
  EXPECT_TRUE(files().empty()) << j.what;
  EXPECT_TRUE(files("/hosts/ux").size() == 1 && files("/hosts/ux")[0] == "data") << j.what << ": nothing beside";
}

INSTANTIATE_TEST_SUITE_P(
    Users, DmuLocationJudged,
    ::testing::Values(
        Judged{"an absolute location, for an account the server may not act for", "/data/dmu", Who::kOwn, Who::kOther,
               true, 49},
        Judged{"a relative location, for an account the server may not act for", "dmu", Who::kOwn, Who::kOther, true,
               42},
        Judged{"a WINDOWS host's location, for an account the server may not act for", "D:\\dmu", Who::kOwn,
               Who::kOther, true, 42},
        Judged{"the location of an account the server may not act for, for it", "/data/dmu", Who::kOther, Who::kOther,
               true, 44},
        Judged{"an absolute location, for a user the machine does not know", "/data/dmu", Who::kOwn, Who::kUnknown,
               false, 49},
        Judged{"a relative location, for a user the machine does not know", "dmu", Who::kOwn, Who::kUnknown, false,
               42},
        Judged{"a WINDOWS host's location, for a user the machine does not know", "D:\\dmu", Who::kOwn, Who::kUnknown,
               false, 42},
        Judged{"the location of a user the machine does not know, for it", "/data/dmu", Who::kUnknown, Who::kUnknown,
               false, 44},
        Judged{"the location of a user the machine does not know, climbing above the host's root", "/data/../../dmu",
               Who::kUnknown, Who::kUnknown, false, 42},
        Judged{"a location climbing above the host's root, for its own user", "/data/../../dmu", Who::kOwn, Who::kOwn,
               false, 42},
        Judged{"a location whose link leads out of the host's root, for its own user", "/data/out/dmu", Who::kOwn,
               Who::kOwn, false, 42}),
    [](const ::testing::TestParamInfo<Judged>& i) {
      std::string name;
      for (const char* c = i.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST_F(DmuExport, AMissingPartWritesTheProtocolAloneAndAFailedWriteKeepsTheOldFile) {
  auto e = exportOf("4711", "Z");
  ASSERT_EQ(e.mfail, 0);
  EXPECT_EQ(files(), dmu::Strings{"4711_Z.rpt"});
  EXPECT_EQ(lines("4711_Z.rpt"), (Strings{"Start DMU-Export", "* Part:4711,Z not existent", "* End DMU-Export"}));
  const std::string root = part("4711", "B");
  model(root, "x0CatCgr", "a.cgr", {"0", "0", "0", "1", "1", "1"});
  ASSERT_EQ(exportOf("4711", "B").mfail, 0);
  const std::string before = plttest::slurp(dir_ + "/hosts/ux/data/dmu/4711_B.dmu");
  model(root, "x0CatCgr", "b.cgr", {"0", "0", "0", "1", "1", "1"});
  // The directory cannot take the temporary file: the write fails, the old file stays.
  std::filesystem::permissions(dir_ + "/hosts/ux/data/dmu", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  e = exportOf("4711", "B");
  std::filesystem::permissions(dir_ + "/hosts/ux/data/dmu", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(e.mfail, 1001);
  EXPECT_EQ(plttest::slurp(dir_ + "/hosts/ux/data/dmu/4711_B.dmu"), before);
  EXPECT_EQ(files(), (Strings{"4711_B.dmu", "4711_B.rpt", "4711_Z.rpt"}));
}

TEST_F(DmuExport, APartOnItsOwnWayIsNotDescendedAgain) {
  const std::string a = part("A"), b = part("B");
  model(b, "x0CatCgr", "b.cgr", {"0", "0", "0", "1", "1", "1"});
  use(a, b, dmu::DmuTest::moved("1", "0", "0"));
  use(b, a, dmu::DmuTest::moved("1", "0", "0"));
  const auto e = exportOf("A", "A");
  ASSERT_EQ(e.mfail, 0);
  const Strings got = lines("A_A.dmu");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(got[0].find(";" + a + "," + b + ";"), std::string::npos) << got[0];
}

// A stored box value goes into the line only when the box readers take a number from it:
// one out of range, NaN, infinity, hexadecimal or no number at all is written empty, so
// that the reader sees a box without a value; a product file whose box holds such a value
// has no complete box and so no line.
TEST_F(DmuExport, OnlyBoxValuesTheReadersTakeAsNumbersAreWritten) {
  const std::string root = part("4711", "B");
  const std::string m = model(root, "tstNamedCgr", "m.cgr", {"1e999", "nan", "abc", " 2.5", "-1.5e+2", "0x10"});
  const std::string n = model(root, "tstNamedCgr", "n.cgr", {"inf", "1.5", "1.5abc", "1e-3", ".5", "5."});
  const std::string prdDoc = store("x0PrdDoc", {{"DocumentName", "4711 product"}});
  relate("PartDoc", root, prdDoc);
  relate("Attach", prdDoc,
         store("x0CatPrd", {{"DisplayedName", "p.CATProduct"}, {"x0CatiaBndBoxMinX", "-1"}, {"x0CatiaBndBoxMinY", "-1"},
                            {"x0CatiaBndBoxMinZ", "nan"}, {"x0CatiaBndBoxMaxX", "3"}, {"x0CatiaBndBoxMaxY", "3"},
                            {"x0CatiaBndBoxMaxZ", "3"}}));
  ASSERT_EQ(exportOf("4711", "B").mfail, 0);
  EXPECT_EQ(lines("4711_B.dmu"),
            (Strings{"{0};m.cgr;" + root + ";" + m + ";" + at(0, 0, 0) + ";{} {} {} { 2.5} {-1.5e+2} {};" + root + ";",
                     "{1};n.cgr;" + root + ";" + n + ";" + at(0, 0, 0) + ";{} {1.5} {1.5abc} {1e-3} {.5} {5.};" + root +
                         ";"}));
}

// The placement goes down the structure in numbers; a positioned model's line is placed by
// its part's placement as the part's own lines write it (values within 2e-15 of 0 as 0),
// not by the unwritten values: a turn of the part by 1e-16 would move a model placed 1e16
// along x by 1 along y.
TEST_F(DmuExport, APositionedModelIsPlacedByItsPartsPlacementAsWritten) {
  site_.replace("x0WkBnchg3GetAllModelsOfDocCus", modelsWithPositions);
  const std::string root = part("R"), sub = part("S");
  const std::string m =
      model(sub, "tstNamedCgr", "s", {"0", "0", "0", "1", "1", "1"}, dmu::DmuTest::moved("1e16", "0", "0"));
  const std::string rel =
      use(root, sub, {"1", "1e-16", "0", "0", "-1e-16", "1", "0", "0", "0", "0", "1", "0", "10", "0", "0", "1"});
  ASSERT_EQ(exportOf("R", "A").mfail, 0);
  EXPECT_EQ(lines("R_A.dmu"), (Strings{"{0};s;" + sub + ";" + m + ";" + at(1e16 + 10, 0, 0) +
                                       ";{0} {0} {0} {1} {1} {1};" + root + "," + sub + ";" + rel}));
}

// A turned, moved and unit-scaled occurrence: its line, read back into boxes and searched,
// lands where a hand-made transform puts it, and the bytes do not change under a comma
// locale.
TEST_F(DmuExport, ATurnedMovedScaledOccurrenceLandsWhereItsTransformPutsIt) {
  const std::string root = part("R"), sub = part("S");
  model(sub, "x0CatCgr", "s", {"0", "0", "0", "2", "1", "1"});
  model(root, "x0CatCgr", "probe", {"-0.5", "-0.5", "-0.5", "0.5", "0.5", "0.5"});
  // 90 degrees about z (row-vector form: x goes to y), moved by (2, 0, 0) inches.
  use(root, sub, {"0", "1", "0", "0", "-1", "0", "0", "0", "0", "0", "1", "0", "2", "0", "0", "1"}, "25.4");
  ASSERT_EQ(exportOf("R", "A").mfail, 0);
  const std::string bytes = plttest::slurp(dir_ + "/hosts/ux/data/dmu/R_A.dmu");
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup generates de_DE.UTF-8";
  const auto again = exportOf("R", "A");
  const std::string commaBytes = plttest::slurp(dir_ + "/hosts/ux/data/dmu/R_A.dmu");
  SetOfStrings set = low_set_create_str(2);
  for (const std::string& l : lines("R_A.dmu")) low_set_add_str(set, l.c_str());
  std::vector<objekt3d> boxes(3);
  objekt3d* list[] = {&boxes[0], &boxes[1], &boxes[2]};
  integer mfail = -1;
  ASSERT_EQ(x7Fill3DObjs(set, list, &mfail), 0);
  std::setlocale(LC_ALL, "C");
  low_set_destroy(&set);
  EXPECT_EQ(again.mfail, 0);
  EXPECT_EQ(commaBytes, bytes);
  ASSERT_EQ(mfail, 0);
  // The hand-made transform: the sub's box (0..2, 0..1, 0..1) turned to (-1..0, 0..2, 0..1)
  // and moved by 50.8 along x: x from 49.8 to 50.8, y from 0 to 2.
  objekt3d& s = boxes[1];
  const double p[3] = {2, 1, 1};
  const double x = s.lage[0][0] * p[0] + s.lage[0][1] * p[1] + s.lage[0][2] * p[2] + s.lage[0][3];
  const double y = s.lage[1][0] * p[0] + s.lage[1][1] * p[1] + s.lage[1][2] * p[2] + s.lage[1][3];
  EXPECT_NEAR(x, 49.8, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
  // A probe box at (50.3, 1, 0.5) meets it; at (52, 1, 0.5) it does not.
  for (auto [px, hit] : {std::pair{50.3, true}, std::pair{52.0, false}}) {
    boxes[2] = boxes[0];
    boxes[2].lage[0][3] = px;
    boxes[2].lage[1][3] = 1;
    boxes[2].lage[2][3] = 0.5;
    int result[3], n = 0;
    integer f = 0;
    x7ComputeNeighbourhood(2, 3, 0, list, result, &n, &f);
    EXPECT_EQ(n == 1 && result[0] == 1, hit) << px;
  }
}
}  // namespace
