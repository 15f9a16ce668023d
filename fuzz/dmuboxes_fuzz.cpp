/* Fuzz target: the DMU export lines read as boxes, as the neighbourhood search reads a DMU
 * file, in memory and without a platform home (a refused line's text is then not shown,
 * its status says so). The input is the file, one line per input line. Once the lines are
 * taken, every record holds finite numbers (no NaN or infinity reaches the separating-axis
 * test) and a box flag of 0 or 1; the searches of the first line's box then give indexes in
 * increasing order, within the list and never the searched one. */
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vyd/vydutil/x7DMUFnc.h"

namespace {

bool finite(const objekt3d& o) {
  for (const auto& row : o.pkt)
    for (double v : row)
      if (!std::isfinite(v)) return false;
  for (const auto& row : o.lage)
    for (double v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

using Search = PLTstatus (*)(int, int, double, objekt3d**, int*, int*, integer*);

void checkSearch(Search search, std::vector<objekt3d*>& list, double factor) {
  const int n = static_cast<int>(list.size());
  std::vector<int> result(list.size());
  int found = -1;
  integer mfail = 0;
  fuzz::check(search(0, n, factor, list.data(), result.data(), &found, &mfail) == 0, "the search returns 0");
  fuzz::check(mfail == 0 || mfail == X7_DMU_NO_SEARCHED_BOX || mfail == X7_DMU_BODY_WITHOUT_BOX,
              "the search fails only for a missing box");
  if (mfail == X7_DMU_NO_SEARCHED_BOX) return;
  fuzz::check(found >= 0 && found < n, "no more hits than other bodies");
  for (int i = 0; i < found; ++i) {
    fuzz::check(result[i] > 0 && result[i] < n, "a hit is another body of the list");
    fuzz::check(i == 0 || result[i] > result[i - 1], "hits in increasing order");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = fuzz::text_of(data, size);
  SetOfStrings lines = low_set_create_str(16);
  for (size_t at = 0; at < file.size();) {
    size_t end = file.find('\n', at);
    if (end == std::string::npos) end = file.size();
    low_set_add_str(lines, file.substr(at, end - at).c_str());
    at = end + 1;
  }
  const int n = low_set_size(lines);
  // Records start as NaN: a line whose record stays unfilled shows.
  objekt3d unfilled{};
  for (auto& row : unfilled.pkt)
    for (double& v : row) v = NAN;
  for (auto& row : unfilled.lage)
    for (double& v : row) v = NAN;
  unfilled.BB = -1;
  std::vector<objekt3d> boxes(static_cast<size_t>(n), unfilled);
  std::vector<objekt3d*> list;
  for (objekt3d& b : boxes) list.push_back(&b);
  integer mfail = -1;
  const PLTstatus st = x7Fill3DObjs(lines, list.data(), &mfail);
  fuzz::check(mfail == 0 || mfail == 1001, "a refused line fails with 1001");
  fuzz::check(mfail == 1001 || st == 0, "lines taken: status 0");
  if (mfail == 0) {
    for (const objekt3d& b : boxes) {
      fuzz::check(finite(b), "every number of a taken line is finite");
      fuzz::check(b.BB == 0 || b.BB == 1, "the box flag is 0 or 1");
    }
    if (n > 0) {
      checkSearch(x7ComputeNeighbourhood, list, 1.0);
      checkSearch(x7ComputeContains, list, 0.0);
    }
  }
  low_set_destroy(&lines);
  return 0;
}
