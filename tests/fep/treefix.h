// Fixture of the workbench-tree tests: a fresh home with the generic layer's table, and a
// small test method table that stands in for the workbench control (variables, named
// objects, the context object, identifiers, object creation and deletion) and for the
// part's tree builders and hooks, each of which a test may replace.
#ifndef TESTS_FEP_TREEFIX_H
#define TESTS_FEP_TREEFIX_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "plt/plt.h"
#include "support/plthome.h"

namespace treetest {

using Entry = std::function<PLTstatus(void** args)>;

// What the stand-in workbench control keeps between messages (copies, like the home store).
struct Store {
  std::map<std::string, std::string> vars;    // "object.attribute" -> value
  std::map<std::string, ObjectPtr> objects;   // named workbench objects
  ObjectPtr ctx = nullptr;                    // the context object
  int ctxStores = 0, ctxRestores = 0;
  std::vector<std::string> deleted;           // OBIDs handed to g3DeleteMultipleObjs
  std::vector<std::string> calls;             // hooks and builders, "class:message OBID"
  std::map<std::string, Entry> overrides;     // key -> a test's own implementation
  bool realControl = false;                   // the library's workbench control answers
  void clear();
};
Store& store();

// The window events recorded for the session ("deactivate", "activate", ...).
std::vector<std::string> windowEvents();

// The text of an attribute, empty when unset or without an object.
std::string text(ObjectPtr o, const char* a);

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

class TreeTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override;
  void TearDown() override;
  // Extra schema lines of the test, before the home opens.
  virtual std::string extraSchema() const { return ""; }
  virtual std::string extraConfig() const { return ""; }
  // The empty hooks of items and representations answer through recorders that note
  // each call.
  void recordHooks();

  // Objects of the tree in memory, with the OBID given.
  ObjectPtr item(const std::string& obid, const std::string& cls = "g0GenItm");
  // A display relation parent -> child as the context object records it (of the class
  // given: a reference display relation when it is the workbench's reference class).
  void link(ObjectPtr parent, ObjectPtr child, const std::string& relObid, const std::string& harvo = "",
            const std::string& cls = "g2GnItDp");
  // The OBIDs of the recorded display relations, "Left>Right" each, in set order.
  std::vector<std::string> recorded();
  std::string var(const std::string& obj, const std::string& attr) { return store().vars[obj + "." + attr]; }
  void setVar(const std::string& obj, const std::string& attr, const std::string& v) {
    store().vars[obj + "." + attr] = v;
  }
  // A named object as stored (the store's own; not to be disposed of).
  ObjectPtr named(const std::string& name) { return store().objects[name]; }
  void putNamed(const std::string& name, ObjectPtr obj);
  // The workbench object "WB" of the class given, stored under the name g0GenWB.
  ObjectPtr workbench(const std::string& cls = "g0GenWB");
  // The workbench lock free and transfers to CATIA accepted.
  void freeLock();
  // Ties the item to the part of the OBID given through its part relation (OBID relObid).
  void tieToPart(ObjectPtr it, const std::string& partObid, const std::string& relObid = "PR");
  // The OBIDs of the models behind the representations in the holder's g0ModRepObjSet,
  // empty for a representation without a model.
  static std::vector<std::string> modelsHeld(ObjectPtr holder);
  std::string tree();
  std::string children(const std::string& parent);
  std::vector<std::string> shownIds();
  static std::vector<std::string> obids(SetOfObjects set);
  static std::string obid(ObjectPtr obj);

  std::vector<ObjectPtr> owned_;
};

}  // namespace treetest

#endif
