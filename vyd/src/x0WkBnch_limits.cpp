// x0WkBnch: the workbench measured against the limits of the CATIA session that announced
// the request (x3CheckWBvsCatiaPrefs). It counts the models of the root item, the
// temporary item and every displayed item, completing the context on the way, and asks
// the user whether to go on when a limit is exceeded. Counters saturate instead of
// wrapping, so that a huge or hostile model value can never make the sum pass a limit.
#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

using namespace x0wb;

const char kLabel[] = "x0WkBnch:x3CheckWBvsCatiaPrefs";
constexpr int64_t kSumIndexBound = 128000;

// The leading decimal number of a text (blanks and a sign allowed); 0 for none, the
// nearest 64-bit value for one too large.
int64_t number(const char* text) { return text ? std::strtoll(text, nullptr, 10) : 0; }

int64_t add(int64_t a, int64_t b) {
  int64_t r = 0;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t times5(int64_t a) {
  int64_t r = 0;
  if (!__builtin_mul_overflow(a, int64_t{5}, &r)) return r;
  return a > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

struct Counts {
  int64_t maxData = 0, maxIndex = 0, totalOverlayIndex = 0, models = 0;
};

PLTstatus attrNumber(ObjectPtr model, const char* attr, int64_t* value) {
  string v = nullptr;
  PLTstatus dstat = objGetAttribute(model, attr, &v);
  *value = number(v);
  return dstat;
}

PLTstatus countModels(SetOfObjects models, Counts& c) {
  c.models = add(c.models, low_set_size(models));
  for (int i = 0, n = low_set_size(models); i < n; ++i) {
    ObjectPtr model = static_cast<ObjectPtr>(low_set_get(models, i));
    int64_t data = 0, index = 0;
    PLTstatus dstat = attrNumber(model, "x0CatiaModelData", &data);
    if (dstat == 0) dstat = attrNumber(model, "x0CatiaModelIndex", &index);
    if (dstat != 0) {
      feput_trace_failed(kLabel, "objGetAttribute");
      return dstat;
    }
    if (data > c.maxData) c.maxData = data;
    c.totalOverlayIndex = add(c.totalOverlayIndex, index);
    if (index > c.maxIndex) c.maxIndex = index;
  }
  return 0;
}

struct Sets {
  SetOfObjects models = nullptr, reps = nullptr;
  ~Sets() {
    objDisposeAll(models);
    objDisposeAll(reps);
  }
};

// Counts the models of one item; a displayed item whose representations were not fetched
// yet keeps the ones just fetched.
PLTstatus countItem(ObjectPtr item, bool complete, Counts& c, integer* mfail) {
  Sets s;
  PLTstatus dstat = _g3GetModelsAndModRepsAtClass(nullptr, 0, item, &s.models, &s.reps, mfail);
  if (wbFailed(kLabel, "_g3GetModelsAndModRepsAtClass", dstat, *mfail)) return dstat;
  if (complete) {
    string fetched = nullptr;
    if ((dstat = objGetAttribute(item, "g0ModelsFetched", &fetched)) != 0) return dstat;
    if (!wbEqual(fetched, "+")) {
      if ((dstat = objSetSetOfObjects(item, "g0ModRepObjSet", s.reps)) != 0) return dstat;
      if ((dstat = objSetAttribute(item, "g0ModelsFetched", "+")) != 0) return dstat;
    }
  }
  return countModels(s.models, c);
}

PLTstatus countDisplayed(ObjectPtr ctx, Counts& c, integer* mfail) {
  feput_trace(kLabel, "Check all occurencies in CtxObj");
  SetOfObjects rels = nullptr;
  PLTstatus dstat = objGetSetOfObjects(ctx, "g2GnItDpList", &rels);
  for (int i = 0, n = low_set_size(rels); dstat == 0 && *mfail == 0 && i < n; ++i) {
    ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(rels, i));
    int isNull = 1;
    ObjectPtr item = nullptr;
    if ((dstat = objIsAttributeNull(rel, "RightMember", &isNull)) != 0 || isNull) continue;
    if ((dstat = objGetObject(rel, "RightMember", &item)) != 0) break;
    dstat = countItem(item, true, c, mfail);
  }
  if (dstat != 0 || *mfail != 0) return dstat;
  dstat = _g3StoreCtx(kGenWB, 0, kGenWB, ctx, mfail);
  if (!wbFailed(kLabel, "_g3StoreCtx", dstat, *mfail)) feput_trace(kLabel, "Saved CtxObj");
  return dstat;
}

struct Objects {
  ObjectPtr root = nullptr, tmp = nullptr, ctx = nullptr;
  string limits[4] = {};
  NVSET inserts = nullptr;
  ~Objects() {
    for (ObjectPtr o : {root, tmp, ctx}) objDispose(o);
    for (string s : limits) nlsStrFree(s);
    dlow_nvs_destroy(&inserts);
  }
};

PLTstatus ask(Objects& o, const Counts& c, const int64_t limit[4], int* bContinue) {
  const int64_t sumIndex = add(c.totalOverlayIndex, c.maxIndex);
  const std::pair<const char*, int64_t> inserts[] = {
      {"WMD", c.maxData},           {"CMD", limit[0]},         {"WMI", c.maxIndex},
      {"VYD", limit[1]},            {"WOI", c.totalOverlayIndex}, {"COI", limit[2]},
      {"WSM", times5(c.models)},    {"CSM", limit[3]},         {"WSI", sumIndex}};
  for (const auto& [name, value] : inserts) {
    char text[32];
    std::snprintf(text, sizeof text, "%6" PRId64, value);
    if (PLTstatus dstat = dlow_nvs_set(&o.inserts, name, text)) return dstat;
  }
  int answer = 0;
  PLTstatus dstat = uiShowConfirm("73x0WkBnch001", o.inserts, 0, &answer);
  if (dstat == 0 && answer == 0) *bContinue = 0;
  return dstat;
}

PLTstatus check(Objects& o, int* bContinue, integer* mfail) {
  std::string autoCheck;
  bool set = false;
  PLTstatus dstat = x3::prefValue("x0Prefs", "x1AutoCheckWB", &autoCheck, &set, mfail);
  if (wbFailed(kLabel, "GetPrefFromSesObj", dstat, *mfail) || autoCheck != "+") return dstat;

  Counts c;
  dstat = _g3GetRootItem(kGenWB, 0, kGenWB, &o.root, mfail);
  if (wbFailed(kLabel, "_g3GetRootItem", dstat, *mfail)) return dstat;
  if ((dstat = countItem(o.root, false, c, mfail)) != 0 || *mfail != 0) return dstat;
  dstat = _g3GlobPtrGet(kGenWB, 0, kGenWB, "TmpItem", &o.tmp, mfail);
  if (wbFailed(kLabel, "_g3GlobPtrGet", dstat, *mfail)) return dstat;
  if (!o.tmp) feput_trace(kLabel, "No temporary object!");
  else if ((dstat = countItem(o.tmp, false, c, mfail)) != 0 || *mfail != 0) return dstat;
  feput_trace(kLabel, "Check Workbench has content");
  dstat = _g3ReStoreCtx(kGenWB, 0, kGenWB, &o.ctx, mfail);
  if (wbFailed(kLabel, "_g3ReStoreCtx", dstat, *mfail)) return dstat;
  if (o.ctx && ((dstat = countDisplayed(o.ctx, c, mfail)) != 0 || *mfail != 0)) return dstat;

  dstat = x7ReadCatiaPrefsInCom(&o.limits[0], &o.limits[1], &o.limits[2], &o.limits[3], mfail);
  if (wbFailed(kLabel, "x7ReadCatiaPrefsInCom", dstat, *mfail)) return dstat;
  int64_t limit[4];
  for (int i = 0; i < 4; ++i) limit[i] = number(o.limits[i]);
  const bool exceeded = c.maxData > limit[0] || c.maxIndex > limit[1] || c.totalOverlayIndex > limit[2] ||
                        times5(c.models) > limit[3] || add(c.totalOverlayIndex, c.maxIndex) > kSumIndexBound;
  return exceeded ? ask(o, c, limit, bContinue) : 0;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3CheckWBvsCatiaPrefs(PLTconstString ClassName, int* bContinue, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3CheckWBvsCatiaPrefs";
  PLTstatus dstat = 0;
  WB_REQUIRE(ClassName);
  WB_REQUIRE(bContinue);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  *bContinue = 1;
  {
    Objects o;
    dstat = check(o, bContinue, mfail);
  }
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydx0WkBnchx3CheckWBvsCatiaPrefs)
