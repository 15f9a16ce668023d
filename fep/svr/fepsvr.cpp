// The method server fepsvr: the platform's server main with the generic layer's own copy of its method
// table (fepmtab.cpp linked into this program), serving the implementations of libsfep.
#include "plt/svr.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

int main(int argc, char** argv) {
  pltServerDescribe("the generic layer's messages (libsfep)");
  return pltServerMain(argc, argv, getMethodPtr);
}
