// The template lists of the x7Funcs unit: the vault locations that a site configures for
// templates of CATIA V5 files, and the template files of the location a create dialog has
// chosen. Only configured locations are ever offered or listed, and a location's files are
// listed as the location's own user.
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

const char kUnit[] = "x7Funcs";

// The configured template locations, in order; none for an unset or empty key (a list
// with a syntax error has no elements).
PLTstatus configuredLocations(std::vector<std::string>* out, bool* configured) {
  out->clear();
  *configured = false;
  string value = nullptr;  // the platform's
  PLTstatus st = cfgGetValue("VYD_TEMPLATE_VAULTLOCS", &value);
  if (st || !value || !*value) return st;
  *configured = true;
  *out = sysStrListElements(value).texts();
  return 0;
}

bool isListed(const std::vector<std::string>& names, const char* name) {
  for (const std::string& n : names)
    if (name && n == name) return true;
  return false;
}

// The stored vault locations of that name.
PLTstatus locationsNamed(const std::string& name, Objs& found, integer* mfail) {
  SqlPtr select = nullptr;
  PLTstatus st = oiSqlCreateSelect(&select);
  if (st == 0) st = oiSqlWhereEQ(&select, "OwnerDirName", name.c_str());
  if (st == 0) st = _QueryDbObject("VaultDir", 0, "VaultDir", select, 0, 0, 1, found.out(), mfail);
  oiSqlDispose(&select);
  return st;
}

PLTstatus showLocation(const char* id, const std::string& name, const char* func) {
  return uiShowText1(id, "VL", name.c_str(), 0, 0, kUnit, func, 0);
}

// The entries of `dir` whose names end in the suffix (letter case counting), without the
// directory.
void appendTemplates(SetOfStrings listing, const std::string& dir, const std::string& suffix, SetOfStrings out) {
  for (int i = 0; i < low_set_size(listing); ++i) {
    const std::string entry = low_set_get_str(listing, i) ? low_set_get_str(listing, i) : "";
    if (entry.size() <= suffix.size() || entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const bool inDir = entry.size() > dir.size() + 1 && entry.compare(0, dir.size(), dir) == 0;
    const size_t cut = entry.find_last_of("/\\");
    low_set_add_str(out, inDir ? entry.substr(dir.size() + 1).c_str()
                               : (cut == std::string::npos ? entry : entry.substr(cut + 1)).c_str());
  }
}

// The files of the one vault location `name`, as its own user.
PLTstatus listLocation(const char* label, const char* cls, ObjectPtr location, SetOfStrings out, integer* mfail) {
  Str suffix;
  G0_CALL(label, "g7fepGetConstant FileNameSuffixC", getConstant(cls, "FileNameSuffixC", suffix));
  G0_STEP(label, "InflateHostAndFullPath", _InflateHostAndFullPathAtClass(nullptr, 0, location, nullptr, mfail));
  const std::string dir = attr(location, "FullPath") ? attr(location, "FullPath") : "";
  const char* host = attr(location, "HostName");
  const char* dirName = attr(location, "OwnerDirName");
  const char* ownerName = attr(location, "OwnerName");
  Obj owner;
  integer sharing = 0;
  G0_STEP(label, "FindOwnerObject",
          _FindOwnerObject("Owner", 0, "Owner", dirName, ownerName, owner.out(), &sharing, mfail));
  const char* user = attr(owner.p, "UsrName");
  if (!user || !*user) return 0;
  Strs listing;
  osGetDirContents(host, user, dir.c_str(), &listing.p);
  appendTemplates(listing.p, dir, suffix.c() ? suffix.c() : "", out);
  return 0;
}

}  // namespace

extern "C" PLTstatus x7GetTempVaultLocVS(ObjectPtr thisObj, SetOfStrings* values, integer* mfail) {
  static const char label[] = "x7GetTempVaultLocVS";
  (void)thisObj;
  feput_trace_start(label);
  *mfail = 0;
  *values = low_set_create_str(4);
  auto steps = [&]() -> PLTstatus {
    std::vector<std::string> names;
    bool configured = false;
    G0_CALL(label, "cfgGetValue", configuredLocations(&names, &configured));
    if (!configured) return show("x1CP1Cre010", 0, 0, kUnit, label);
    for (const std::string& name : names) {
      Objs found;
      G0_STEP(label, "QueryDbObject", locationsNamed(name, found, mfail));
      if (found.size() > 0)
        low_set_add_str(*values, name.c_str());
      else
        showLocation("x1CP1Cre030", name, label);
    }
    return 0;
  };
  PLTstatus dstat = steps();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus x7GetTemps(VYDConstString className, ObjectPtr thisObj, SetOfStrings* values, integer* mfail) {
  static const char label[] = "x7GetTemps";
  feput_trace_start(label);
  *mfail = 0;
  *values = low_set_create_str(8);
  auto steps = [&]() -> PLTstatus {
    string chosen = nullptr;  // the dialog's
    G0_CALL(label, "objGetAttribute x0TempVaultLoc", objGetAttribute(thisObj, "x0TempVaultLoc", &chosen));
    if (!chosen || !*chosen) return show("x1CP1Cre020", 0, 0, kUnit, label);
    std::vector<std::string> names;
    bool configured = false;
    G0_CALL(label, "cfgGetValue", configuredLocations(&names, &configured));
    if (!configured) return show("x1CP1Cre010", 0, 0, kUnit, label);
    if (!isListed(names, chosen)) return showLocation("x1CP1Cre030", chosen, label);
    Objs found;
    G0_STEP(label, "QueryDbObject", locationsNamed(chosen, found, mfail));
    if (found.size() != 1) return showLocation(found.size() > 1 ? "x1CP1Cre001" : "x1CP1Cre030", chosen, label);
    return listLocation(label, className, found.at(0), *values, mfail);
  };
  PLTstatus dstat = steps();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus x7IsTemplateVaultLoc(VYDConstString name, int* listed) {
  *listed = 0;
  std::vector<std::string> names;
  bool configured = false;
  PLTstatus st = configuredLocations(&names, &configured);
  if (st == 0) *listed = isListed(names, name) ? 1 : 0;
  return st;
}
