// x1DmuVol: the dialog of the search in a DMU volume. Its defaults list the DMU files of
// the DMU location (only those holding every selected object when the opener passes
// some), its value set the stored volumes of the chosen file's part, and its validation
// takes a volume name or a complete box with its minimum below its maximum on each axis,
// in millimetres afterwards. Numbers are read and written with "." whatever the locale.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"
#include "vyd/vydutil/x7DMUFnc.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7ReadBound.h"
#include "vyd/src/x1DmuBox.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

extern "C" {
PLTstatus vydx1DmuVolSetDialogDefaults(ObjectPtr thisPtr, PLTconstString originClassName, ObjectPtr originObject,
                                       SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail);
PLTstatus vydx1DmuVolx3GetDmuVolNameVS(ObjectPtr this_, PLTconstString ValueSetName, PLTconstString LvAttribute,
                                       PLTconstString RealClass, ObjectPtr RealObj, SetOfStrings extraStr,
                                       SetOfObjects extraObj, int* uiSort, string* uiTextId, NVSET* uiTextInserts,
                                       SetOfStrings* values, integer* mfail);
PLTstatus vydx1DmuVolValidateDialog(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                    SetOfStrings* extraStr, SetOfObjects* extraObj, SetOfStrings* badArgs,
                                    integer* mfail);
}

