// Neighbour rows of the assembly structure and the CATIA items that the transfer to CATIA
// asks: the relevant relation of a display relation, its matrix rows, trafo flag and row
// instance names, a model position, a model's former instance name, and a CATIA item's
// standard data and component flag. Each answers from the store and the objects given, as
// the standard implementation does.
#include <string>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepmethod.h"
#include "plt/db.h"
#include "plt/objlist.h"
#include "plt/objtable.h"
#include "sysutil/sys_string.h"
#include "tests/support/neighbour/neighbour.h"
#include "vyd/msg/vydmess.h"

namespace {

template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

// A product structure relation has no transformation: one empty row, no unit.
PLTstatus structureTrafos(void** a) {
  SetOfStrings idx = low_set_create_str(1), mat = low_set_create_str(1);
  low_set_add_str(idx, "");
  low_set_add_str(mat, "");
  *arg<SetOfStrings*>(a, 1) = idx;
  *arg<SetOfStrings*>(a, 2) = mat;
  *arg<string*>(a, 3) = nullptr;
  *arg<integer*>(a, 4) = 0;
  return 0;
}

PLTstatus hasNoTrafo(void** a) {
  *arg<int*>(a, 2) = 0;
  *arg<integer*>(a, 3) = 0;
  return 0;
}

// x3GetStdDataForCAD of an item (x0CTItem): its CATIA properties that have a value, in
// order.
PLTstatus itemStdData(void** a) {
  ObjectPtr item = arg<ObjectPtr>(a, 1);
  integer* mfail = arg<integer*>(a, 5);
  *mfail = 0;
  SetOfStrings names = low_set_create_str(4), values = low_set_create_str(4);
  using Get = PLTstatus (*)(PLTconstString, int, ObjectPtr, string*, integer*);
  const std::pair<Get, const char*> props[] = {{_x3GetCATIARevisionAtClass, "CATIARevision"},
                                               {_x3GetCATIANomenclatureAtClass, "CATIANomenclature"},
                                               {_x3GetCATIADefinitionAtClass, "CATIADefinition"},
                                               {_x3GetCATIADescriptionAtClass, "CATIADescription"}};
  PLTstatus st = 0;
  for (const auto& [get, name] : props) {
    string v = nullptr;
    st = get(nullptr, 0, item, &v, mfail);
    if (st != 0 || *mfail != 0) break;
    if (v) {
      low_set_add_str(names, name);
      low_set_add_str(values, v);
      nlsStrFree(v);
    }
  }
  *arg<SetOfStrings*>(a, 3) = names;
  *arg<SetOfStrings*>(a, 4) = values;
  return st;
}

const neighbour::Rows kRows{
    {"g2PEStrcx3GetTrafos", &structureTrafos},
    {"g2PEStrcx3HasTrafo", &hasNoTrafo},
    {"x0CTItemx3GetStdDataForCAD", &itemStdData},
};

}  // namespace
