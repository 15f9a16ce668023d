// Neighbour row of the CGM file class's creating message that a CGM file sent by the CAD
// side is made into a PDM object with (x3CreateCgm): it reads the request "rfile.vyd"
// beside the file, stores the new object in a frame of its own and answers in the same
// file.
#include <string>

#include "platform/msg/pltmess.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "tests/support/neighbour/neighbour.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

std::string text(ObjectPtr o, const char* attr) {
  string v = nullptr;
  if (o) objGetAttribute(o, attr, &v);
  return v ? v : "";
}

std::string slotOf(sysObj* o, const char* name) {
  const char* v = o ? sys_obj_slotvalue_get(o, name) : nullptr;
  return v ? v : "";
}

// The request beside `file` on the exchange-map host as the session user.
struct Request {
  std::string host, user, path;
  sysObjSet* mgr = nullptr;
  ~Request() { sys_objset_rm(&mgr); }
  PLTstatus read(PLTconstString file, integer* mfail) {
    string h = nullptr, u = nullptr;
    PLTstatus st = x7GetExmapHost(&h, mfail);
    if (st == 0 && *mfail == 0) st = smGetSessionUsrName(&u);
    host = h ? h : "";  // both the platform's
    user = u ? u : "";
    const std::string f = file ? file : "";
    const size_t cut = f.find_last_of("/\\");
    if (st || *mfail) return st;
    if (cut == std::string::npos) {
      *mfail = 1001;
      return 0;
    }
    path = f.substr(0, cut + 1) + "rfile.vyd";
    return x7ReadFileToObjMgr(host.c_str(), user.c_str(), path.c_str(), &mgr, mfail);
  }
  PLTstatus write(integer* mfail) { return x7WriteObjMgrToFile(host.c_str(), user.c_str(), path.c_str(), mgr, mfail); }
  // The one item of a request of the CATIA class; null (mfail 1001) for another request.
  sysObj* item(const char* catClass, integer* mfail) {
    sysObj* root = sys_objset_obj_get(mgr, "ROOT");
    const std::string list = slotOf(root, "SUBASSEMBLIES");
    sysObj* it = nullptr;
    if (slotOf(root, "CATCLASSNAME") == catClass && sys_strlist_len(list.c_str()) == 1) {
      const char* key = sys_strlist_index(list.c_str(), 0);
      it = key ? sys_objset_obj_get(mgr, key) : nullptr;
    }
    if (!it) *mfail = 1001;
    return it;
  }
};

// Stores `obj` (class `cls` when given) for the item in a frame of its own and answers
// the item's identity and "ACTION_SUCCESS" "1".
PLTstatus storeAndAnswer(Request& r, sysObj* item, ObjectPtr obj, PLTconstString file, integer* mfail) {
  const std::string number = slotOf(item, "PARTNUMBER");
  const std::string path = file ? file : "";
  const size_t cut = path.find_last_of("/\\");  // the file's name, as its registration keeps it
  objSetAttribute(obj, "RelativePath", (cut == std::string::npos ? path : path.substr(cut + 1)).c_str());
  objSetAttribute(obj, "x0ExMapFileName", file);
  objSetAttribute(obj, "x0ExMapName", number.c_str());
  int frame = 0;
  PLTstatus st = dbBeginFrame(&frame);
  if (st == 0) {
    st = dbStoreObject(obj);
    if (st) dbClearFrame(frame);
    else dbEndFrame(frame);
  }
  if (st) return st;
  string cls = nullptr;
  objGetClass(obj, &cls);
  sys_obj_slot_set(item, "OBID", text(obj, "OBID").c_str());
  sys_obj_slot_set(item, "DB_NAME", text(obj, "CurDbName").c_str());
  sys_obj_slot_set(item, "DESCRIPTION", number.c_str());
  sys_obj_slot_set(item, "CLASSNAME", cls ? cls : "");
  sys_obj_slot_set(item, "SWAP", "1");
  sys_obj_slot_set(sys_objset_obj_get(r.mgr, "ROOT"), "ACTION_SUCCESS", "1");
  return r.write(mfail);
}

// x3CreateCgm (this, document, interactive, file, mfail): a "CGM" object registered for
// the file; "ACTION_SUCCESS" "0" until it is made, the file written back in every case.
PLTstatus createCgm(void** a) {
  PLTconstString file = arg<PLTconstString>(a, 3);
  integer* mfail = arg<integer*>(a, 4);
  *mfail = 0;
  Request r;
  PLTstatus st = r.read(file, mfail);
  if (st || *mfail) return st;
  sys_obj_slot_set(sys_objset_obj_get(r.mgr, "ROOT"), "ACTION_SUCCESS", "0");
  sysObj* item = r.item("cgm", mfail);
  ObjectPtr cgm = nullptr;
  if (item) st = objNew("CGM", &cgm);
  if (st == 0 && item) st = storeAndAnswer(r, item, cgm, file, mfail);
  objDispose(cgm);
  if (st == 0 && !item) {
    integer m = 0;
    st = r.write(&m);
  }
  return st;
}

const neighbour::Rows kRows{{"x0CatCgmx3CreateCgm", &createCgm}};

}  // namespace
