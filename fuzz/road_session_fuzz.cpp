/* Fuzz target: the session messages that read an exchange file the CAD side or a supplier
 * wrote, on the road home (see road_home.h). The input's first byte picks the message, the
 * rest is its file: a workbench snapshot imported, a customer's file imported, the PDM
 * settings, the highlight in the workbench and the black-box attach, each from the request
 * file "/x/xfile.vyd"; and the supplier copy into the exchange map, which reads the
 * structure file "sVYDstructure" of the user's transfer directory "/supplier"; and the
 * CATIA workbench written for CATIA V5 into the map the request names. */
#include "fuzz/road_home.h"

namespace {

struct Road {
  road::Stub stub;
  const char* file;
  const char* arg;
};

const Road kRoads[] = {
    {_x3ImportVYDFile, "/x/xfile.vyd", "/x/xfile.vyd"},
    {_x3ImportCustomFile, "/x/xfile.vyd", "/x/xfile.vyd"},
    {_x3GetPDMSettings, "/x/xfile.vyd", "/x/xfile.vyd"},
    {_x3HighlightInWB, "/x/xfile.vyd", "/x/xfile.vyd"},
    {_x3AttachBlackBoxCmd, "/x/xfile.vyd", "/x/xfile.vyd"},
    {_x3CopysVYDFiles, "/supplier/sVYDstructure", "/x"},
    {_x3WriteVYDFile, "/x/xfile.vyd", "/x/xfile.vyd"},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  road::start(kRoads[0].file, kRoads[0].stub, kRoads[0].arg);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Road& r = kRoads[data[0] % (sizeof kRoads / sizeof kRoads[0])];
  road::run(data + 1, size - 1, r.file, r.stub, r.arg);
  return 0;
}
