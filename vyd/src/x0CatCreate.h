// What the creation of a CATIA V5 part and drawing from a file of the CAD side's exchange
// map share (x0CatPrt's x3CreateCatPrt, x0CatDrw's x3CreateCatDrw and x3CreateCatDrwObject):
// the request "rfile.vyd" beside the file, its one item, the model information, the
// create dialog run for the new object, and the answer with the drop onto the CATIA
// workbench. A request the creation cannot serve ends with mfail 1001 and leaves the
// exchange file as the CAD side wrote it. Internal to the product library.
#ifndef VYD_SRC_X0CATCREATE_H
#define VYD_SRC_X0CATCREATE_H

#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "plt/plt.h"
#include "sysutil/sys_objset.h"

namespace x0catcreate {

// One creation's request and what it collects.
struct Request {
  Request(const char* l, ObjectPtr o, PLTconstString f, integer* m) : label(l), obj(o), file(f), mfail(m) {}
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request();

  const char* label;
  ObjectPtr obj;
  PLTconstString file;
  integer* mfail;
  const char* user = nullptr;  // the platform's
  const char* host = nullptr;  // the exchange-map host, the configuration's
  std::string workloc, workDir, workHost, path;
  g0tree::Str modelName;
  sysObjSet* mgr = nullptr;
  sysObj* root = nullptr;
  sysObj* item = nullptr;
  SetOfStrings lines = nullptr;  // the message lines for STATS
  NVSET infos = nullptr;         // the model information, none without an object of it

  // The default work location of the save preferences, the session user, the exchange-map
  // host and, with a work location, its directory and host.
  PLTstatus account();
  // x0ExMapFileName and the new model's name, then the request beside the file read and
  // its ROOT of CATIA class `catClass` with one item; a request of another class or with
  // another count of items, a file outside the exchange map or without a directory, and
  // a host of unknown file system end the creation with mfail 1001.
  PLTstatus read(ObjectPtr doc, const char* catClass);
  // The model information of the item: the slots of the object its MODEL_INFO's first
  // element names; *named false when MODEL_INFO is missing.
  PLTstatus modelInfos(bool* named);
  // The platform's last text, trimmed or as it is, added to the message lines.
  void addLastText(bool trimmed);
  // The item's identity in the answer; `descAttr` gives DESCRIPTION.
  PLTstatus answerIdentity(const char* descAttr);
  // The drop of the new object onto the CATIA workbench when ROOT asks for it, then the
  // answer written over the request.
  PLTstatus dropAndWrite();
};

// The value of a slot, "" when it or its object is missing.
std::string slot(sysObj* obj, const char* name);

// The create dialog of the object's class (x4CreateDialogC), with the platform's defaults
// for `defaultsClass`, preset and run: shown when `interact` is 1, else validated and
// processed. Either way the dialog's creation stores the object. A cancel comes back as
// mfail 1176 (traced as `cancelTrace`).
struct DialogPresets {
  const char* modelName;
  const char* workloc;   // null or empty: the dialog's default
  const char* workHost;  // null or empty: the dialog's default
  const char* description;
};
PLTstatus runCreateDialog(const char* label, ObjectPtr obj, const char* defaultsClass, const DialogPresets& preset,
                          int interact, const char* cancelTrace, integer* mfail);

}  // namespace x0catcreate

#endif
