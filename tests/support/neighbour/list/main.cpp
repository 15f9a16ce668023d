// Prints the messages the neighbour library still stands in for, one key per line, so
// that scripts/demo can say which answers do not come from the deliverables yet.
#include <cstdio>

#include "tests/support/neighbour/neighbour.h"

int main() {
  std::fputs(vydNeighbourKeys(), stdout);
  return 0;
}
