/* Fuzz target: the parser of a viewer file read back, on the input's lines as the file
 * reader hands them over, without a home. Every entry it makes is found again under its
 * name, with the value the set holds at that place: the name-value sets' index agrees
 * with their order however the file repeats its ids. */
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "plt/nvs.h"
#include "vyd/src/x0WkBnch_viewparse.h"

namespace {

void checkFound(NVSET nvs) {
  for (int i = 0, n = dlow_nvs_size(nvs); i < n; ++i) {
    string name = nullptr, value = nullptr, found = nullptr;
    fuzz::check(dlow_nvs_get_byi(nvs, i, &name, &value) == 0 && name, "an entry at every place");
    dlow_nvs_get(nvs, name, &found);
    fuzz::check(found == value, "an entry found under its name is the one at its place");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetOfStrings lines = fuzz::lines_of(data, size);
  NVSET sets[6] = {};
  viewfile::Parser parser(&sets[0], &sets[1], &sets[2], &sets[3], &sets[4], &sets[5]);
  for (int i = 0; i < low_set_size(lines); ++i) fuzz::check(parser.line(low_set_get_str(lines, i)) == 0, "parsed");
  fuzz::check(parser.lines() == low_set_size(lines), "every line taken");
  for (NVSET& s : sets) {
    checkFound(s);
    dlow_nvs_destroy(&s);
  }
  low_set_destroy(&lines);
  return 0;
}
