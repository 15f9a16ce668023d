// Fixture of the DMU export tests: a fresh home with the product's and the generic layer's
// tables, a UNIX host "ux" and a WINDOWS host "win", the vault directory "v1" of the DMU
// files on "ux" (/data/dmu, the process's own account), and a stored structure made of
// part revisions with masters, assembly relations with their trafo cells, one document
// per part and its models with their boxes.
#ifndef TESTS_VYD_DMU_FIXTURE_H
#define TESTS_VYD_DMU_FIXTURE_H

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "support/ownuser.h"
#include "support/testfiles.h"

namespace dmu {

using Strings = std::vector<std::string>;
using Attrs = std::vector<std::pair<const char*, std::string>>;

// The process's own account, as the platform names it (its number where the table has none).
inline std::string osUser() { return plttest::ownUser(); }

class DmuTest : public exits::ExitsTest {
 protected:
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    for (const char* d : {"/hosts/ux/data/dmu", "/hosts/win/D/dmu"}) std::filesystem::create_directories(dir_ + d);
    addConfig(config_ + "\n[host ux]\nPLT_HOST_ROOT=" + dir_ + "/hosts/ux\nPLT_HOST_OSTYPE=UNIX\n[host win]\nPLT_HOST_ROOT=" +
              dir_ + "/hosts/win\nPLT_HOST_OSTYPE=WINDOWS\n");
    if (!schema_.empty()) addSchema(schema_);
    openHome();
    registerLookup(getMethodPtr);
    loadMethodLibrary("libsfep.so");
    store("VaultDir", {{"OwnerDirName", "v1"}, {"OwnerName", "vault"}, {"HostName", "ux"}, {"FullPath", "/data/dmu"},
                       {"UsrName", osUser()}});
    store("VaultDir", {{"OwnerDirName", "vw"}, {"OwnerName", "vaultw"}, {"HostName", "win"}, {"FullPath", "D:\\dmu"},
                       {"UsrName", osUser()}});
    setPref("x0Prefs", {{"x1CatV5Support", "+"}, {"x1CTV5DrwSupport", "+"}});
  }

