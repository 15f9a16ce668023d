// What a part's and a component's drop share when CATIA's pending CATPart save-as is saved
// into a component: the check of the component and its one CATPart file, the exchange
// file that the save-as answered in, and the marks that tell CATIA which component took
// the CATPart. Internal to the product library.
#ifndef VYD_SRC_PART_CMPSAVE_H
#define VYD_SRC_PART_CMPSAVE_H

#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace cmpsave {

// The one CATPart file of a component, null with "80Cmponent002" shown when the component
// has not exactly one file of its data class or that file is no CATPart (no failure); a
// part that is no component is shown "89Part001" and fails with mfail 1001. The files'
// set is the caller's.
inline PLTstatus componentFile(const char* label, const char* unit, ObjectPtr part, ObjectPtr wb, g0tree::Objs& files,
                               ObjectPtr* file, integer* mfail) {
  *file = nullptr;
  int isComponent = 0;
  G0_STEP(label, "x3IsComponent", _x3IsComponentAtClass(nullptr, 0, part, &isComponent, mfail));
  if (!isComponent) {
    feput_trace(label, "No Component\n");
    *mfail = 1001;
    return g0tree::show("89Part001", 0, 0, unit, label);
  }
  G0_STEP(label, "x3GetAllComponentFiles", _x3GetAllComponentFilesAtClass(nullptr, 0, part, wb, files.out(), mfail));
  if (files.size() != 1 || !g0tree::isUnderParent(g0tree::attr(files.at(0), "Class"), "x0CatPrt"))
    return g0tree::show("80Cmponent002", 0, 0, unit, label);
  *file = files.at(0);
  return 0;
}

// The request's exchange file "rfile.vyd" in the exchange map on the exchange-map host;
// *path stays empty when that host's operating system is not one of the two known.
inline PLTstatus exchangeFile(const char* label, std::string* host, std::string* user, std::string* path,
                              integer* mfail) {
  string sessionUser = nullptr, exmapHost = nullptr;  // the platform's
  g0tree::Str exmap;
  G0_CALL(label, "smGetSessionUsrName", smGetSessionUsrName(&sessionUser));
  *user = sessionUser ? sessionUser : "";
  if (user->size() < 2) feput_trace(label, "SESSIONUSERNAME IS NULL\n");
  else feput_trace(label, "SESSNUSERNAME = [%s]\n", user->c_str());
  G0_STEP(label, "x7GetExmapHost", x7GetExmapHost(&exmapHost, mfail));
  *host = exmapHost ? exmapHost : "";
  feput_trace(label, "SESSNHOSTNAME = [%s]\n", host->c_str());
  G0_STEP(label, "x7ReadExchngMapInCom", x7ReadExchngMapInCom(exmap.out(), mfail));
  std::string sep;
  G0_CALL(label, "hostSeparator", x0ctfile::hostSeparator(label, host->c_str(), user->c_str(), &sep));
  if (sep.empty()) return 0;
  *path = std::string(exmap.c() ? exmap.c() : "") + sep + "rfile.vyd";
  feput_trace(label, "VYD input file is  '%s' on host '%s'\n", path->c_str(), host->c_str());
  return 0;
}

// The one item of "SUBASSEMBLIES" in the answered file, null when the list does not hold
// exactly one key or that key names no object of the file.
inline sysObj* answeredItem(const char* label, sysObjSet* answer) {
  const char* subs = sys_obj_slotvalue_get(sys_objset_obj_get(answer, "ROOT"), "SUBASSEMBLIES");
  const int count = sys_strlist_len(subs);
  const char* key = count == 1 ? sys_strlist_index(subs, 0) : nullptr;
  sysObj* item = key ? sys_objset_obj_get(answer, std::string(key).c_str()) : nullptr;
  if (!item) feput_trace(label, "Found %d Items, exspected only one Item\n", count == 1 ? 0 : count);
  else feput_trace(label, "Processing Item: %s\n", key);
  return item;
}

// CATIA learns which component took its CATPart: the item is marked as that component. A
// part the user may not update is still that component, only not a changeable one.
inline PLTstatus markComponent(const char* label, ObjectPtr part, sysObj* item, integer* mfail) {
  using g0tree::attr;
  sys_obj_slot_set(item, "ISCOMPONENT", "1");
  sys_obj_slot_set(item, "CMPONENTCLASSNAME", attr(part, "Class"));
  G0_CALL(label, "x3ValidateSavePart", _x3ValidateSavePartAtClass(nullptr, 0, part, mfail));
  sys_obj_slot_set(item, "CMPONENTCHANGEABLE", *mfail ? "0" : "1");
  *mfail = 0;
  sys_obj_slot_set(item, "CMPONENTOBID", attr(part, "OBID"));
  sys_obj_slot_set(item, "CMPONENT_DB_NAME", attr(part, "CurDbName"));
  sys_obj_slot_set(item, "PARTNUMBER", attr(part, "PartNumber"));
  G0_STEP(label, "x7SetObjMgrStdAttrs", x7SetObjMgrStdAttrs(item, part, nullptr, mfail));
  return 0;
}

// Releases an object manager on every way out.
struct ObjMgr {
  sysObjSet* p = nullptr;
  ObjMgr() = default;
  ObjMgr(const ObjMgr&) = delete;
  ObjMgr& operator=(const ObjMgr&) = delete;
  ~ObjMgr() { sys_objset_rm(&p); }
};

// How far the save-as into the component came: no CATPart file to take it (nothing done),
// stopped after the save-as because its answer could not be completed, or done.
enum class Saved { NoFile, Stopped, Done };

// CATIA's pending CATPart saved into the component's one CATPart file and the answer in
// "rfile.vyd" completed with the component; what the save-as did stays done.
inline PLTstatus saveIntoComponent(const char* label, const char* unit, ObjectPtr part, ObjectPtr wb, ObjectPtr comm,
                                   ObjectPtr bg, Saved* saved, integer* mfail) {
  *saved = Saved::NoFile;
  g0tree::Objs files;
  ObjectPtr file = nullptr;
  G0_STEP(label, "componentFile", componentFile(label, unit, part, wb, files, &file, mfail));
  if (!file) return 0;
  G0_STEP(label, "x3DocumentSaveAs", _x3DocumentSaveAsAtClass(nullptr, 0, file, wb, comm, bg, mfail));
  *saved = Saved::Stopped;
  std::string host, user, path;
  G0_STEP(label, "exchangeFile", exchangeFile(label, &host, &user, &path, mfail));
  if (path.empty()) return 0;
  ObjMgr answer;
  G0_STEP(label, "x7ReadFileToObjMgr", x7ReadFileToObjMgr(host.c_str(), user.c_str(), path.c_str(), &answer.p, mfail));
  sysObj* item = answeredItem(label, answer.p);
  if (!item) return 0;
  G0_STEP(label, "markComponent", markComponent(label, part, item, mfail));
  G0_STEP(label, "x7WriteObjMgrToFile", x7WriteObjMgrToFile(host.c_str(), user.c_str(), path.c_str(), answer.p, mfail));
  *saved = Saved::Done;
  return 0;
}

}  // namespace cmpsave

#endif