namespace {

const char kCls[] = "x1DmuVol";
const char kSuffix[] = ".dmu";
// The axes are checked as pairs of the box's bounds.
using x1dmubox::kBox;

std::string textOf(ObjectPtr o, const char* a) {
  const char* v = attr(o, a);
  return v ? v : "";
}

// The plain decimal at the start of a text with "." as its point, as atof reads it under
// the "C" locale; a text without a number reads as 0.
double number(const std::string& text) {
  double v = 0;
  x7ReadDmuNumber(text.c_str(), &v);
  return v;
}

// "%f" of a number with "." as its point whatever the locale.
std::string fixed(double v) {
  char text[512];
  std::snprintf(text, sizeof text, "%f", v);
  std::string out = text;
  for (char& c : out)
    if (c == ',') c = '.';
  return out;
}

// 1 when every selected object's OBID is the model OBID (field 3) of some line; the
// field must equal it, so that "12" does not take a file that holds only "123".
bool holdsEvery(SetOfStrings lines, SetOfObjects selected) {
  std::vector<bool> found(size_t(low_set_size(selected)), false);
  for (int i = 0; i < low_set_size(lines); ++i) {
    const std::string line = low_set_get_str(lines, i) ? low_set_get_str(lines, i) : "";
    size_t at = 0;
    for (int k = 0; k < 3 && at != std::string::npos; ++k) at = line.find(';', k ? at + 1 : 0);
    if (at == std::string::npos) continue;
    const size_t end = line.find(';', at + 1);
    const std::string field = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    for (int k = 0; k < low_set_size(selected); ++k)
      if (field == textOf(static_cast<ObjectPtr>(low_set_get(selected, k)), "OBID")) found[size_t(k)] = true;
  }
  for (bool f : found)
    if (!f) return false;
  return true;
}

// The names of the DMU files of the location that qualify, in the listing's order.
PLTstatus qualifyingFiles(const char* label, SetOfObjects* extraObj, Strs& names, integer* mfail) {
  Obj loc;
  Strs listing;
  G0_STEP(label, "x7GetDmuLocation", x7GetDmuLocation(loc.out(), mfail));
  G0_STEP(label, "_InflateAllDynamicAttrsAtClass", _InflateAllDynamicAttrsAtClass(nullptr, 0, loc.p, mfail));
  const std::string dir = textOf(loc.p, "FullPath"), host = textOf(loc.p, "HostName");
  feput_trace(label, "vlPath:%s", dir.c_str());
  osGetDirContents(host.c_str(), PLT_TRUSTED_USER, dir.c_str(), &listing.p);
  if (!listing.p) return 0;
  names.p = low_set_create_str(8);
  const long long bound = x7bound::dmuReadBound();
  for (int i = 0; i < listing.size(); ++i) {
    const char* tail = x7GetPathTail(host.c_str(), PLT_TRUSTED_USER, listing.at(i));
    const std::string file = tail ? tail : "";
    if (file.size() < 4 || file.compare(file.size() - 4, 4, kSuffix) != 0) continue;
    feput_trace(label, "sFileName:%s", file.c_str());
    const std::string candidate = file.substr(0, file.size() - 4);
    if (!*extraObj) {
      low_set_add_str(names.p, candidate.c_str());
      continue;
    }
    Strs lines;
    ftStatus_t ftstat = 0;
    G0_STEP(label, "readStringSetWithin",
            x7bound::readStringSetWithin(host.c_str(), PLT_TRUSTED_USER, listing.at(i), bound, &lines.p, &ftstat, mfail));
    // A file past the bound is told as the other DMU readers tell it, not passed on as a
    // transfer status the user never reads.
    if (x7bound::overBound(ftstat))
      return x7bound::showRefusal(ftstat, host.c_str(), PLT_TRUSTED_USER, listing.at(i), label, mfail, bound);
    if (ftstat) {
      *mfail = integer(ftstat);
      return 0;
    }
    if (holdsEvery(lines.p, *extraObj)) low_set_add_str(names.p, candidate.c_str());
  }
  return 0;
}

// The first axis whose minimum is not below its maximum, reported; *refused then.
PLTstatus checkAxes(const char* label, ObjectPtr dialog, bool* refused) {
  *refused = false;
  static const char* const kAxes[] = {"x", "y", "z"};
  for (int a = 0; a < 3; ++a) {
    const double lo = number(textOf(dialog, kBox[2 * a])), hi = number(textOf(dialog, kBox[2 * a + 1]));
    feput_trace(label, "%s:Min:%f:Max:%f", kAxes[a], lo, hi);
    if (lo < hi) continue;
    *refused = true;
    NVSET inserts = nullptr;
    PLTstatus st = dlow_nvs_set(&inserts, "MIN", fixed(lo).substr(0, 255).c_str());
    if (st == 0) st = dlow_nvs_set(&inserts, "MAX", fixed(hi).substr(0, 255).c_str());
    if (st == 0) st = uiShowText("32DMUVOL25", inserts, 0, 0, kCls, label, __LINE__);
    dlow_nvs_destroy(&inserts);
    return st;
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx1DmuVolSetDialogDefaults(ObjectPtr thisPtr, PLTconstString originClassName,
                                                  ObjectPtr originObject, SetOfStrings* extraStr,
                                                  SetOfObjects* extraObj, integer* mfail) {
  static const char label[] = "x1DmuVol:SetDialogDefaults";
  PLTstatus st = Args(label, kCls)
                     .need(thisPtr, "thisPtr")
                     .need(mfail, "mfail")
                     .need(extraStr, "extraStr")
                     .need(extraObj, "extraObj")
                     .result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  Strs names;
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "_SetDialogDefaultsAtClass",
            _SetDialogDefaultsAtClass(kCls, 1, thisPtr, originClassName, originObject, extraStr, extraObj, mfail));
    G0_STEP(label, "qualifyingFiles", qualifyingFiles(label, extraObj, names, mfail));
    if (names.size() > 0) G0_CALL(label, "objSetList x0FileList", objSetList(thisPtr, "x0FileList", names.p));
    return 0;
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

extern "C" PLTstatus vydx1DmuVolx3GetDmuVolNameVS(ObjectPtr this_, PLTconstString ValueSetName,
                                                  PLTconstString LvAttribute, PLTconstString, ObjectPtr, SetOfStrings,
                                                  SetOfObjects, int* uiSort, string* uiTextId, NVSET* uiTextInserts,
                                                  SetOfStrings* values, integer* mfail) {
  static const char label[] = "x1DmuVol:x3GetDmuVolNameVS";
  PLTstatus st = Args(label, kCls)
                     .need(this_, "this")
                     .need(ValueSetName, "ValueSetName")
                     .need(LvAttribute, "LvAttribute")
                     .need(uiSort, "uiSort")
                     .need(uiTextId, "uiTextId")
                     .need(uiTextInserts, "uiTextInserts")
                     .need(values, "values")
                     .need(mfail, "mfail")
                     .result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  Strs select;
  Objs volumes;
  auto steps = [&]() -> PLTstatus {
    const std::string chosen = textOf(this_, "x0DmuPartNumber");
    string sepText = nullptr;
    G0_CALL(label, "cfgGetValue VYD_DMU_FILENAME_SEP", cfgGetValue("VYD_DMU_FILENAME_SEP", &sepText));
    const std::string sep = sepText && *sepText ? sepText : "_";
    const std::string partNumber = chosen.substr(0, chosen.find(sep));
    feput_trace(label, "PartNumber:%s", partNumber.c_str());
    *values = low_set_create_str(8);
    G0_CALL(label, "oiSqlCreateSelect", oiSqlCreateSelect(&select.p));
    G0_CALL(label, "oiSqlWhereEQ PartNumber", oiSqlWhereEQ(&select.p, "PartNumber", partNumber.c_str()));
    G0_STEP(label, "_QueryWhere", _QueryWhere("x0DmuVol", 0, "x0DmuVol", select.p, volumes.out(), mfail));
    for (int i = 0; i < volumes.size(); ++i) low_set_add_str(*values, textOf(volumes.at(i), "DocumentName").c_str());
    return 0;
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

extern "C" PLTstatus vydx1DmuVolValidateDialog(ObjectPtr this_, PLTconstString, ObjectPtr, SetOfStrings* extraStr,
                                               SetOfObjects* extraObj, SetOfStrings* badArgs, integer* mfail) {
  static const char label[] = "x1DmuVol:ValidateDialog";
  PLTstatus st = Args(label, kCls)
                     .need(this_, "this")
                     .need(badArgs, "badArgs")
                     .need(mfail, "mfail")
                     .need(extraStr, "extraStr")
                     .need(extraObj, "extraObj")
                     .result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  auto steps = [&]() -> PLTstatus {
    if (feput_check_debug()) objDump(this_);
    // The search reads the chosen file as the trusted user: only a listed name is taken.
    const char* chosen = attr(this_, "x0DmuPartNumber");
    SetOfStrings listed = nullptr;  // the dialog's own
    G0_CALL(label, "objListGetList x0FileList", objListGetList(this_, "x0FileList", &listed));
    if (chosen && *chosen && low_set_find_str(listed, chosen) < 0) {
      *mfail = 1001;
      return uiShowText("970x1DmuPrt001", nullptr, 1, 0, kCls, label, __LINE__);
    }
    int given = 0;
    for (const char* a : kBox) given += textOf(this_, a).empty() ? 0 : 1;
    if (textOf(this_, "x0DmuVolumeName").empty()) {
      if (given < 6) {
        *mfail = 1001;
        return uiShowText("32DMUVOL20", nullptr, 0, 0, kCls, label, __LINE__);
      }
      bool refused = false;
      PLTstatus shown = checkAxes(label, this_, &refused);
      if (refused) {
        *mfail = 1001;
        return shown;
      }
    } else if (given > 0) {
      int yes = 0;
      G0_CALL(label, "uiShowConfirm 32DMUVOL10", uiShowConfirm("32DMUVOL10", nullptr, 0, &yes));
      if (!yes) {
        *mfail = 1001;
        return 0;
      }
    }
    return x1dmubox::convertBox(label, this_, this_, false, mfail);
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

METHOD_ENTRY(vydx1DmuVolSetDialogDefaults)
METHOD_ENTRY(vydx1DmuVolValidateDialog)
METHOD_ENTRY(vydx1DmuVolx3GetDmuVolNameVS)
