// The neighbour table: stand-ins, with their standard behaviour, for the messages of parts
// of the system that are not built yet and that the built ones send. It is test code: the
// test fixtures, the end-to-end tests' server and scripts/demo load it as the method
// library libvydneighbour.so (after the deliverables' libraries, so a built message always
// answers first); no deliverable loads it.
//
// Each family of rows is a file of its own in this folder and enrols its rows when the
// library is loaded:
//   static const neighbour::Rows kRows{{"Relationx3GetTrafos", &trafos}, ...};
// A row answers as the real message would from what the store holds (creating rows store
// real objects and write real vault files). A row goes when its message is built; the
// tests check that no row names a message a deliverable's table binds.
#ifndef TESTS_SUPPORT_NEIGHBOUR_NEIGHBOUR_H
#define TESTS_SUPPORT_NEIGHBOUR_NEIGHBOUR_H

#include <initializer_list>

#include "plt/plt.h"

namespace neighbour {

struct Row {
  const char* key;  // class name + message name, as the routing asks for it
  methodPtr_t entry;
};

// Enrols the rows in the library's table at load time.
class Rows {
 public:
  Rows(std::initializer_list<Row> rows);
};

}  // namespace neighbour

extern "C" {
// The library's lookup, as every method library has one.
PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);
// The keys the library stands in for, in name order, as one text with a key per line
// (static storage, valid while the library is loaded).
const char* vydNeighbourKeys(void);
// The keys that more than one row enrols, one per line (empty when none).
const char* vydNeighbourKeysEnrolledTwice(void);
}

#endif
