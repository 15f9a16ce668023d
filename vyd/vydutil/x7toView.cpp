// The filter of the children a transfer sends: the distinct parts behind the children go
// to the site's exit x3FilterPartsToSend once, and the children whose part did not come
// back leave both parallel sets, walked from the end so that removals keep the order.
#include "vyd/vydutil/x7toView.h"

#include <string>
#include <unordered_set>

#include "fep/msg/fepmethod.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"

namespace {

// A refusal sets this in mfail while the returned status stays 0, so callers have to look at both.
constexpr integer kFailed = 1001;

// A missing OBID gives the empty string, so parts without one count as the same part.
std::string obidOf(ObjectPtr obj) {
  string v = nullptr;
  objGetAttribute(obj, "OBID", &v);
  return v ? v : "";
}

const char* orNull(const char* v) { return v ? v : "Null"; }

// The distinct parts of the items, in the order first met.
PLTstatus collectParts(const char* label, SetOfObjects items, SetOfObjects parts, integer* mfail) {
  std::unordered_set<std::string> seen;
  for (int i = 0, n = low_set_size(items); i < n; ++i) {
    ObjectPtr item = static_cast<ObjectPtr>(low_set_get(items, i));
    if (!item) {
      feput_trace(label, "itemObj is NULL");
      *mfail = kFailed;
      return 0;
    }
    ObjectPtr part = nullptr;
    PLTstatus dstat = _g3GetPartFromGenItemAtClass(nullptr, 0, item, &part, mfail);
    if (dstat) {
      feput_trace_failed(label, "g3GetPartFromGenItem");
      return dstat;
    }
    if (*mfail) return 0;
    if (!part) {
      feput_trace(label, "partObj is NULL");
      *mfail = kFailed;
      return 0;
    }
    // The set keeps the first object met for an OBID, and a repeat is disposed of because nothing
    // else holds it. Items with parts A, B, A leave A, B in the set.
    if (seen.insert(obidOf(part)).second) low_set_add(parts, part);
    else objDispose(part);
  }
  return 0;
}

// Walks the items backwards and removes those whose part the exit dropped.
PLTstatus dropFiltered(const char* label, SetOfObjects items, SetOfObjects rels,
                       const std::unordered_set<std::string>& kept, integer* mfail) {
  // Removing entry i only shifts entries already dealt with: of 0 to 3 with 2 dropped, the old 3
  // moves to 2 and the walk goes on at 1.
  for (int i = low_set_size(items) - 1; i >= 0; --i) {
    ObjectPtr item = static_cast<ObjectPtr>(low_set_get(items, i));
    SetOfObjects orig = nullptr;
    PLTstatus dstat = objGetSetOfObjects(item, "g2GIOrigObjSet", &orig);
    if (dstat) {
      feput_trace_failed(label, "objGetSetOfObjects");
      return dstat;
    }
    if (low_set_size(orig) != 1) {
      feput_trace(label, "!origRelObjs");
      *mfail = kFailed;
      return 0;
    }
    string right = nullptr;
    objGetAttribute(static_cast<ObjectPtr>(low_set_get(orig, 0)), "Right", &right);
    // "Right" is matched against the OBIDs of the parts that came back; a relation without that
    // value counts as filtered out.
    if (right && kept.count(right)) continue;
    string number = nullptr;
    objGetAttribute(item, "PartNumber", &number);
    feput_trace(label, "Filtered out part \"%s\" with obid \"%s\".", orNull(number), orNull(right));
    // Both removals use the same i, so the sets stay parallel even when a later item ends the walk
    // with a failure.
    objDispose(static_cast<ObjectPtr>(low_set_remove(items, i)));
    objDispose(static_cast<ObjectPtr>(low_set_remove(rels, i)));
  }
  return 0;
}

}  // namespace

PLTstatus x7FilterItemsToSend(VYDConstString sTargetSystem, SetOfObjects* itemObjs, SetOfObjects* relObjs,
                              integer* mfail) {
  static const char label[] = "x7FilterItemsToSend";
  *mfail = 0;
  if (!itemObjs || low_set_size(*itemObjs) == 0) {
    feput_trace(label, "Nothing to do");
    return 0;
  }
  const int nItems = low_set_size(*itemObjs);
  // A null relObjs counts as size 0 and is refused below, as the items are not empty here; the
  // later use of *relObjs relies on this.
  const int nRels = relObjs ? low_set_size(*relObjs) : 0;
  if (nItems != nRels) {
    feput_trace(label, "Size of itemObjs is [%i], size of relObjs is [%i].", nItems, nRels);
    *mfail = kFailed;
    return 0;
  }
  SetOfObjects parts = low_set_create(nItems);
  std::unordered_set<std::string> kept;
  PLTstatus dstat = collectParts(label, *itemObjs, parts, mfail);
  if (dstat == 0 && *mfail == 0) {
    // The exit gets the address of the set, so parts and its size are read afresh afterwards.
    dstat = _x3FilterPartsToSend("x0WkBnch", 0, "x0WkBnch", sTargetSystem, &parts, mfail);
    if (dstat) feput_trace_failed(label, "x3FilterPartsToSend");
  }
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(parts); ++i) {
    ObjectPtr part = static_cast<ObjectPtr>(low_set_get(parts, i));
    if (!part) {
      feput_trace(label, "partObj is NULL");
      *mfail = kFailed;
    } else {
      kept.insert(obidOf(part));
    }
  }
  // Nothing leaves the caller's sets before kept is complete, so an earlier failure leaves both as
  // they came.
  if (dstat == 0 && *mfail == 0) dstat = dropFiltered(label, *itemObjs, *relObjs, kept, mfail);
  objDisposeAll(parts);
  return dstat;
}
