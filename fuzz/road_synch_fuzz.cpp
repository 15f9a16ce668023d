/* Fuzz target: the structure synchronisation (x3SynchFromFile) of the CAD side's product
 * tree, the input being the tree's exchange file "/x/in.vyd" on the road home (see
 * road_home.h). Beyond the sanitizers: the message leaves the frame it runs in open. */
#include "fuzz/road_home.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  road::start("/x/in.vyd", _x3SynchFromFile, "/x/in.vyd");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  road::run(data, size, "/x/in.vyd", _x3SynchFromFile, "/x/in.vyd");
  return 0;
}
