// The generic layer method table: every key of the generic layer (libsfep) library with its entry function,
// the builder metaresInit and the exported lookup getMethodPtr. The server program is
// linked with its own copy of this unit. The rows stand in fep/svr/feprows.inc, one
// METHOD_ROW(class, message) a line; a row is added when its implementation lands.
#include "fep/svr/methodtable.h"

#define METHOD_ROW(cls, msg) extern "C" PLTstatus _fep##cls##msg(void** args);
#include "fep/svr/feprows.inc"
#undef METHOD_ROW

static NVSET Methods = nullptr;

#define METHOD_ROW(cls, msg) {#cls #msg, _fep##cls##msg},
static const MethodRow kRows[] = {
#include "fep/svr/feprows.inc"
    {nullptr, nullptr}};
#undef METHOD_ROW

static PLTstatus metaresInit() {
  return methodTableInit(&Methods, kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]) - 1, 1230);
}

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp) {
  PLTstatus dstat = metaresInit();  // before Methods is read: the first call builds it
  return methodTableLookup(dstat, Methods, method, a_mrp);
}

// Exported for the server program's start-up check; it has no effect.
extern "C" PLTstatus fephelloWorld() { return 0; }
