// The DMU export of structures that share their uses, and of ways, lines and protocols past
// what one DMU file takes: a structure past the budget of model occurrences, or whose walk
// would meet too many parts without a model, or whose ways or lines would pass their
// limits, is refused with its reason and leaves the former files as they were; the lines go
// into the file in batches, byte for byte as one write of them all, on both hosts and in
// both modes of the writer.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "dmu_fixture.h"
#include "platform/msg/pltmess.h"
#include "vyd/vydutil/x7ReadBound.h"

namespace {

using dmu::Attrs;
using dmu::Strings;

class DmuBudget : public dmu::DmuTest {
 protected:
  DmuBudget() { config_ = "VYD_DMU_VAULT_LOC=v1\nVYD_DMU_MAX_OCCURRENCES=100\n"; }

  // `levels` parts below the root `root`, each using the next `uses` times; a model at the
  // bottom when `withModel`. The parts from the root down.
  Strings chain(const std::string& root, int levels, int uses, bool withModel) {
    Strings parts{part(root)};
    for (int level = 1; level <= levels; ++level) {
      parts.push_back(part(root + "L" + std::to_string(level)));
      for (int k = 0; k < uses; ++k)
        use(parts[parts.size() - 2], parts.back(), moved(std::to_string(k).c_str(), "0", "0"));
    }
    if (withModel) model(parts.back(), "x0CatCgr", "leaf.cgr", {"0", "0", "0", "1", "1", "1"});
    return parts;
  }

  std::string vault() const { return dir_ + "/hosts/ux/data/dmu/"; }

