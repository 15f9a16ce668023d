// The method server zyrsvr: the platform's server main with the add-on's own copy of its method
// table (zyrmtab.cpp linked into this program), serving the implementations of libszyr.
#include "plt/svr.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

int main(int argc, char** argv) {
  pltServerDescribe("the add-on's messages (libszyr)");
  return pltServerMain(argc, argv, getMethodPtr);
}
