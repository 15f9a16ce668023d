// The method server vydsvr: the platform's server main with the product's own copy of its method
// table (vydmtab.cpp linked into this program), serving the implementations of libsvyd.
#include "plt/svr.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

int main(int argc, char** argv) {
  pltServerDescribe("the product's messages (libsvyd)");
  return pltServerMain(argc, argv, getMethodPtr);
}
