/* Fuzz target: the save of a CATIA V5 product tree (x3UpdateFromFile), the input being the
 * save's exchange file "/x/save.vyd" on the road home (see road_home.h). Beyond the
 * sanitizers: the message leaves the frame it runs in open. */
#include "fuzz/road_home.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  road::start("/x/save.vyd", _x3UpdateFromFile, "/x/save.vyd");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  road::run(data, size, "/x/save.vyd", _x3UpdateFromFile, "/x/save.vyd");
  return 0;
}
