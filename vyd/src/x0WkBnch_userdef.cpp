// x0WkBnch: the user-defined properties of a CATIA object travel as three parallel list
// texts (displayed names, property names, values); these messages turn them into string
// sets. The three-slot message converts each slot by a send, so that a site's list
// conversion applies.
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"

using namespace g0tree;
using x0shape::traced;
using x0wb::kUnit;
using x0wb::kWkBnch;

extern "C" {
PLTstatus vydx0WkBnchx3ConvertStringList(PLTconstString className, PLTconstString stringList,
                                         SetOfStrings* stringSet, integer* mfail);
PLTstatus vydx0WkBnchx3ConvertUserDefProps(PLTconstString className, NVSET objInfos, SetOfStrings* vDisplayNameSet,
                                           SetOfStrings* vPropNameSet, SetOfStrings* vPropValueSet, integer* mfail);
}

extern "C" PLTstatus vydx0WkBnchx3ConvertStringList(PLTconstString className, PLTconstString stringList,
                                                    SetOfStrings* stringSet, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3ConvertStringList";
  static const char label[] = "x0WkBnch:x3ConvertStringList";
  PLTstatus args =
      Args(func, kUnit).need(className, "className").need(stringSet, "stringSet").need(mfail, "mfail").result();
  return traced(label, args, mfail, [&]() -> PLTstatus {
    // The set exists in every case, also for no list or one the reader cannot parse.
    *stringSet = low_set_create_str(4);
    if (!stringList || !*stringList) return 0;
    // One pass over the list: indexing element by element reread the list from its start
    // for every element.
    int count = 0;
    char** elements = nullptr;
    if (!sys_strlist_split(stringList, &count, &elements)) {
      feput_trace(label, "The list cannot be read: no elements");
      return 0;
    }
    // An empty element ("{}") becomes an empty string, so parallel lists stay parallel.
    for (int i = 0; i < count; ++i) low_set_add_str(*stringSet, elements[i]);
    sys_strlist_split_free(count, elements);
    return 0;
  });
}

extern "C" PLTstatus vydx0WkBnchx3ConvertUserDefProps(PLTconstString className, NVSET objInfos,
                                                      SetOfStrings* vDisplayNameSet, SetOfStrings* vPropNameSet,
                                                      SetOfStrings* vPropValueSet, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3ConvertUserDefProps";
  static const char label[] = "x0WkBnch:x3ConvertUserDefProps";
  PLTstatus args = Args(func, kUnit)
                       .need(className, "className")
                       .need(vDisplayNameSet, "vDisplayNameSet")
                       .need(vPropNameSet, "vPropNameSet")
                       .need(vPropValueSet, "vPropValueSet")
                       .need(mfail, "mfail")
                       .result();
  if (args) return args;
  *vDisplayNameSet = *vPropNameSet = *vPropValueSet = nullptr;
  return traced(label, 0, mfail, [&]() -> PLTstatus {
    if (!objInfos) return 0;
    const std::pair<const char*, SetOfStrings*> slots[] = {
        {"USER_DEF_DISPLAYS", vDisplayNameSet}, {"USER_DEF_PROPS", vPropNameSet}, {"USER_DEF_VALS", vPropValueSet}};
    for (const auto& [slot, out] : slots) {
      string text = nullptr;
      G0_CALL(label, slot, dlow_nvs_get(objInfos, slot, &text));
      G0_STEP(label, "_x3ConvertStringList", _x3ConvertStringList(kWkBnch, 0, kWkBnch, text, out, mfail));
      if (*mfail) {
        feput_trace_mfailed(label, "_x3ConvertStringList");
        return 0;
      }
    }
    return 0;
  });
}

METHOD_ENTRY(vydx0WkBnchx3ConvertStringList)
METHOD_ENTRY(vydx0WkBnchx3ConvertUserDefProps)
