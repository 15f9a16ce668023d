// Fillers of the x7Funcs unit: exchange objects receive what the PDM's exits answer, in
// list slots whose parallel elements belong together. An element an exit leaves empty is
// written as one blank, so that the positions of a group stay aligned; the sets an exit
// hands out are this unit's to destroy.
#include "vyd/vydutil/x7Funcs.h"

#include <initializer_list>

#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"

namespace {

constexpr integer kFailed = 1001;

// An exit's string sets, destroyed on every way out.
struct ExitSets {
  SetOfStrings sets[5] = {};
  ~ExitSets() {
    for (SetOfStrings& s : sets) low_set_destroy(&s);
  }
};

// One list element: the text, or one blank for an empty or missing one.
void appendElement(sysObj* obj, const char* slot, const char* text) {
  sys_obj_slot_append(obj, slot, text && *text ? text : " ");
}

}  // namespace

extern "C" PLTstatus x7SetObjMgrUserDefProps(sysObj* pObj, ObjectPtr mpObj, integer* mfail) {
  static const char label[] = "x7SetObjMgrUserDefProps";
  feput_trace_start(label);
  *mfail = 0;
  if (!pObj || !mpObj) {
    feput_trace(label, "Parameter check failed");
    *mfail = kFailed;
    feput_trace_end(label, 0, *mfail);
    return 0;
  }
  ExitSets e;
  SetOfStrings& displays = e.sets[0];
  SetOfStrings& names = e.sets[1];
  SetOfStrings& values = e.sets[2];
  SetOfStrings& deletions = e.sets[3];
  PLTstatus dstat = _x3SendUserDefPropsExtAtClass(nullptr, 0, mpObj, &displays, &names, &values, &deletions, mfail);
  if (dstat) feput_trace_failed(label, "x3SendUserDefPropsExt");
  if (dstat == 0 && *mfail == 0) {
    const int n = low_set_size(names);
    if (low_set_size(values) != n || low_set_size(displays) != n) {
      feput_trace(label, "inconsistent listsizes");
      *mfail = kFailed;
    } else {
      for (int i = 0; i < n; ++i) {
        appendElement(pObj, "USER_DEF_DISPLAYS", low_set_get_str(displays, i));
        appendElement(pObj, "USER_DEF_PROPS", low_set_get_str(names, i));
        appendElement(pObj, "USER_DEF_VALS", low_set_get_str(values, i));
      }
      for (int i = 0, m = low_set_size(deletions); i < m; ++i)
        appendElement(pObj, "USER_DEF_DEL_NAMES", low_set_get_str(deletions, i));
    }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
