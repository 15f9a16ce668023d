// The plot-file entries of a CATIA V4 save request. Only the first document component
// of the document carries plot files; each feature keeps its position, a missing slot
// standing as the empty text, so that the readers by position never shift.
#include "vyd/vydutil/x7Plot.h"

#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"

namespace {

constexpr PLTstatus kNoList = 20;

// The first document component of the document, null when there is none.
sysObj* firstDocComp(sysObjSet* mgr, VYDConstString doc_desc, const char* func) {
  sysObj* doc = sys_objset_obj_get(mgr, doc_desc);
  const char* doccoms = sys_obj_slotvalue_get(doc, "DOCCOMS");
  feput_trace(func, "nr Doccoms= %d\n", sys_strlist_len(doccoms));
  if (sys_strlist_len(doccoms) < 1) return nullptr;
  const char* key = sys_strlist_index(doccoms, 0);
  return key ? sys_objset_obj_get(mgr, key) : nullptr;
}

}  // namespace

extern "C" PLTstatus x7ReadNumPltFiles(VYDConstString doc_desc, ObjectPtr originatingObj, SetOfStrings vStrSet,
                                       integer* numplots, integer* mfail) {
  static const char func[] = "x7ReadNumPltFiles";
  (void)originatingObj;
  *mfail = 0;
  *numplots = 0;
  sysObjSet* mgr = vydut_conv_strlist_to_objmgr(vStrSet);
  if (sysObj* comp = firstDocComp(mgr, doc_desc, func)) {
    *numplots = sys_strlist_len(sys_obj_slotvalue_get(comp, "PLOTFILES"));
    feput_trace(func, "nr Plots= %d\n", static_cast<int>(*numplots));
  }
  sys_objset_rm(&mgr);
  return 0;
}

extern "C" PLTstatus x7ReadPltFeatures(VYDConstString doc_desc, ObjectPtr originatingObj, SetOfStrings vStrSet,
                                       integer crntPltNmbr, SetOfStrings* PlotFeatures, integer* mfail) {
  static const char func[] = "x7ReadPltFeatures";
  static const char* const kSlots[] = {"DRAFT", "VIEW", "DETAIL", "PLOTFILE", "FORMAT"};
  (void)originatingObj;
  *mfail = 0;
  *PlotFeatures = low_set_create_str(5);
  sysObjSet* mgr = vydut_conv_strlist_to_objmgr(vStrSet);
  PLTstatus dstat = 0;
  if (sysObj* comp = firstDocComp(mgr, doc_desc, func)) {
    int count = 0;
    char** plots = nullptr;
    if (!sys_strlist_split(sys_obj_slotvalue_get(comp, "PLOTFILES"), &count, &plots)) {
      dstat = kNoList;
    } else if (crntPltNmbr >= 0 && crntPltNmbr < count) {
      sysObj* plot = sys_objset_obj_get(mgr, plots[crntPltNmbr]);
      for (const char* slot : kSlots) {
        const char* v = sys_obj_slotvalue_get(plot, slot);
        low_set_add_str(*PlotFeatures, v ? v : "");
      }
    }
    sys_strlist_split_free(count, plots);
  }
  sys_objset_rm(&mgr);
  return dstat;
}
