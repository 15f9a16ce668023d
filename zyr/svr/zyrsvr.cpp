// The method server zyrsvr: the platform's server main with the add-on's own copy of its method
// table (zyrmtab.cpp linked into this program), serving the implementations of libszyr.
#include "plt/svr.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

int main(int argc, char** argv) {
  pltServerDescribe(
      "the communication-server add-on's workbench class x0WkBZYR\n"
      "(libszyr) and, with libsvyd and libsfep listed in PLT_METHOD_LIBRARIES, every\n"
      "other message of the product. VYD_USE_ZYR \"True\" for a work host sends that\n"
      "host's listener answers, handshakes and host-to-host copies to x0WkBZYR, so that\n"
      "they run in this server");
  return pltServerMain(argc, argv, getMethodPtr);
}
