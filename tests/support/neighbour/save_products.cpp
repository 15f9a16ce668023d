// Neighbour rows of a V5 save's products: the saved workbench session (its creation
// through its dialog, its lookup by OBID and its product data). Each answers from the store with the message's standard
// behaviour; creating rows store real objects and place real vault files.
#include <string>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "tests/support/neighbour/neighbour.h"
#include "vyd/msg/vydmess.h"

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

// x0WbSess x3AddPrdData (session, data, mfail): the data related to the session over the
// class that the workbench's constant names, announced with "23x0PrdDoc001"; no open
// workbench object: 1001.
PLTstatus addSessionPrdData(void** a) {
  ObjectPtr sess = arg<ObjectPtr>(a, 0), data = arg<ObjectPtr>(a, 1);
  integer* mfail = arg<integer*>(a, 2);
  *mfail = 0;
  ObjectPtr wb = nullptr, rel = nullptr;
  string cls = nullptr, relClass = nullptr;
  PLTstatus st = _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", &wb, mfail);
  if (st == 0 && *mfail == 0 && !wb) *mfail = 1001;
  if (st == 0 && *mfail == 0) st = objGetClass(wb, &cls);
  MetaPtr meta = nullptr;
  if (st == 0 && *mfail == 0) st = oiMetaGetDefaultMeta(&meta);
  if (st == 0 && *mfail == 0) st = metaGetConstant(meta, cls, "g4PrdDocDataRelC", &relClass);
  if (st == 0 && *mfail == 0) st = _CreateRelation2(relClass, 0, relClass, nullptr, sess, data, &rel, mfail);
  if (st == 0 && *mfail == 0) {
    NVSET p = nullptr;
    dlow_nvs_set(&p, "DOCNAME", text(sess, "x0SessionName").c_str());
    dlow_nvs_set(&p, "FILENAME", text(data, "RelativePath").c_str());
    st = uiShowText("23x0PrdDoc001", p, 1, 0, "x0WbSess", "x3AddPrdData", __LINE__);
    dlow_nvs_destroy(&p);
  }
  objDispose(rel);
  objDispose(wb);
  return st;
}

// The stored sessions of the name.
PLTstatus sessionsNamed(const std::string& name, SetOfObjects* found) {
  return dbQueryAttr("x0WbSess", "x0SessionName", 0, name.c_str(), found);
}

// x0WbSess x3CreateInt (className, sessions out, mfail): a new session named in its create
// dialog (the answer queued for "x0WbSess"), stored; the sessions of that name, the new one
// given its post step when it is the only one. No name entered: no set.
PLTstatus createSession(void** a) {
  SetOfObjects* out = arg<SetOfObjects*>(a, 1);
  integer* mfail = arg<integer*>(a, 2);
  *mfail = 0;
  *out = nullptr;
  ObjectPtr sess = nullptr;
  string button = nullptr;
  PLTstatus st = objNew("x0WbSess", &sess);
  if (st == 0) st = uiShowUserDialog(sess, &button);
  const std::string name = text(sess, "x0SessionName");
  const bool entered = st == 0 && button && std::string(button) == "OKButton" && !name.empty();
  if (st == 0) uiDismissDialog(sess);
  if (entered) st = dbStoreObject(sess);
  if (entered && st == 0) st = sessionsNamed(name, out);
  if (entered && st == 0 && low_set_size(*out) == 1)
    st = _x3CreatePostAtClass(nullptr, 0, static_cast<ObjectPtr>(low_set_get(*out, 0)), mfail);
  nlsStrFree(button);
  objDispose(sess);
  return st;
}

// x0WbSess x3GetPartObjViaObid (className, OBID, session out, mfail): exactly one session
// of that OBID, else 1001.
PLTstatus sessionViaObid(void** a) {
  ObjectPtr* out = arg<ObjectPtr*>(a, 2);
  integer* mfail = arg<integer*>(a, 3);
  *out = nullptr;
  *mfail = 0;
  SetOfObjects hits = nullptr;
  PLTstatus st = dbQueryAttr("x0WbSess", "OBID", 0, arg<PLTconstString>(a, 1), &hits);
  if (st == 0 && low_set_size(hits) == 1) st = objCopy(static_cast<ObjectPtr>(low_set_get(hits, 0)), out);
  else if (st == 0) *mfail = 1001;
  ulyObjDisposeAll(&hits);
  return st;
}

const neighbour::Rows kRows{{"x0WbSessx3AddPrdData", &addSessionPrdData},
                            {"x0WbSessx3CreateInt", &createSession},
                            {"x0WbSessx3GetPartObjViaObid", &sessionViaObid}};

}  // namespace
