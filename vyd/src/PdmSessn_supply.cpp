// PdmSessn: a supply file of the CATIA session stored in the PDM (x3StoreSupplyFile): the
// site's exit names the place for the chain's objects, the file goes there from the
// exchange map, and the site's second exit follows the copy. A failure after the
// connection prologue is answered ("ACTION_SUCCESS" "0" with the return codes so far).
#include <string>

#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace pdms;

namespace {

const char kCopyFailed[] = "File copy in Duvurezera failed";

struct Supply {
  Query q;
  integer* mfail;
  SetOfStrings obids = low_set_create_str(2), dbNames = low_set_create_str(2), classNames = low_set_create_str(2);
  string wbClass = nullptr;  // the workbench object's own
  string host = nullptr, path = nullptr, firstCode = nullptr, secondCode = nullptr, exmap = nullptr;
  std::string copyFailed;
  Supply(const char* label, integer* m) : q("x3StoreSupplyFile", label, m), mfail(m) {}
  Supply(const Supply&) = delete;
  Supply& operator=(const Supply&) = delete;
  ~Supply() {
    for (SetOfStrings* s : {&obids, &dbNames, &classNames}) low_set_destroy(s);
    for (string s : {host, path, firstCode, secondCode, exmap}) nlsStrFree(s);
  }
  std::string returnCode() const {
    const char* second = secondCode ? secondCode : copyFailed.c_str();
    return std::string(firstCode ? firstCode : "") + "\n" + second;
  }
};

// A failing status ends the message unanswered, an mfail is answered.
PLTstatus store(Supply& s) {
  integer* mfail = s.mfail;
  const char* label = s.q.label;
  PLTstatus dstat = workbenchObject(label, kWkBnch, &s.q.wbObj, mfail);
  if (dstat != 0 || *mfail != 0) return dstat;
  if (!s.q.wbObj) {
    feput_trace(label, "No WorkBenchObject");
    *mfail = kFailed;
    return 0;
  }
  // The exits go to the workbench object's own class, which a site may have derived.
  if ((dstat = objGetClass(s.q.wbObj, &s.wbClass)) != 0) return dstat;
  dstat = walkItems(s.q, mfail, [&](const char*, sysObj* obj) -> PLTstatus {
    low_set_add_str(s.obids, slot(obj, "OBID").c_str());
    low_set_add_str(s.dbNames, slot(obj, "DB_NAME").c_str());
    low_set_add_str(s.classNames, slot(obj, "CLASSNAME").c_str());
    return 0;
  });
  if (dstat != 0) return dstat;
  const std::string file = slot(s.q.cmd, "FILENAME"), info = slot(s.q.cmd, "INFOFROMCAD");
  // Only one file of the exchange map may be named: no exit sees any other name.
  if (!x7IsPlainFileName(file.c_str())) {
    feput_trace(label, "not a plain file name [%s]", file.c_str());
    *mfail = kFailed;
    return 0;
  }
  dstat = _x3GetSupplyFilePath(s.wbClass, 0, s.wbClass, s.obids, s.dbNames, s.classNames, file.c_str(), info.c_str(),
                               &s.host, &s.path, &s.firstCode, mfail);
  if (failed(label, "_x3GetSupplyFilePath", dstat, *mfail)) return dstat;
  dstat = x7ReadExchngMapInCom(&s.exmap, mfail);
  if (failed(label, "x7ReadExchngMapInCom", dstat, *mfail)) return dstat;
  const std::string map = s.exmap ? s.exmap : "";
  const std::string source = map + (map.compare(0, 1, "/") == 0 ? "/" : "\\") + file;
  dstat = x7CheckExchgFileName(source.c_str(), map.c_str(), mfail);
  if (failed(label, "x7CheckExchgFileName", dstat, *mfail)) return dstat;
  ftStatus_t ft = 0;
  dstat = ftTransferAsBinary(s.q.account.host, s.q.account.user, source.c_str(), s.host, s.q.account.user, s.path,
                             &ft);
  if (dstat != 0) {
    feput_trace_failed(label, "ftTransferAsBinary");
    return dstat;
  }
  if (ft != 0) {
    feput_trace(label, "copy of [%s] failed (%d)", source.c_str(), static_cast<int>(ft));
    s.copyFailed = kCopyFailed;
    *mfail = static_cast<integer>(ft);
    return 0;
  }
  dstat = _x3StoreSupplyFileCus(s.wbClass, 0, s.wbClass, s.obids, s.dbNames, s.classNames, s.host, s.path, info.c_str(),
                                &s.secondCode, mfail);
  failed(label, "_x3StoreSupplyFileCus", dstat, *mfail);
  return dstat;
}

PLTstatus storeSupplyFile(Supply& s, SetOfStrings inputSet) {
  PLTstatus dstat = s.q.open(inputSet);
  if (dstat != 0 || *s.mfail != 0 || !s.q.proceed) return dstat;
  if (s.q.cmd) {
    if ((dstat = store(s)) != 0) return dstat;
    sysObj* root = sys_objset_obj_get(s.q.objMgr, "ROOT");
    if (!root) sys_objset_obj_create(s.q.objMgr, "ROOT", &root);
    sys_obj_slot_set(root, "ACTION_SUCCESS", *s.mfail != 0 ? "0" : "1");
    sys_obj_slot_set(s.q.cmd, "RETURN_CODE", s.returnCode().c_str());
  }
  // The CAD side learns of an answered failure from the file: the message ends with the
  // write's own outcome.
  if ((dstat = s.q.writeBack(s.mfail)) != 0) return dstat;
  return s.q.restoreSaved(true);
}

}  // namespace

extern "C" PDMS_IMPL(x3StoreSupplyFile) {
  PDMS_BEGIN(x3StoreSupplyFile);
  Supply s(shape.label(), mfail);
  return shape.end(storeSupplyFile(s, inputSet));
}
METHOD_ENTRY(vydPdmSessnx3StoreSupplyFile)
