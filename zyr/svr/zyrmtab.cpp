// The add-on method table: every key of the add-on (libszyr) library with its entry function,
// the builder metaresInit and the exported lookup getMethodPtr. The server program is
// linked with its own copy of this unit. The rows stand in zyr/svr/zyrrows.inc, one
// METHOD_ROW(class, message) a line; a row is added when its implementation lands.
#include "fep/svr/methodtable.h"

#define METHOD_ROW(cls, msg) extern "C" PLTstatus _zyr##cls##msg(void** args);
#include "zyr/svr/zyrrows.inc"
#undef METHOD_ROW

static NVSET Methods = nullptr;

#define METHOD_ROW(cls, msg) {#cls #msg, _zyr##cls##msg},
static const MethodRow kRows[] = {
#include "zyr/svr/zyrrows.inc"
    {nullptr, nullptr}};
#undef METHOD_ROW

static PLTstatus metaresInit() {
  return methodTableInit(&Methods, kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]) - 1, 54);
}

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp) {
  PLTstatus dstat = metaresInit();  // before Methods is read: the first call builds it
  return methodTableLookup(dstat, Methods, method, a_mrp);
}

extern "C" PLTstatus zyrhelloWorld() { return 0; }
