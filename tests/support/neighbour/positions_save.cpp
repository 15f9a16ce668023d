// Neighbour rows of the CAD side's saves and document requests: the occurrence matrix
// update, the choice of the document create and the model creation from CATIA, each
// answering from the store as its standard implementation does.
#include <algorithm>
#include <string>
#include <vector>

#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "tests/support/neighbour/neighbour.h"
#include "vyd/msg/vydmess.h"

namespace {

template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

// The change reported, its text a line of the statistics.
PLTstatus reportUpdate(void** args) {
  NVSET params = nullptr;
  const char* left = arg<const char*>(args, 1);
  const char* right = arg<const char*>(args, 2);
  dlow_nvs_set(&params, "VYDPRTNRL", left ? left : "");
  dlow_nvs_set(&params, "VYDPRTNRR", right ? right : "");
  PLTstatus st = uiShowText("23x0WkBnch025", params, 1, 0, "AssmStrc", "x3UpdateTrafoExt", 0);
  string shown = nullptr;
  if (st == 0 && uiGetLastText(&shown) == 0 && shown) low_set_add_str(*arg<SetOfStrings*>(args, 6), low_trimwr(shown));
  nlsStrFree(shown);
  dlow_nvs_destroy(&params);
  return st;
}

// A position-and-quantity relation: the matrix goes into the row of that index.
PLTstatus updateTrafoExtPoQ(void** args) {
  ObjectPtr rel = arg<ObjectPtr>(args, 0);
  const char* index = arg<const char*>(args, 3);
  SetOfStrings matrix = arg<SetOfStrings>(args, 4);
  integer* mfail = arg<integer*>(args, 7);
  *mfail = 0;
  int rows = 0, hit = -1;
  objGetTableSize(rel, "x0TrafoList", &rows);
  for (int r = 0; r < rows && index && hit < 0; ++r) {
    string v = nullptr;
    objGetTableAttribute(rel, "x0TrafoList", r, "x0TrafoIndex", &v);
    if (v && std::string(v) == index) hit = r;
  }
  if (hit < 0 || low_set_size(matrix) != 16) {
    *mfail = 1001;
    return 0;
  }
  static const char* const cells[] = {"TMatrix11", "TMatrix12", "TMatrix13", "TMatrix14", "TMatrix21", "TMatrix22",
                                      "TMatrix23", "TMatrix24", "TMatrix31", "TMatrix32", "TMatrix33", "TMatrix34",
                                      "TMatrix41", "TMatrix42", "TMatrix43", "TMatrix44"};
  for (int c = 0; c < 16; ++c) objSetTableAttribute(rel, "x0TrafoList", hit, cells[c], low_set_get_str(matrix, c));
  PLTstatus st = dbStoreObject(rel);
  return st != 0 ? st : reportUpdate(args);
}

const neighbour::Rows kRows{
    {"x2AsmPoQx3UpdateTrafoExt", &updateTrafoExtPoQ},
};

}  // namespace