  // A stored object of the class with the attributes; its OBID.
  std::string store(const char* cls, const Attrs& attrs = {}) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0) << cls;
    for (const auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v.c_str()), 0) << a;
    EXPECT_EQ(dbStoreObject(o), 0) << cls;
    const std::string id = text(o, "OBID");
    objDispose(o);
    return id;
  }
  std::string relate(const char* cls, const std::string& left, const std::string& right, Attrs attrs = {}) {
    attrs.push_back({"Left", left});
    attrs.push_back({"Right", right});
    return store(cls, attrs);
  }
  // A part revision with its master and its one document; the revision's OBID (`obid`
  // when given, else the store's).
  std::string part(const std::string& number, const char* rev = "A", const std::string& obid = "") {
    Attrs attrs{{"PartNumber", number}, {"Revision", rev}, {"Sequence", "1"}};
    if (!obid.empty()) attrs.push_back({"OBID", obid});
    const std::string id = store("Part", attrs);
    const std::string master = store("PartMstr", {{"PartNumber", number}});
    relate("ItmRvPsm", id, master);
    masters_[id] = master;
    docs_[id] = store("ProdBI", {{"DocumentName", number}, {"Revision", "A"}});
    relate("PartDoc", id, docs_[id]);
    return id;
  }
  // The trafo cells of a 4x4 trafo in row order ("TMatrix11" ... "TMatrix44").
  static Attrs cells(const Strings& values) {
    static const char* const kCells[] = {"TMatrix11", "TMatrix12", "TMatrix13", "TMatrix14", "TMatrix21", "TMatrix22",
                                         "TMatrix23", "TMatrix24", "TMatrix31", "TMatrix32", "TMatrix33", "TMatrix34",
                                         "TMatrix41", "TMatrix42", "TMatrix43", "TMatrix44"};
    Attrs a;
    for (size_t i = 0; i < values.size() && i < 16; ++i) a.push_back({kCells[i], values[i]});
    return a;
  }
  // A translation trafo (row-vector form: the translation in row 4).
  static Strings moved(const char* x, const char* y, const char* z) {
    return {"1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1", "0", x, y, z, "1"};
  }
  // An assembly relation from the assembly revision to the child's master.
  std::string use(const std::string& assembly, const std::string& child, const Strings& trafo,
                  const char* unit = nullptr, const char* cls = "AssmStrc") {
    Attrs a = cells(trafo);
    if (unit) a.push_back({"g0TUnit", unit});
    return relate(cls, assembly, masters_.at(child), a);
  }
  // A model of the part's document, its box as given (min x, y, z, max x, y, z; a null
  // value left unset) and its position's trafo cells (none: no position trafo).
  std::string model(const std::string& partId, const char* cls, const std::string& name,
                    const std::vector<const char*>& box, const Strings& position = {}, const std::string& obid = "") {
    static const char* const kBox[] = {"x0CatiaBndBoxMinX", "x0CatiaBndBoxMinY", "x0CatiaBndBoxMinZ",
                                       "x0CatiaBndBoxMaxX", "x0CatiaBndBoxMaxY", "x0CatiaBndBoxMaxZ"};
    Attrs a{{"DisplayedName", name}, {"RelativePath", name}};
    if (!obid.empty()) a.push_back({"OBID", obid});
    for (size_t i = 0; i < box.size() && i < 6; ++i)
      if (box[i]) a.push_back({kBox[i], box[i]});
    const std::string id = store(cls, a);
    relate("Attach", docs_.at(partId), id, cells(position));
    return id;
  }

  // The export as the item or the batch sends it, into the vault directory "v1".
  struct Export {
    PLTstatus st = -1;
    integer mfail = -1;
    Strings protocol;
  };
  Export exportOf(const std::string& number, const std::string& rev, const std::string& base = "",
                  const std::string& dir = "/data/dmu", const std::string& host = "ux",
                  const std::string& user = osUser()) {
    const std::string stem = dir + "/" + (base.empty() ? number + "_" + rev : base);
    return exportTo(number, rev, stem + ".dmu", stem + ".rpt", host, user);
  }
  Export exportTo(const std::string& number, const std::string& rev, const std::string& file,
                  const std::string& prot, const std::string& host, const std::string& user) {
    Export e;
    SetOfStrings protSet = low_set_create_str(4);
    low_set_add_str(protSet, "Start DMU-Export");
    e.st = _x3CreateDmuData("x0WkBnch", 0, "x0WkBnch", number.c_str(), rev.c_str(), file.c_str(), prot.c_str(),
                            host.c_str(), user.c_str(), protSet, &e.mfail);
    for (int i = 0; i < low_set_size(protSet); ++i) e.protocol.push_back(stamped(low_set_get_str(protSet, i)));
    low_set_destroy(&protSet);
    return e;
  }
  // A protocol line without its time stamp: "*" in its place unless it is the first line
  // (the sender's, unstamped here).
  static std::string stamped(const std::string& line) {
    static const std::regex stamp(R"(^\d{4}/\d\d/\d\d-\d\d:\d\d:\d\d:\d{3} )");
    return std::regex_replace(line, stamp, "* ");
  }
  // The names in the vault directory of "ux", and the lines of one of its files.
  Strings files(const char* sub = "/hosts/ux/data/dmu") const {
    Strings out;
    for (const auto& e : std::filesystem::directory_iterator(dir_ + sub)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  Strings lines(const std::string& name, const char* sub = "/hosts/ux/data/dmu") const {
    Strings out;
    std::istringstream in(plttest::slurp(dir_ + sub + "/" + name));
    for (std::string l; std::getline(in, l);) out.push_back(name.size() > 4 && name.substr(name.size() - 4) == ".rpt" ? stamped(l) : l);
    return out;
  }

  std::map<std::string, std::string> masters_, docs_;
};

}  // namespace dmu

#endif
