// The workbench lock of the tree messages: the variables g0ExpDeexp ("+" free) and
// g0AcceptToCatia ("+" transfers to CATIA accepted) of the workbench information object,
// taken by an expansion or hide and given back on every way out, failures included.
#ifndef FEP_SRC_G0TREELOCK_H
#define FEP_SRC_G0TREELOCK_H

#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"

namespace g0tree {

// Reactivates the browser window when the method ends, whatever the outcome.
struct ActiveWindowAgain {
  ~ActiveWindowAgain() { uiActivateBrowserWindow(); }
};

class TreeLock {
 public:
  TreeLock(const char* label, const char* unit, const char* func) : label_(label), unit_(unit), func_(func) {}
  TreeLock(const TreeLock&) = delete;
  TreeLock& operator=(const TreeLock&) = delete;

  // The node's workbench class and the name of its information object.
  PLTstatus find(ObjectPtr node, integer* mfail) {
    PLTstatus st = _g3GetWBClassFrmItmAtClass(nullptr, 0, node, wbClass_.out(), mfail);
    if (st == 0 && *mfail == 0) st = getConstant(wbClass_.c(), "g0WBInfoC", info_);
    return st;
  }
  const char* wbClass() const { return wbClass_.c(); }
  // The class that the variables are read and written through while held (the
  // workbench class unless set).
  void sendTo(const char* receiver) { receiver_ = receiver; }
  const char* info() const { return info_.c(); }

  PLTstatus get(const char* var, Str& value, integer* mfail) {
    value.reset();
    return _g3GlobVarGet(at(), 0, at(), info_.c(), var, value.out(), mfail);
  }

  // Takes the lock unless another expansion or hide holds it: then "23g0GenItm009" is
  // shown and *refused set, and nothing is changed. With `transfers` the transfers to
  // CATIA are refused too while the lock is held.
  PLTstatus take(bool transfers, bool* refused, integer* mfail) {
    Str lock;
    *refused = false;
    PLTstatus st = get("g0ExpDeexp", lock, mfail);
    if (st || *mfail) return st;
    if (!lock.is("+")) {
      *refused = true;
      return show("23g0GenItm009", 1, 0, unit_, func_);
    }
    st = put(at(), "g0ExpDeexp", "-", mfail);
    if (st || *mfail) return st;
    taken_ = true;
    return transfers ? refuseTransfers(mfail) : 0;
  }

  // Refuses transfers to CATIA until acceptTransfers or giveBack.
  PLTstatus refuseTransfers(integer* mfail) {
    PLTstatus st = put(at(), "g0AcceptToCatia", "-", mfail);
    if (st == 0 && *mfail == 0) transfersRefused_ = true;
    return st;
  }

  // The clean-up: "+" into g0ExpDeexp where the lock was taken, then into
  // g0AcceptToCatia where transfers were refused. The method's outcome stays unless a put
  // fails: then its status is the result and the second put is not made.
  PLTstatus giveBack(PLTstatus dstat, integer* mfail, const char* receiver = "g0GenWB") {
    if (taken_) {
      PLTstatus st = putQuietly(receiver, "g0ExpDeexp", mfail);
      if (st) return st;
      taken_ = false;
    }
    return acceptTransfers(dstat, mfail, receiver);
  }
  PLTstatus acceptTransfers(PLTstatus dstat, integer* mfail, const char* receiver = nullptr) {
    if (!transfersRefused_) return dstat;
    PLTstatus st = putQuietly(receiver ? receiver : wbClass_.c(), "g0AcceptToCatia", mfail);
    if (st) return st;
    transfersRefused_ = false;
    return dstat;
  }

 // The end of a document representation's expansion or hide, which refused transfers
  // without taking the lock: both variables become "+" once its steps have all run, and
  // transfers are accepted again after a failure too, so that one failing read does not
  // refuse transfers to CATIA for the rest of the session.
  PLTstatus endOfRefusal(PLTstatus dstat, integer* mfail) {
    if (dstat == 0 && *mfail == 0) {
      PLTstatus st = put("g0GenWB", "g0ExpDeexp", "+", mfail);
      PLTstatus accepted = acceptTransfers(0, mfail, "g0GenWB");
      return st ? st : accepted;
    }
    return acceptTransfers(dstat, mfail, "g0GenWB");
  }

 private:
  const char* at() const { return receiver_ ? receiver_ : wbClass_.c(); }
  PLTstatus put(const char* receiver, const char* var, const char* value, integer* mfail) {
    return _g3GlobVarPut(receiver, 0, receiver, info_.c(), var, value, mfail);
  }
  // A put of "+" in the clean-up: its own failure variable, so that the method's failure
  // stays what the caller sees; an application failure of the put itself becomes the
  // method's when the method had none.
  PLTstatus putQuietly(const char* receiver, const char* var, integer* mfail) {
    integer own = 0;
    PLTstatus st = put(receiver, var, "+", &own);
    if (st) feput_trace_failed(label_, "_g3GlobVarPut");
    if (st == 0 && own && *mfail == 0) *mfail = own;
    return st;
  }

  const char* label_;
  const char* unit_;
  const char* func_;
  Str wbClass_, info_;
  const char* receiver_ = nullptr;
  bool taken_ = false, transfersRefused_ = false;
};

}  // namespace g0tree

#endif
