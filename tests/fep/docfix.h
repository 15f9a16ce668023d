// Fixture of the document and model tests: a fresh home with the generic layer's table,
// stored parts, documents, models and their relations made in a line each, sets of
// fresh copies read from the store, the session's model filter preference, and a small
// test table for the one message of later work that these queries send (the CGM
// object's source).
#ifndef TESTS_FEP_DOCFIX_H
#define TESTS_FEP_DOCFIX_H

#include <initializer_list>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "tests/fep/wbfixture.h"

namespace doctest {

using Ids = std::vector<std::string>;
using Attrs = std::initializer_list<std::pair<const char*, const char*>>;

struct Calls {
  std::vector<std::string> sent;  // "message OBID" of the test rows that note their calls, in order
};
Calls& calls();

class DocTest : public wbtest::WbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A stored object of `cls` with the OBID and attributes given (a copy the test holds).
  ObjectPtr put(const char* cls, const std::string& obid, Attrs attrs = {});
  // A stored relation left -> right (by OBID).
  void rel(const char* cls, const std::string& left, const std::string& right, const std::string& obid = "");
  // The successor relation: `next` succeeds `item`, which is marked superseded.
  void succeeds(const std::string& next, const std::string& item);
  // A new set of fresh copies from the store, in the order given ("-" stands for null).
  SetOfObjects setOf(const Ids& obids);
  // A set owned by the fixture (disposed with its members at the end).
  SetOfObjects& keep(SetOfObjects set);
  static Ids ids(SetOfObjects set);
  static std::string text(ObjectPtr o, const char* a);
  // The workbench object (in memory, OBID "WB") of the class given.
  ObjectPtr workbench(const char* cls = "g0GenWB");
  // The session's x0FltPrf preference: its switches and filter-list entries.
  void filterPref(Attrs attrs, Attrs filterList = {});

  std::vector<ObjectPtr> objs_;
  std::list<SetOfObjects> sets_;  // references to members stay valid
  int relNo_ = 0;
};

}  // namespace doctest

#endif
