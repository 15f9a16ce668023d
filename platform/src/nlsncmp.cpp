// Comparing the beginnings of two texts, as a prefix rule compares a key's value with a
// name.
#include <cstring>

#include "plt/nls.h"

extern "C" int nlsStrNCmp(PLTconstString a, PLTconstString b, int n) {
  if (a == b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  if (n <= 0) return 0;
  return std::strncmp(a, b, static_cast<size_t>(n));
}
