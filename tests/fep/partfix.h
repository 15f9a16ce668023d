// Fixture of the part item tests: a fresh home with the generic layer's real table, test
// classes below the shipped part classes, stored parts, masters, revisions and structure,
// a test table only for test classes, and site rows for a built message that a test needs
// to answer otherwise.
#ifndef TESTS_FEP_PARTFIX_H
#define TESTS_FEP_PARTFIX_H

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/plthome.h"

namespace parttest {

using Entry = std::function<PLTstatus(void** args)>;
using Attrs = std::vector<std::pair<const char*, std::string>>;

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

std::string text(ObjectPtr o, const char* a);
std::vector<std::string> obids(SetOfObjects set);

class PartTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override;
  void TearDown() override;
  virtual std::string extraSchema() const { return ""; }
  // A home with the generic layer's schema files alone (genericschema.h), for a test of
  // what the generic layer makes where the product's schema would decide otherwise.
  virtual bool genericLayerAlone() const { return false; }
  virtual std::string extraConfig() const { return getenv("PART_TRACE") ? "PLENT_SERVER_DEBUG=ON\n" : ""; }

  // A stored object of the class with the attributes; its OBID.
  std::string store(const char* cls, const Attrs& attrs = {});
  // A stored relation Left -> Right.
  std::string relate(const char* cls, const std::string& left, const std::string& right, Attrs attrs = {});
  // A part revision with its master; the revision's OBID.
  std::string part(const std::string& number, const char* rev = "A", const char* cls = "Part");
  std::string masterOf(const std::string& revision) { return masters_[revision]; }
  // A structure relation from the assembly revision to the child's master.
  std::string use(const std::string& assembly, const std::string& child, Attrs attrs = {});
  // A handle of the stored object owned by the fixture.
  ObjectPtr load(const std::string& obid);
  ObjectPtr keep(ObjectPtr o) {
    owned_.push_back(o);
    return o;
  }
  // An object in memory owned by the fixture.
  ObjectPtr make(const char* cls, const Attrs& attrs = {});
  // The workbench object of the class, stored under its class name as the workbench does.
  ObjectPtr workbench(const char* cls = "g0GenWB");
  // The shown tree and the texts of the session.
  std::string tree();
  std::vector<std::string> shownIds() const;
  std::vector<std::string> inserts(const char* id) const;
  // The session's window events ("open", "deactivate", "activate", "close", ...).
  static std::vector<std::string> windowEvents();

  // A test class's own rows (never a built message's), and site rows: a test's answer in
  // place of a built message's default where it needs one that no default gives.
  std::map<std::string, Entry>& overrides();
  std::map<std::string, Entry>& site();
  std::vector<std::string>& calls();  // keys of the test table that ran, "key OBID"
  // The part number of each item made (as its post hook saw it), by the item's OBID, and
  // the shown tree with each item named so.
  std::map<std::string, std::string>& itemNames();
  std::string namedTree();

  std::vector<ObjectPtr> owned_;
  std::map<std::string, std::string> masters_;
};

}  // namespace parttest

#endif