  // Former files of the export of `root`, which a refusal must leave as they are, and no
  // temporary file beside them.
  void formerFiles(const std::string& root = "R") {
    std::ofstream(vault() + root + "_A.dmu") << "former lines\n";
    std::ofstream(vault() + root + "_A.rpt") << "former protocol\n";
  }
  void expectFormerFiles(const std::string& what, const std::string& root = "R") {
    EXPECT_EQ(plttest::slurp(vault() + root + "_A.dmu"), "former lines\n") << what;
    EXPECT_EQ(plttest::slurp(vault() + root + "_A.rpt"), "former protocol\n") << what;
    for (const std::string& f : files()) EXPECT_NE(f[0], '.') << what << ": " << f;
  }
  bool shown(const std::string& id, const std::string& insert) const {
    const auto texts = shownTexts();
    return !texts.empty() && texts.back().id == id && texts.back().inserts.find(insert) != std::string::npos;
  }
};

// With a budget of 100: 4 x 4 below one model gives 64 lines and is written; 3 levels of 5
// give 125 and are refused; 7 levels of 3 without a model would walk 3,279 occurrences to
// find no line; a model at the root above 1,110 occurrences of parts without one (past the
// walk's 800) is refused for the walk's sake.
TEST_F(DmuBudget, AStructurePastTheBudgetIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    int levels, uses;
    bool bottomModel, rootModel;
    const char *id, *insert;
  } cases[] = {
      {"64 model occurrences", 3, 4, true, false, nullptr, nullptr},
      {"125 model occurrences", 3, 5, true, false, "32Neighbour036", "NUM=125"},
      {"no model below 3,279 occurrences", 7, 3, false, false, "32Neighbour035", ""},
      {"1,110 occurrences without a model", 3, 10, false, true, "32Neighbour037", "NUM=1110\nLIMIT=800"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string root = "R" + std::to_string(++n);
    const Strings parts = chain(root, c.levels, c.uses, c.bottomModel);
    if (c.rootModel) model(parts[0], "x0CatCgr", "root.cgr", {"0", "0", "0", "1", "1", "1"});
    formerFiles(root);
    const auto e = exportOf(root, "A");
    EXPECT_EQ(e.st, 0) << c.what;
    if (!c.id) {
      EXPECT_EQ(e.mfail, 0) << c.what << (shownTexts().empty() ? "" : shownTexts().back().id + shownTexts().back().inserts);
      EXPECT_EQ(lines(root + "_A.dmu").size(), 64u) << c.what;
      continue;
    }
    EXPECT_EQ(e.mfail, 1001) << c.what;
    EXPECT_TRUE(shown(c.id, c.insert)) << c.what << ": " << (shownTexts().empty() ? "" : shownTexts().back().id);
    expectFormerFiles(c.what, root);
  }
}

// Each limit at it and one past it, with a budget of 100 model occurrences (800 of parts
// without a model): what is at its limit is written whole, what is one past is refused
// with its reason and leaves the former files.
TEST_F(DmuBudget, EachLimitAtItAndOnePastIt) {
  // An OBID of `n` characters, told from the others by its tag.
  const auto obid = [](const std::string& tag, size_t n) { return tag + std::string(n - tag.size(), '0'); };
  const std::string placement(12 * 25 + 11, 'x');  // 12 numbers of 23 characters, braced and parted by blanks
  // A box whose last-but-two value, 1 read, makes the box `n` characters long.
  const auto box = [](size_t n) {
    const std::string rest = "{0} {0} {0} {} {1} {1}";
    return std::vector<std::string>{"0", "0", "0", std::string(n - rest.size() - 1, '0') + "1", "1", "1"};
  };
  const auto boxModel = [&](const std::string& p, const std::string& m, const std::vector<std::string>& b) {
    model(p, "x0CatCgr", "m", {b[0].c_str(), b[1].c_str(), b[2].c_str(), b[3].c_str(), b[4].c_str(), b[5].c_str()}, {},
          m);
  };
  const auto useWith = [&](const std::string& parent, const std::string& child, const std::string& rel) {
    Attrs a = cells(moved("1", "0", "0"));
    a.push_back({"OBID", rel});
    relate("AssmStrc", parent, masters_.at(child), a);
  };
  // The root uses A `a` times, A uses B `b` times; a model at B or at the root.
  const auto square = [&](const std::string& root, int a, int b, bool modelAtB, bool modelAtRoot) {
    const std::string r = part(root), pa = part(root + "A"), pb = part(root + "B");
    for (int k = 0; k < a; ++k) use(r, pa, moved(std::to_string(k).c_str(), "0", "0"));
    for (int k = 0; k < b; ++k) use(pa, pb, moved(std::to_string(k).c_str(), "0", "0"));
    if (modelAtB) model(pb, "x0CatCgr", "b.cgr", {"0", "0", "0", "1", "1", "1"});
    if (modelAtRoot) model(r, "x0CatCgr", "r.cgr", {"0", "0", "0", "1", "1", "1"});
  };
  // The root alone with one model whose line, its record number 0, is `n` characters long.
  const auto line = [&](const std::string& root, size_t n) {
    const std::string r = part(root), m = obid("M" + root, 12);
    const size_t fixed = std::string("{0};x0CatCgr " + m + ";" + r + ";" + m + ";" + placement + ";;" + r + ";").size();
    boxModel(r, m, box(n - fixed));
  };
  // The root and the part it uses, with OBIDs of `a` and `b` characters: the used part's
  // way is a + 1 + b characters long.
  const auto partWay = [&](const std::string& root, size_t a, size_t b) {
    const std::string r = part(root, "A", obid("R" + root, a)), c = part(root + "C", "A", obid("C" + root, b));
    useWith(r, c, obid("U" + root, 12));
    model(c, "x0CatCgr", "c.cgr", {"0", "0", "0", "1", "1", "1"});
  };
  // Two levels through relations with OBIDs of `a` and `b` characters: a + 1 + b.
  const auto relationWay = [&](const std::string& root, size_t a, size_t b) {
    const std::string r = part(root), pa = part(root + "A"), pb = part(root + "B");
    useWith(r, pa, obid("S" + root, a));
    useWith(pa, pb, obid("T" + root, b));
    model(pb, "x0CatCgr", "b.cgr", {"0", "0", "0", "1", "1", "1"});
  };
  struct Case {
    const char* what;
    std::function<void(const std::string&)> build;
    size_t lines;  // written: this many lines
    const char *id, *insert;
  } cases[] = {
      {"100 model occurrences", [&](const std::string& r) { square(r, 10, 10, true, false); }, 100, nullptr, nullptr},
      {"101 model occurrences", [&](const std::string& r) { square(r, 10, 10, true, true); }, 0, "32Neighbour036",
       "NUM=101\nLIMIT=100"},
      {"800 occurrences without a model", [&](const std::string& r) { square(r, 8, 99, false, true); }, 1, nullptr,
       nullptr},
      {"801 occurrences without a model", [&](const std::string& r) { square(r, 9, 88, false, true); }, 0,
       "32Neighbour037", "NUM=801\nLIMIT=800"},
      {"a line of 1999 characters", [&](const std::string& r) { line(r, 1999); }, 1, nullptr, nullptr},
      {"a line of 2000 characters", [&](const std::string& r) { line(r, 2000); }, 0, "32Neighbour039", "LIMIT=1999"},
      {"a part way of 999 characters", [&](const std::string& r) { partWay(r, 499, 499); }, 1, nullptr, nullptr},
      {"a part way of 1000 characters", [&](const std::string& r) { partWay(r, 500, 499); }, 0, "32Neighbour038",
       "LIMIT=999"},
      {"a relation way of 999 characters", [&](const std::string& r) { relationWay(r, 499, 499); }, 1, nullptr,
       nullptr},
      {"a relation way of 1000 characters", [&](const std::string& r) { relationWay(r, 499, 500); }, 0,
       "32Neighbour038", "LIMIT=999"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = "E" + std::to_string(++n);
    c.build(root);
    formerFiles(root);
    const auto e = exportOf(root, "A");
    EXPECT_EQ(e.st, 0);
    if (!c.id) {
      EXPECT_EQ(e.mfail, 0) << (shownTexts().empty() ? "" : shownTexts().back().id + shownTexts().back().inserts);
      const Strings written = lines(root + "_A.dmu");
      EXPECT_EQ(written.size(), c.lines);
      size_t longest = 0;
      for (const std::string& l : written) longest = std::max(longest, l.size());
      if (std::strstr(c.what, "line of")) {
        EXPECT_EQ(longest, 1999u);
      }
      continue;
    }
    EXPECT_EQ(e.mfail, 1001);
    EXPECT_TRUE(shown(c.id, c.insert)) << (shownTexts().empty() ? "" : shownTexts().back().id + shownTexts().back().inserts);
    expectFormerFiles(c.what, root);
  }
}

// A budget set past what the readers' bound allows (1 GiB of lines of 1999 characters and
// CR LF) is cut to it: the most model occurrences are 536,602, and the walk's eight times as many.
class DmuPastTheCut : public DmuBudget {
 protected:
  DmuPastTheCut() { config_ = "VYD_DMU_VAULT_LOC=v1\nVYD_DMU_MAX_OCCURRENCES=1000000000\n"; }
};

TEST_F(DmuPastTheCut, TheBudgetIsCutToWhatTheReadersTake) {
  EXPECT_EQ(x7bound::dmuOccurrenceBudget(), 536602);
  EXPECT_LE(x7bound::dmuReadBound(), x7bound::kCeiling);
  // 10 levels of 5 below a model: 9,765,625 lines; without one, as many visits.
  chain("M", 10, 5, true);
  formerFiles("M");
  auto e = exportOf("M", "A");
  EXPECT_EQ(e.mfail, 1001);
  EXPECT_TRUE(shown("32Neighbour036", "NUM=9765625\nLIMIT=536602"));
  expectFormerFiles("past the cut", "M");
  const Strings parts = chain("W", 10, 5, false);
  model(parts[0], "x0CatCgr", "root.cgr", {"0", "0", "0", "1", "1", "1"});
  formerFiles("W");
  e = exportOf("W", "A");
  EXPECT_EQ(e.mfail, 1001);
  EXPECT_TRUE(shown("32Neighbour037", "LIMIT=4292816"));
  expectFormerFiles("the walk past the cut", "W");
}

// Lines of 1,998 and 1,999 characters written for a WINDOWS host end in CR LF: 100 of
// them, the budget, pass 100 times 2,000 bytes, and the DMU readers read them back whole.
class DmuWindowsLines : public DmuBudget {
 protected:
  DmuWindowsLines() { config_ = "VYD_DMU_VAULT_LOC=vw\nVYD_DMU_MAX_OCCURRENCES=100\n"; }
};

TEST_F(DmuWindowsLines, AFullBudgetOfTheLongestLinesIsReadBack) {
  const std::string r = part("R");
  const std::string placement(12 * 25 + 11, 'x');
  for (int k = 0; k < 100; ++k) {
    const std::string m = "M" + std::string(9, '0') + (k < 10 ? "0" : "") + std::to_string(k);
    // Records 10 to 99 take 1,999 characters, 0 to 9 one fewer.
    const size_t fixed =
        std::string("{10};x0CatCgr " + m + ";" + r + ";" + m + ";" + placement + ";;" + r + ";").size();
    const std::string x = std::string(1999 - fixed - std::string("{0} {0} {0} {} {1} {1}").size() - 1, '0') + "1";
    model(r, "x0CatCgr", "m", {"0", "0", "0", x.c_str(), "1", "1"}, {}, m);
  }
  const auto e = exportTo("R", "A", "D:\\dmu\\R_A.dmu", "D:\\dmu\\R_A.rpt", "win", dmu::osUser());
  ASSERT_EQ(e.mfail, 0) << (shownTexts().empty() ? "" : shownTexts().back().id + shownTexts().back().inserts);
  const std::string text = plttest::slurp(dir_ + "/hosts/win/D/dmu/R_A.dmu");
  EXPECT_EQ(text.size(), 10 * 2000 + 90 * 2001u);
  EXPECT_EQ(text.find("\r\n") + 2, 2000u);
  SetOfStrings read = nullptr;
  ftStatus_t ftstat = -1;
  integer mfail = -1;
  ASSERT_EQ(x7bound::readStringSetWithin("win", PLT_TRUSTED_USER, "D:\\dmu\\R_A.dmu", x7bound::dmuReadBound(), &read,
                                         &ftstat, &mfail),
            0);
  EXPECT_EQ(ftstat, 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(low_set_size(read), 100);
  low_set_destroy(&read);
}

// A chain deep enough that its ways pass 999 characters is refused at once, with a model
// at the bottom or none; nothing of it is written.
TEST_F(DmuBudget, WaysPastTheirLimitAreRefused) {
  const Strings parts = chain("Q", 1, 1, false);
  // OBIDs grow no shorter as they are given out: this many levels pass 999 characters.
  const int levels = static_cast<int>((999 - parts[0].size()) / (1 + parts[1].size())) + 1;
  chain("R", levels, 1, true);
  formerFiles();
  const auto e = exportOf("R", "A");
  EXPECT_EQ(e.mfail, 1001);
  EXPECT_TRUE(shown("32Neighbour038", "LIMIT=999"));
  expectFormerFiles("a way past 999 characters");
}

// A model whose box makes its line longer than 1999 characters, met after more than a
// batch of lines has gone into the temporary file: the file is removed again, and the
// protocol keeps only what the sender gave it.
class DmuLimits : public DmuBudget {
 protected:
  DmuLimits() { config_ = "VYD_DMU_VAULT_LOC=v1\n"; }
};

TEST_F(DmuLimits, ALinePastItsLimitRemovesWhatWasBegun) {
  const std::string root = part("R"), sub = part("S"), last = part("T");
  for (int k = 0; k < 60; ++k)
    model(sub, "x0CatCgr", "m" + std::to_string(k) + ".cgr", {"-1.25", "-2.5", "0", "1.25", "2.5", "4.125"});
  // A box value the readers take as 1, in 1,901 characters.
  const std::string one = std::string(1900, '0') + "1";
  model(last, "x0CatCgr", "long.cgr", {"0", "0", "0", one.c_str(), "1", "1"});
  for (int k = 0; k < 61; ++k) use(root, sub, moved(std::to_string(k).c_str(), "0", "0"));
  use(root, last, moved("0", "0", "0"));
  formerFiles();
  const auto e = exportOf("R", "A");
  EXPECT_EQ(e.mfail, 1001);
  EXPECT_TRUE(shown("32Neighbour039", "LIMIT=1999"));
  EXPECT_EQ(e.protocol, Strings{"Start DMU-Export"});
  expectFormerFiles("a line past 1999 characters");
}

// The protocol goes back in the answer: one that would pass 32 MiB, with the sender's
// entries or with the walk's, refuses the export.
TEST_F(DmuBudget, AProtocolPastItsLimitRefusesTheExport) {
  const std::string root = part("R");
  for (int k = 0; k < 20; ++k) model(root, "x0CatCgr", "m" + std::to_string(k) + ".cgr", {"0", "0", "0", "1", "1", "1"});
  for (const size_t opening : {size_t{32} << 20, (size_t{32} << 20) - 1000}) {
    formerFiles();
    SetOfStrings protSet = low_set_create_str(4);
    low_set_add_str(protSet, std::string(opening, 'p').c_str());
    integer mfail = 0;
    const std::string stem = "/data/dmu/R_A";
    EXPECT_EQ(_x3CreateDmuData("x0WkBnch", 0, "x0WkBnch", "R", "A", (stem + ".dmu").c_str(), (stem + ".rpt").c_str(),
                               "ux", dmu::osUser().c_str(), protSet, &mfail),
              0);
    EXPECT_EQ(mfail, 1001) << opening;
    EXPECT_EQ(low_set_size(protSet), 1) << opening;
    low_set_destroy(&protSet);
    EXPECT_TRUE(shown("32Neighbour041", "LIMIT=32")) << opening;
    expectFormerFiles("a protocol past 32 MiB");
  }
}

// 60 models used 60 times: 3,661 lines of about 400 bytes, more than one batch, written to
// the vault of a UNIX and of a WINDOWS host, converted and not.
struct Mode {
  const char *what, *vault, *sub, *noConvert, *lineEnd;
};

class DmuBatches : public dmu::DmuTest, public ::testing::WithParamInterface<Mode> {
 protected:
  DmuBatches() {
    config_ = std::string("VYD_DMU_VAULT_LOC=") + GetParam().vault + "\nVYD_FT_NOCONVERT=" + GetParam().noConvert + "\n";
  }
};

TEST_P(DmuBatches, TheLinesGoOutInBatchesByteForByteAsOneWrite) {
  const Mode& m = GetParam();
  const std::string root = part("R"), sub = part("S");
  model(root, "x0CatCgr", "root.cgr", {"0", "0", "0", "1", "1", "1"});
  for (int k = 0; k < 60; ++k)
    model(sub, "x0CatCgr", "model" + std::to_string(k) + ".cgr", {"-1.25", "-2.5", "0", "1.25", "2.5", "4.125"});
  for (int k = 0; k < 61; ++k) use(root, sub, moved(std::to_string(k).c_str(), "0.5", "0"));
  const bool win = std::string(m.vault) == "vw";
  const auto e = win ? exportTo("R", "A", "D:\\dmu\\R_A.dmu", "D:\\dmu\\R_A.rpt", "win", dmu::osUser())
                     : exportOf("R", "A");
  ASSERT_EQ(e.mfail, 0) << m.what;
  const std::string file = dir_ + m.sub + "/R_A.dmu", text = plttest::slurp(file);
  ASSERT_GT(text.size(), size_t{1} << 20) << m.what;
  // Every line in its place, numbered from 0, each ended as the whole writer ends it and
  // holding no CR or LF of its own (a CR LF where LF alone is asked leaves a CR behind).
  size_t at = 0;
  int record = 0;
  for (; at < text.size(); ++record) {
    const std::string head = "{" + std::to_string(record) + "};";
    ASSERT_EQ(text.compare(at, head.size(), head), 0) << m.what << " at line " << record;
    const size_t end = text.find(m.lineEnd, at);
    ASSERT_NE(end, std::string::npos) << m.what;
    const std::string line = text.substr(at, end - at);
    ASSERT_EQ(line.find('\n'), std::string::npos) << m.what << " at line " << record;
    ASSERT_EQ(line.find('\r'), std::string::npos) << m.what << " at line " << record;
    at = end + std::strlen(m.lineEnd);
  }
  EXPECT_EQ(record, 1 + 61 * 60) << m.what;
  EXPECT_EQ(files(m.sub), (Strings{"R_A.dmu", "R_A.rpt"})) << m.what;
}

INSTANTIATE_TEST_SUITE_P(Hosts, DmuBatches,
                         ::testing::Values(Mode{"unix", "v1", "/hosts/ux/data/dmu", "OFF", "\n"},
                                           Mode{"unix, no conversion", "v1", "/hosts/ux/data/dmu", "ON", "\n"},
                                           Mode{"windows", "vw", "/hosts/win/D/dmu", "OFF", "\r\n"},
                                           Mode{"windows, no conversion", "vw", "/hosts/win/D/dmu", "ON", "\n"}),
                         [](const ::testing::TestParamInfo<Mode>& i) {
                           std::string name;
                           for (const char* c = i.param.what; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace

namespace {

// A DMU location the export cannot write into, as the batch program names its files: each
// says the file and why (in its text, where `text` is given), and nothing is left behind.
struct Unwritable {
  const char *what, *fullPath, *sep, *id, *insert;
  size_t numberLength;
  const char* text = "";
};

class DmuUnwritable : public dmu::DmuTest, public ::testing::WithParamInterface<Unwritable> {
 protected:
  DmuUnwritable() {
    config_ = "VYD_DMU_VAULT_LOC=vx\n";
    if (*GetParam().sep) config_ += std::string("VYD_DMU_FILENAME_SEP=") + GetParam().sep + "\n";
  }
  void SetUp() override {
    dmu::DmuTest::SetUp();
    store("VaultDir", {{"OwnerDirName", "vx"}, {"OwnerName", "vault"}, {"HostName", "ux"},
                       {"FullPath", GetParam().fullPath}, {"UsrName", dmu::osUser()}});
  }
};

TEST_P(DmuUnwritable, TheFileAndWhyItCannotBeWrittenAreShown) {
  const Unwritable& u = GetParam();
  const std::string number = u.numberLength ? std::string(u.numberLength, '4') : "4711";
  const std::string full = u.fullPath, sep = *u.sep ? u.sep : "_";
  const std::string stem = full + (full.rfind('/', 0) == 0 ? "/" : "\\") + number + sep + "B";
  for (const bool withPart : {false, true}) {
    if (withPart) model(part(number, "B"), "x0CatCgr", "m.cgr", {"0", "0", "0", "1", "1", "1"});
    const auto e = exportTo(number, "B", stem + ".dmu", stem + ".rpt", "ux", dmu::osUser());
    EXPECT_EQ(e.st, 0) << u.what;
    EXPECT_EQ(e.mfail, 1001) << u.what;
    ASSERT_FALSE(shownTexts().empty()) << u.what;
    EXPECT_EQ(shownTexts().back().id, u.id) << u.what << " " << withPart;
    const std::string inserts = shownTexts().back().inserts;
    EXPECT_NE(inserts.find("FILE=" + stem), std::string::npos) << u.what << inserts;
    EXPECT_NE(inserts.find(u.insert), std::string::npos) << u.what << inserts;
    EXPECT_NE(shownTexts().back().text.find(u.text), std::string::npos) << u.what << ": " << shownTexts().back().text;
    EXPECT_TRUE(files().empty()) << u.what;
    EXPECT_TRUE(files("/hosts/ux").size() == 1 && files("/hosts/ux")[0] == "data") << u.what << ": nothing beside";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Locations, DmuUnwritable,
    ::testing::Values(Unwritable{"a missing location", "/data/none", "", "32Neighbour043", "/hosts/ux/data/none", 0},
                      Unwritable{"a relative location", "dmu", "", "32Neighbour042", "DIR=dmu", 0},
                      Unwritable{"a part number of 256 bytes", "/data/dmu", "", "32Neighbour046", "LIMIT=255", 256},
                      Unwritable{"a separator with /", "/data/dmu", "/", "32Neighbour058", "SEP=/", 0,
                                 "the separator / of DMU file names (VYD_DMU_FILENAME_SEP"}),
    [](const ::testing::TestParamInfo<Unwritable>& i) {
      std::string name;
      for (const char* c = i.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// A "\" in the separator: on a WINDOWS host it would be a directory of the vault
// location's path, so the export is refused with the separator's text and nothing is left;
// on a UNIX host it is a plain character of the files' names, which are written.
struct BackslashSeparator {
  const char *what, *loc, *host, *dir, *sub;
  integer mfail;
};

class DmuBackslashSeparator : public dmu::DmuTest, public ::testing::WithParamInterface<BackslashSeparator> {
 protected:
  DmuBackslashSeparator() { config_ = std::string("VYD_DMU_VAULT_LOC=") + GetParam().loc + "\nVYD_DMU_FILENAME_SEP=\\\n"; }
};

TEST_P(DmuBackslashSeparator, IsRefusedOnAWindowsHostAndANameCharacterOnAUnixHost) {
  const BackslashSeparator& b = GetParam();
  model(part("4711", "B"), "x0CatCgr", "m.cgr", {"0", "0", "0", "1", "1", "1"});
  const std::string stem = std::string(b.dir) + "4711\\B";
  const auto e = exportTo("4711", "B", stem + ".dmu", stem + ".rpt", b.host, dmu::osUser());
  EXPECT_EQ(e.st, 0);
  EXPECT_EQ(e.mfail, b.mfail);
  if (b.mfail) {
    ASSERT_FALSE(shownTexts().empty());
    EXPECT_EQ(shownTexts().back().id, "32Neighbour058");
    EXPECT_NE(shownTexts().back().inserts.find("SEP=\\"), std::string::npos) << shownTexts().back().inserts;
    EXPECT_TRUE(files(b.sub).empty());
  } else {
    EXPECT_EQ(files(b.sub), (dmu::Strings{"4711\\B.dmu", "4711\\B.rpt"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, DmuBackslashSeparator,
    ::testing::Values(BackslashSeparator{"windows", "vw", "win", "D:\\dmu\\", "/hosts/win/D/dmu", 1001},
                      BackslashSeparator{"unix", "v1", "ux", "/data/dmu/", "/hosts/ux/data/dmu", 0}),
    [](const ::testing::TestParamInfo<BackslashSeparator>& i) { return std::string(i.param.what); });

}  // namespace
