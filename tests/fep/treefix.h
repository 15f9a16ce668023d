// Fixture of the workbench-tree tests: a fresh home with the generic layer's table, whose
// workbench messages (variables, named objects, the context object, identifiers,
// deletion) and the platform's preferences keep the state a test sets and reads; a small
// test method table for messages of the test's own classes; and site rows, for a test
// that needs another answer of a built message than its default (a refusal, a failure)
// or that follows the calls of a built hook.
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

// Rows a test sets; routing remembers what lookups answered, so every change of the rows
// is told to it (nothing changes them but these members).
class Overrides : private std::map<std::string, Entry> {
 public:
  using Map = std::map<std::string, Entry>;
  Entry& operator[](const std::string& key) {
    msgLookupsChanged();
    return Map::operator[](key);
  }
  size_t erase(const std::string& key) {
    msgLookupsChanged();
    return Map::erase(key);
  }
  void clear() {
    msgLookupsChanged();
    Map::clear();
  }
  using Map::count;
  const Map& rows() const { return *this; }
};

// What the test's rows keep and record.
struct Store {
  std::vector<std::string> calls;  // the hooks followed, "message OBID"
  Overrides overrides;             // key of a test class's message -> its implementation
  Overrides site;                  // key of a built message -> the site's answer in its place
  void clear();
};
Store& store();

// Runs the generic layer's own implementation of the key (a site row that passes on).
PLTstatus runDefault(const std::string& key, void** args);

// The window events recorded for the session ("deactivate", "activate", ...).
std::vector<std::string> windowEvents();

// A structure relation in memory that stands for itself (its AssocRelationObj), as an
// assembly query hands one out; the caller's.
ObjectPtr structureRelation(const std::string& obid);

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
  // A home with the generic layer's schema files alone (genericschema.h), for a test of
  // what the generic layer makes where the product's schema would decide otherwise.
  virtual bool genericLayerAlone() const { return false; }
  virtual std::string extraConfig() const { return ""; }
  // The empty hooks of items and representations answer through site rows that note
  // each call and pass it on to the default.
  void recordHooks();

  // Objects of the tree in memory, with the OBID given.
  ObjectPtr item(const std::string& obid, const std::string& cls = "g0GenItm");
  // The context object as the workbench keeps it (a copy the fixture disposes of), and
  // storing it back.
  ObjectPtr context();
  void storeContext(ObjectPtr ctx);
  // A display relation parent -> child recorded in the stored context object (of the class
  // given: a reference display relation when it is the workbench's reference class).
  void link(ObjectPtr parent, ObjectPtr child, const std::string& relObid, const std::string& harvo = "",
            const std::string& cls = "g2GnItDp");
  // The OBIDs of the recorded display relations, "Left>Right" each, in set order.
  std::vector<std::string> recorded();
  // A workbench variable of the named variable object, empty when it has none; null
  // unsets it.
  std::string var(const std::string& obj, const std::string& attr);
  void setVar(const std::string& obj, const std::string& attr, const char* v);
  // A named workbench object (a copy the fixture disposes of; null when none), and storing one.
  ObjectPtr named(const std::string& name);
  void putNamed(const std::string& name, ObjectPtr obj);
  // The session's preference object of a class (a copy the fixture disposes of), and
  // storing one under its class.
  ObjectPtr pref(const std::string& cls);
  void putPref(ObjectPtr obj);
  // The workbench object "WB" of the class given, stored under the name g0GenWB.
  ObjectPtr workbench(const std::string& cls = "g0GenWB");
  // The workbench lock free and transfers to CATIA accepted.
  void freeLock();
  // Reading the workbench object (the named object g0GenWB) fails with mfail 1001, as
  // when the platform cannot give it; other names are read as before.
  void workbenchObjectFails();
  // A stored part revision of that OBID (its number too) with its master "M:" + OBID, and
  // a stored structure relation from an assembly revision to a child's master: the real
  // tree builders find the children of a part this way.
  void storePart(const std::string& partObid);
  void storeUse(const std::string& assembly, const std::string& child, const std::string& relObid = "");
  // The OBID of each item that the stored context object records, by the OBID of the part
  // it stands for; and a browser text with each such item's OBID written as `name` gives
  // it from that part's OBID.
  std::map<std::string, std::string> itemsByPart();
  std::string named(std::string text, const std::function<std::string(const std::string&)>& name);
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
