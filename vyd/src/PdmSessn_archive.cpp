// PdmSessn: which CATIA archive belongs to each of a list of part numbers
// (x3GetArchiveInfo): the site's archives of those numbers, superseded versions dropped,
// the user's choice of one per part number in the dialog x1ArcSel (x7FilterArchives), and
// one answer object per chosen archive, listed per part number in "RESULTS".
#include <map>
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"

using namespace pdms;

namespace {

const char kFilter[] = "x7FilterArchives";

std::string attrText(ObjectPtr o, const char* name) {
  string v = nullptr;
  if (o) objGetAttribute(o, name, &v);
  return v ? v : "";
}

// The catalogue's text of `id` collected when it gives one.
void collectText(SetOfStrings texts, const char* id, NVSET params) {
  string t = nullptr;
  if (nlsGetText(id, params, &t) == 0 && t && *t) low_set_add_str(texts, t);
  nlsStrFree(t);
}

// One part number's archives by displayed name (a later one of the same name stands for
// the line), in the order they were met.
struct Group {
  std::string partNumber;
  std::vector<std::string> names;
  std::map<std::string, int> index;
  void add(const std::string& name, int i) {
    if (index.emplace(name, i).second) names.push_back(name);
    else index[name] = i;
  }
};

struct Dialog {
  ObjectPtr obj = nullptr;
  SetOfStrings extraStr = nullptr;
  SetOfObjects extraObj = nullptr;
  Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
  ~Dialog() { release(); }
  void release() {
    objDispose(obj);
    obj = nullptr;
    low_set_destroy(&extraStr);
    ulyObjDisposeAll(&extraObj);
  }
};

// The displayed name of an archive, computed when it has none; empty when none can be had.
PLTstatus displayedName(ObjectPtr archive, std::string* name, integer* mfail) {
  *name = attrText(archive, "DisplayedName");
  if (!name->empty()) return 0;
  PLTstatus dstat = _InflateDisplayedNameAtClass(nullptr, 0, archive, mfail);
  if (failed(kFilter, "_InflateDisplayedName", dstat, *mfail)) return dstat;
  *name = attrText(archive, "DisplayedName");
  return 0;
}

// The user's choice in one group's dialog: *chosen the archive index, -1 for none.
PLTstatus choose(const Group& g, const std::string& noSelection, Dialog& d, SetOfStrings texts, int* chosen,
                 integer* mfail) {
  *chosen = -1;
  d.release();
  PLTstatus dstat = _ConstructDialog("x1ArcSel", 0, "x1ArcSel", "PdmSessn", nullptr, &d.extraStr, &d.extraObj,
                                     &d.obj, mfail);
  if (failed(kFilter, "_ConstructDialog", dstat, *mfail)) return dstat;
  dstat = objNameValueSet(d.obj, "TitleTextInserts", "PartNumber", g.partNumber.c_str());
  if (dstat == 0) dstat = objNameValueSet(d.obj, "x0ArcSelectionList", noSelection.c_str(), "-");
  for (size_t i = 0; dstat == 0 && i < g.names.size(); ++i)
    dstat = objNameValueSet(d.obj, "x0ArcSelectionList", g.names[i].c_str(), "-");
  if (dstat != 0) return dstat;
  dstat = _InteractWithUserAtClass(nullptr, 0, d.obj, nullptr, nullptr, &d.extraStr, &d.extraObj, mfail);
  if (dstat != 0) return dstat;
  if (*mfail != 0) {
    NVSET params = nullptr;
    dlow_nvs_set(&params, "PartNumber", g.partNumber.c_str());
    collectText(texts, "99x0WkBnch005", params);
    dlow_nvs_destroy(&params);
    return 0;
  }
  int lines = 0;
  if ((dstat = objNameValueSize(d.obj, "x0ArcSelectionList", &lines)) != 0) return dstat;
  for (int i = 0; i < lines; ++i) {
    string name = nullptr, mark = nullptr;  // the dialog's
    if ((dstat = objNameValueGet_byi(d.obj, "x0ArcSelectionList", i, &name, &mark)) != 0) return dstat;
    if (!mark || mark[0] != '+' || !name || noSelection == name) continue;
    auto it = g.index.find(name);
    if (it != g.index.end()) *chosen = it->second;
    break;
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus x7FilterArchives(SetOfStrings partNumbers, SetOfObjects* archives, SetOfStrings texts,
                                      integer* mfail) {
  *mfail = 0;
  const int n = low_set_size(*archives);
  if (n == 0) return 0;
  std::string noSelection = "No selection";
  {
    string t = nullptr;
    if (nlsGetText("99x0WkBnch006", nullptr, &t) == 0 && t && *t) noSelection = t;
    nlsStrFree(t);
  }
  std::vector<bool> keep(static_cast<size_t>(n), false);
  std::vector<Group> groups;
  for (int i = 0; i < n; ++i) {
    ObjectPtr archive = static_cast<ObjectPtr>(low_set_get(*archives, i));
    if (!archive) {
      feput_trace(kFilter, "!archiveObj");
      *mfail = kFailed;
      return 0;
    }
    const std::string pn = attrText(archive, "x0ArchiveRootPartNumber");
    if (low_set_find_str(partNumbers, pn.c_str()) < 0) continue;
    std::string name;
    PLTstatus dstat = displayedName(archive, &name, mfail);
    if (dstat != 0 || *mfail != 0) return dstat;
    if (name.empty()) {
      feput_trace(kFilter, "Archive has no displayedName.");
      *mfail = kFailed;
      return 0;
    }
    Group* g = nullptr;
    for (Group& x : groups)
      if (x.partNumber == pn) g = &x;
    if (!g) {
      groups.push_back(Group{pn, {}, {}});
      g = &groups.back();
    }
    g->add(name, i);
  }
  Dialog d;
  for (const Group& g : groups) {
    int chosen = -1;
    PLTstatus dstat = choose(g, noSelection, d, texts, &chosen, mfail);
    // A cancel leaves every archive in the set: nothing was chosen at all.
    if (dstat != 0 || *mfail != 0) return dstat;
    if (chosen >= 0) keep[static_cast<size_t>(chosen)] = true;
  }
  for (int i = n - 1; i >= 0; --i)
    if (!keep[static_cast<size_t>(i)]) objDispose(static_cast<ObjectPtr>(low_set_remove(*archives, i)));
  return 0;
}

namespace {

struct ArchiveRun {
  Query q;
  integer* mfail;
  SetOfStrings texts = low_set_create_str(2);
  SetOfStrings partNumbers = nullptr;
  SetOfObjects archives = nullptr;
  bool success = false;
  ArchiveRun(const char* label, integer* m) : q("x3GetArchiveInfo", label, m), mfail(m) {}
  ArchiveRun(const ArchiveRun&) = delete;
  ArchiveRun& operator=(const ArchiveRun&) = delete;
  ~ArchiveRun() {
    low_set_destroy(&texts);
    low_set_destroy(&partNumbers);
    ulyObjDisposeAll(&archives);
  }
};

// A launch that failed is told in "STATS" and the message goes on.
PLTstatus workbench(ArchiveRun& r) {
  bool launchFailed = false;
  PLTstatus dstat = ensureWorkbench(r.q.label, &launchFailed, r.mfail);
  if (dstat != 0) return dstat;
  if (launchFailed) {
    collectText(r.texts, "23x0CTFile005", nullptr);
    string help = nullptr;
    if (nlsGetHelpText("23x0CTFile005", &help) == 0 && help && *help) low_set_add_str(r.texts, help);
    nlsStrFree(help);
  }
  *r.mfail = 0;
  return 0;
}

// One answer object per archive left, then "RESULTS" in the order of the part numbers.
PLTstatus answer(ArchiveRun& r, sysObj* numbers) {
  std::map<std::string, std::string> keyOf;
  for (int i = 0, n = low_set_size(r.archives); i < n; ++i) {
    ObjectPtr archive = static_cast<ObjectPtr>(low_set_get(r.archives, i));
    if (!archive) {
      feput_trace(r.q.label, "!archiveObj");
      *r.mfail = kFailed;
      return 0;
    }
    sysObj* obj = nullptr;
    const char* key = sys_objset_obj_create(r.q.objMgr, nullptr, &obj);
    if (!key || !obj) {
      feput_trace(r.q.label, "Could not create archive object.");
      *r.mfail = kFailed;
      return 0;
    }
    keyOf[attrText(archive, "x0ArchiveRootPartNumber")] = key;
    string cls = nullptr;
    PLTstatus dstat = objGetClass(archive, &cls);
    if (dstat != 0) return dstat;
    sys_obj_slot_set(obj, "OBID", attrText(archive, "OBID").c_str());
    sys_obj_slot_set(obj, "CLASSNAME", cls ? cls : "");
    sys_obj_slot_set(obj, "DB_NAME", attrText(archive, "CurDbName").c_str());
    sys_obj_slot_set(obj, "DESCRIPTION", attrText(archive, "DataItemDesc").c_str());
    sys_obj_slot_set(obj, "REVISION", attrText(archive, "Sequence").c_str());
    integer refused = 0;
    if ((dstat = _ValidateMsgAccessAtClass(nullptr, 0, archive, "Edit", &refused)) != 0) return dstat;
    sys_obj_slot_set(obj, "CHANGEABLE", refused == 0 ? "1" : "0");
  }
  for (int i = 0, n = low_set_size(r.partNumbers); i < n; ++i) {
    auto it = keyOf.find(low_set_get_str(r.partNumbers, i));
    sys_obj_slot_append(numbers, "RESULTS", it == keyOf.end() ? "" : it->second.c_str());
  }
  r.success = true;
  return 0;
}

// The request's exchange map kept, the archives asked for and chosen.
PLTstatus query(ArchiveRun& r) {
  integer* mfail = r.mfail;
  sysObj* root = sys_objset_obj_get(r.q.objMgr, "ROOT");
  if (!root) {
    feput_trace(r.q.label, "!vRoot");
    *mfail = kFailed;
    return 0;
  }
  PLTstatus dstat = x7StoreExchngMapInCom(r.q.objMgr, mfail);
  if (failed(r.q.label, "x7StoreExchngMapInCom", dstat, *mfail)) return dstat;
  const std::string next = slot(root, "NEXT_OP");
  if (next.empty()) {
    r.success = true;
    return 0;
  }
  sysObj* numbers = sys_objset_obj_get(r.q.objMgr, next.c_str());
  if (!numbers) {
    feput_trace(r.q.label, "vPartNumbers");
    *mfail = kFailed;
    return 0;
  }
  const std::string list = slot(numbers, "PARTNUMBERS");
  int n = 0;
  char** elements = nullptr;
  sys_strlist_split(list.c_str(), &n, &elements);
  if (n > 0) r.partNumbers = low_set_create_str(n);
  for (int i = 0; i < n; ++i) low_set_add_str(r.partNumbers, elements[i]);
  sys_strlist_split_free(n, elements);
  string message = nullptr;
  // Without part numbers the stub refuses the send (10): nothing is written.
  dstat = _x3GetArchiveFiles(kWkBnch, 0, kWkBnch, r.partNumbers, &r.archives, &message, mfail);
  if (!failed(r.q.label, "_x3GetArchiveFiles", dstat, *mfail) && r.archives) {
    SetOfObjects positions = nullptr;
    integer own = 0;  // the hook's own failure is not looked at
    dstat = _g3FilterModelsWithSeq("g0GenMod", 0, "g0GenMod", &r.archives, &positions, &own);
    ulyObjDisposeAll(&positions);
    failed(r.q.label, "_g3FilterModelsWithSeq", dstat, 0);
  }
  if (message && *message) low_set_add_str(r.texts, message);
  nlsStrFree(message);
  if (dstat != 0 || *mfail != 0) return dstat;
  dstat = x7FilterArchives(r.partNumbers, &r.archives, r.texts, mfail);
  if (failed(r.q.label, "x7FilterArchives", dstat, *mfail)) return dstat;
  return answer(r, numbers);
}

// The answer: the saved window current again, the outcome and the texts in ROOT, and the
// file written back when it was read; the write's failure counts only after a success.
PLTstatus epilogue(ArchiveRun& r) {
  if (r.q.saved) {
    PLTstatus dstat = smSetSessionCurWindowId(r.q.saved);
    if (dstat != 0) {
      feput_trace_failed(r.q.label, "smSetSessionCurWindowId");
      return dstat;
    }
  }
  if (sysObj* root = r.q.objMgr ? sys_objset_obj_get(r.q.objMgr, "ROOT") : nullptr) {
    sys_obj_slot_set(root, "ACTION_SUCCESS", r.success && *r.mfail == 0 ? "1" : "0");
    if (PLTstatus dstat = r.q.putStats(root, r.texts)) return dstat;
  }
  integer writeMfail = 0;
  PLTstatus dstat = r.q.writeBack(&writeMfail);
  if (dstat == 0 && *r.mfail == 0) *r.mfail = writeMfail;
  return dstat;
}

PLTstatus archiveInfo(ArchiveRun& r, SetOfStrings inputSet) {
  if (low_set_size(inputSet) < 1) {
    feput_trace(r.q.label, "inputSet has size 0.");
    *r.mfail = kFailed;
    return 0;
  }
  PLTstatus dstat = workbench(r);
  if (dstat != 0) return dstat;
  if ((dstat = r.q.open(inputSet)) != 0) return dstat;
  if (*r.mfail == 0 && r.q.proceed && (dstat = query(r)) != 0) return dstat;
  return epilogue(r);
}

}  // namespace

extern "C" PDMS_IMPL(x3GetArchiveInfo) {
  PDMS_BEGIN(x3GetArchiveInfo);
  ArchiveRun r(shape.label(), mfail);
  return shape.end(archiveInfo(r, inputSet));
}
METHOD_ENTRY(vydPdmSessnx3GetArchiveInfo)
