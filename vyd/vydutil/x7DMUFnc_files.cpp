// The DMU export files as the neighbourhood search reads them: names built and split at
// the separator, the files of a part revision listed in the DMU location, the files that
// hold given models, one file read and checked, its lines split into fields and turned
// into hit OBIDs (their boxes: x7DMUFnc_boxes.cpp). Files of the location are listed and
// read on its host as the trusted user. A line short of fields reads the missing ones as
// empty.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "vyd/vydutil/x7DMUFnc.h"
#include "vyd/vydutil/x7DMUFnc_lines.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ReadBound.h"

namespace {

using namespace x7dmu;

// An unset or empty setting gives "_", so callers can search for the result and skip its length
// without meeting an empty separator.
std::string separator() {
  string v = nullptr;
  cfgGetValue("VYD_DMU_FILENAME_SEP", &v);
  return v && *v ? v : "_";
}

// The copy into a std::string gives each piece its terminating zero, which a view into a line
// lacks. Pieces keep their order, and the new set passes to the caller.
SetOfStrings toSet(const std::vector<std::string_view>& pieces) {
  SetOfStrings set = low_set_create_str(static_cast<int>(pieces.size()) + 1);
  for (std::string_view p : pieces) low_set_add_str(set, std::string(p).c_str());
  return set;
}

// The DMU location's directory, host and path format, its attributes filled.
struct Location {
  // Owned by the Location and disposed with it, so the early returns of the callers need no
  // cleanup of their own.
  ObjectPtr obj = nullptr;
  std::string dir, host, format, owner;
  ~Location() { objDispose(obj); }
  // Each step runs only while both the status and mfail are 0. After a failure the strings stay
  // empty, so callers check both values before using dir or host.
  PLTstatus get(integer* mfail) {
    PLTstatus st = x7GetDmuLocation(&obj, mfail);
    if (st == 0 && *mfail == 0) st = _InflateAllDynamicAttrsAtClass(nullptr, 0, obj, mfail);
    if (st == 0 && *mfail == 0) {
      dir = text(obj, "FullPath");
      host = text(obj, "HostName");
      format = text(obj, "PathFormat");
      owner = text(obj, "OwnerName");
    }
    return st;
  }
  // Chosen by the directory's first character: "/data/dmu" gives "/", while "D:\dmu", or an empty
  // directory, gives a backslash.
  std::string pathSep() const { return dir.rfind('/', 0) == 0 ? "/" : "\\"; }
};

// Owns a string set for one scope. Its p is handed out by address to be filled and is destroyed on
// every way out, also when it was never filled.
struct StrSet {
  SetOfStrings p = nullptr;
  ~StrSet() { low_set_destroy(&p); }
};

}  // namespace

extern "C" {

// Only the first character of sep counts, and a null or empty sep means ";". A null entry yields
// an empty set rather than a null one, so on return *dmuParams is a new set in either case.
PLTstatus x7SplitString(VYDConstString entry, VYDConstString sep, SetOfStrings* dmuParams, integer* mfail) {
  *mfail = 0;
  if (!entry) {
    *dmuParams = low_set_create_str(1);
    return 0;
  }
  *dmuParams = toSet(split(entry, sep && *sep ? *sep : ';'));
  return 0;
}

// The first separator ends the part number, the second ends the revision, and the context takes
// the rest, further separators included. With "_", "4711_A_left_x.dmu" gives "4711", "A" and
// "left_x", and "4711_A.dmu" gives an empty context. The three results are fresh copies; without a
// separator they are left untouched and mfail is set.
PLTstatus x7SplitDMUFileName(VYDConstString fileName, string* partNumber, string* revision, string* context,
                             integer* mfail) {
  static const char func[] = "x7SplitDMUFileName";
  *mfail = 0;
  const std::string sep = separator(), name = fileName ? fileName : "";
  const size_t first = name.find(sep);
  if (first == std::string::npos) {
    *mfail = kFailed;
    return show("32Neighbour020", {{"FILE", name}, {"SEP", sep}}, *mfail, func, __LINE__);
  }
  // Cuts at the first ".dmu", not the last, so "A.dmu.old" becomes "A"; a text without it stays
  // whole.
  auto cut = [](std::string s) {
    const size_t dmu = s.find(".dmu");
    return dmu == std::string::npos ? s : s.substr(0, dmu);
  };
  const std::string rest = name.substr(first + sep.size());
  const size_t second = rest.find(sep);
  std::string rev, ctx;
  // Without a second separator the extension hangs on the revision, otherwise on the context, so
  // only the last piece is cut.
  if (second == std::string::npos) {
    rev = cut(rest);
  } else {
    rev = rest.substr(0, second);
    ctx = cut(rest.substr(second + sep.size()));
  }
  *partNumber = nlsStrDup(name.substr(0, first).c_str());
  *revision = nlsStrDup(rev.c_str());
  *context = nlsStrDup(ctx.c_str());
  return 0;
}

// Fills two parallel lists: entry n of contextList is the context of the file at entry n of
// pathList, empty for a file without one. Both are created only after the location and its owner
// were looked up without failure; before that they are left as the caller passed them.
PLTstatus x7GetDMUPaths(VYDConstString partNumber, VYDConstString rev, SetOfStrings* pathList,
                        SetOfStrings* contextList, integer* mfail) {
  static const char func[] = "x7GetDMUPaths";
  feput_trace_start(func);
  *mfail = 0;
  const std::string sep = separator();
  Location loc;
  ObjectPtr owner = nullptr;
  integer found = 0;
  StrSet listing;
  PLTstatus dstat = loc.get(mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = _FindOwnerObject("Owner", 0, "Owner", nullptr, loc.owner.c_str(), &owner, &found, mfail);
  // The owner object is not needed further; the lookup matters through its status and mfail, which
  // decide whether the directory is listed.
  objDispose(owner);
  if (dstat == 0 && *mfail == 0) {
    // The prefix includes the directory because the listing's entries are compared as whole paths,
    // for example against "/data/dmu/4711_A".
    const std::string prefix = loc.dir + loc.pathSep() + (partNumber ? partNumber : "") + sep + (rev ? rev : "");
    *pathList = low_set_create_str(4);
    *contextList = low_set_create_str(4);
    osGetDirContents(loc.host.c_str(), PLT_TRUSTED_USER, loc.dir.c_str(), &listing.p);
    for (int i = 0; i < low_set_size(listing.p); ++i) {
      const std::string entry = low_set_get_str(listing.p, i);
      if (entry.compare(0, prefix.size(), prefix) != 0) continue;
      // What follows the prefix tells revisions apart. For revision "A", "4711_A.dmu" leaves
      // ".dmu" and "4711_A_left.dmu" leaves "_left.dmu", both taken. "4711_AB.dmu" leaves "B.dmu",
      // which is neither form, and is passed over.
      const std::string rest = entry.substr(prefix.size());
      if (rest == ".dmu") {
        low_set_add_str(*pathList, entry.c_str());
        low_set_add_str(*contextList, "");
      } else if (rest.compare(0, sep.size(), sep) == 0) {
        const std::string ctx = rest.substr(sep.size());
        const size_t dmu = ctx.find(".dmu");
        if (dmu == std::string::npos) continue;
        low_set_add_str(*pathList, entry.c_str());
        low_set_add_str(*contextList, ctx.substr(0, dmu).c_str());
      }
    }
  }
  feput_trace_end(func, dstat, *mfail);
  return dstat;
}

// A model is in a file when a line's field 3 is its OBID, whole.
PLTstatus x7GetDMUPathsForModel(SetOfObjects modelObjects, SetOfStrings pathList, SetOfStrings* pDmuFileList,
                                integer* mfail) {
  static const char func[] = "x7GetDMUPathsForModel";
  feput_trace_start(func);
  *mfail = 0;
  // The previous list is destroyed first, so *pDmuFileList must be null or a valid set on entry,
  // never uninitialised.
  low_set_destroy(pDmuFileList);
  Location loc;
  StrSet listing;
  PLTstatus dstat = loc.get(mfail);
  if (dstat == 0 && *mfail == 0)
    osGetDirContents(loc.host.c_str(), PLT_TRUSTED_USER, loc.dir.c_str(), &listing.p);
  // A location without a listing also ends here, with no new result set created even though status
  // and mfail may be 0.
  if (dstat || *mfail || !listing.p) {
    feput_trace_end(func, dstat, *mfail);
    return dstat;
  }
  std::vector<std::string> obids;
  for (int m = 0; m < low_set_size(modelObjects); ++m)
    obids.push_back(text(static_cast<ObjectPtr>(low_set_get(modelObjects, m)), "OBID"));
  *pDmuFileList = low_set_create_str(8);
  const long long bound = x7bound::dmuReadBound();
  for (int i = 0; i < low_set_size(listing.p) && dstat == 0 && *mfail == 0; ++i) {
    const char* entry = low_set_get_str(listing.p, i);
    const std::string tail = x7GetPathTail(loc.host.c_str(), PLT_TRUSTED_USER, entry);
    // The length test comes first: for a shorter tail the unsigned subtraction would wrap and
    // compare would throw.
    if (tail.size() < 4 || tail.compare(tail.size() - 4, 4, ".dmu") != 0) continue;
    // An empty pathList means no restriction; otherwise the entry must be in it exactly as the
    // directory listing spells it.
    if (low_set_size(pathList) > 0 && low_set_find_str(pathList, entry) < 0) continue;
    // With no OBIDs to look for, left would start at 0 and each file read would count as a match,
    // so a null model set leaves the result empty.
    if (!modelObjects) continue;
    StrSet lines;
    ftStatus_t ftstat = 0;
    dstat = x7bound::readStringSetWithin(loc.host.c_str(), PLT_TRUSTED_USER, entry, bound, &lines.p, &ftstat, mfail);
    if (dstat || *mfail) break;
    // A file past the bound is not passed over as one without the models: the answer
    // would leave out a file that may hold them.
    if (x7bound::overBound(ftstat)) {
      dstat = x7bound::showRefusal(ftstat, loc.host.c_str(), PLT_TRUSTED_USER, entry, func, mfail, bound);
      break;
    }
    // A file is listed only if it holds all the models, on whichever lines. With two models, left
    // goes from 2 to 1 at the first one met and to 0 at the other, which ends the reading of
    // lines. The flags keep a model that occurs on several lines from being counted twice.
    std::vector<bool> found(obids.size(), false);
    size_t left = obids.size();
    for (int l = 0; l < low_set_size(lines.p) && left; ++l) {
      const std::string_view id = field(low_set_get_str(lines.p, l), 3);
      for (size_t m = 0; m < obids.size(); ++m)
        if (!found[m] && id == obids[m]) {
          found[m] = true;
          --left;
        }
    }
    // The result holds bare names, not paths: the tail "4711_A.dmu" is stored as "4711_A".
    if (left == 0) low_set_add_str(*pDmuFileList, tail.substr(0, tail.size() - 4).c_str());
  }
  feput_trace_end(func, dstat, *mfail);
  return dstat;
}

PLTstatus x7GetDMUExport(VYDConstString partNumber, VYDConstString rev, VYDConstString context,
                         SetOfStrings* dmuList, string* dmuPath, double* dmuFactor, int* bFileFound, integer* mfail) {
  static const char func[] = "x7GetDMUExport";
  feput_trace_start(func);
  *mfail = 0;
  const std::string sep = separator();
  PLTstatus dstat = 0;
  if (!partNumber || !*partNumber) {
    *mfail = kFailed;
    dstat = show("32Neighbour002", {}, *mfail, func, __LINE__);
    feput_trace_end(func, dstat, *mfail);
    return dstat;
  }
  // A name part that would lead out of the location, or split wrongly, names no DMU file.
  // The name is split with all after the revision as the context, so the context may hold
  // the separator.
  const struct {
    VYDConstString value;
    const char* what;
    const char* sep;
  } parts[] = {
      {partNumber, "part number", sep.c_str()}, {rev, "revision", sep.c_str()}, {context, "context", nullptr}};
  for (const auto& p : parts)
    if (const char* refusal = x7DmuNameRefusal(p.value, p.sep)) {
      *mfail = kFailed;
      dstat = x7ShowDmuNameRefusal(refusal, p.what, sep.c_str(), 0, *mfail, kUnit, func, __LINE__);
      feput_trace_end(func, dstat, *mfail);
      return dstat;
    }
  // Builds the name that x7SplitDMUFileName takes apart: "4711_A.dmu", or "4711_A_left.dmu" with a
  // context.
  std::string name = std::string(partNumber) + sep + (rev ? rev : "");
  if (context && *context) name += sep + context;
  name += ".dmu";
  ObjectPtr pref = nullptr;
  std::string factorText;
  Location loc;
  dstat = _GetPrefFromSesObj("x0DmuPrf", 0, "x0DmuPrf", &pref, mfail);
  if (dstat == 0 && *mfail == 0) {
    factorText = text(pref, "x1DmuFactor");
    *dmuFactor = 0;
    if (!factorText.empty()) x7ReadDmuNumber(factorText.c_str(), dmuFactor);
    dstat = loc.get(mfail);
  }
  objDispose(pref);
  if (dstat == 0 && *mfail == 0) {
    string path = sysIndConstructPath(sysIndPathFormatFromStr(loc.format.c_str()), loc.dir.c_str(), name.c_str());
    // The fallback is allocated too, so the one nlsStrFree below fits either path.
    if (!path) path = nlsStrDup((loc.dir + loc.pathSep() + name).c_str());
    *dmuPath = nlsStrDup(path);
    integer code = 0;
    // An unreadable file is no failure: a message is shown and mfail stays 0, so callers must look
    // at *bFileFound before using *dmuList. *dmuPath is set in both cases.
    if (osAccess(loc.host.c_str(), PLT_TRUSTED_USER, path, PLT_OS_READ, &code) != 0) {
      *bFileFound = 0;
      dstat = show("32Neighbour015", {{"PARTNUMBER", partNumber}}, 0, func, __LINE__);
    } else {
      ftStatus_t ftstat = 0;
      const long long bound = x7bound::dmuReadBound();
      dstat = x7bound::readStringSetWithin(loc.host.c_str(), PLT_TRUSTED_USER, path, bound, dmuList, &ftstat, mfail);
      if (dstat == 0 && *mfail == 0 && x7bound::overBound(ftstat))
        dstat = x7bound::showRefusal(ftstat, loc.host.c_str(), PLT_TRUSTED_USER, path, func, mfail, bound);
      for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(*dmuList); ++i) {
        const std::string pattern = "{" + std::to_string(i) + "}";
        if (std::strncmp(low_set_get_str(*dmuList, i), pattern.c_str(), pattern.size()) != 0) {
          *mfail = kFailed;
          dstat = show("32Neighbour025", {{"LINE", std::to_string(i)}, {"PATTERN", pattern}}, *mfail, func, __LINE__);
        }
      }
      // An empty preference means factor 1 once the file is accepted; a text that is no plain
      // decimal gives 0, since x7ReadDmuNumber clears the value.
      if (dstat == 0 && *mfail == 0) {
        *dmuFactor = 1;
        if (!factorText.empty()) x7ReadDmuNumber(factorText.c_str(), dmuFactor);
        *bFileFound = 1;
      }
    }
    nlsStrFree(path);
  }
  feput_trace_end(func, dstat, *mfail);
  return dstat;
}

// The three sets run parallel to result: entry n of each comes from line result[n], with the model
// OBID from field 3 and the lists of fields 6 and 7 as inner sets. On a null dmuList or result
// none of them is created.
PLTstatus x7GetIdsFromDmuList(SetOfStrings dmuList, int* result, int resultnumber, SET_PTR* setPrtObidSet,
                              SET_PTR* setRelObidSet, SetOfStrings* modObidSet, integer* mfail) {
  *mfail = 0;
  if (!dmuList || !result) {
    *mfail = 1006;
    return 0;
  }
  *setPrtObidSet = low_set_create(resultnumber + 1);
  *setRelObidSet = low_set_create(resultnumber + 1);
  *modObidSet = low_set_create_str(resultnumber + 1);
  for (int i = 0; i < resultnumber; ++i) {
    const char* line = low_set_get_str(dmuList, result[i]);
    const std::string_view l = line ? line : "";
    low_set_add_str(*modObidSet, std::string(field(l, 3)).c_str());
    low_set_add(*setPrtObidSet, toSet(split(field(l, 6), ',')));
    low_set_add(*setRelObidSet, toSet(split(field(l, 7), ',')));
  }
  return 0;
}

// The search includes actInd itself, so passing the last hit plus 1 finds the next one. No hit is
// *dmuInd -1 with mfail still 0.
PLTstatus x7FindNextModInExport(ObjectPtr modObj, SetOfStrings dmuList, int actInd, int* dmuInd, integer* mfail) {
  *mfail = 0;
  *dmuInd = -1;
  const std::string obid = text(modObj, "OBID");
  for (int i = actInd < 0 ? 0 : actInd; i < low_set_size(dmuList); ++i)
    if (field(low_set_get_str(dmuList, i), 3) == obid) {
      *dmuInd = i;
      break;
    }
  return 0;
}

// One model can occur on several lines, so the OBID alone does not settle the occurrence: field 7
// must also equal assmStrcList, in length and order. "r1,r2" matches the list r1, r2, but neither
// r2, r1 nor r1 alone.
PLTstatus x7FindModInExport(ObjectPtr modObj, SetOfStrings dmuList, SetOfStrings assmStrcList, ObjectPtr partObj,
                            int* dmuInd, integer* mfail) {
  static const char func[] = "x7FindModInExport";
  *mfail = 0;
  *dmuInd = -1;
  const std::string obid = text(modObj, "OBID");
  std::vector<std::string_view> wanted;
  for (int i = 0; i < low_set_size(assmStrcList); ++i) wanted.push_back(low_set_get_str(assmStrcList, i));
  for (int i = 0; i < low_set_size(dmuList); ++i) {
    const std::string_view line = low_set_get_str(dmuList, i);
    if (field(line, 3) == obid && split(field(line, 7), ',') == wanted) {
      *dmuInd = i;
      return 0;
    }
  }
  std::string first;
  if (low_set_size(dmuList) > 0) first = std::string(split(field(low_set_get_str(dmuList, 0), 6), ',')[0]);
  std::string firstName;
  SqlPtr select = nullptr;
  SetOfObjects parts = nullptr;
  // Kept apart from *mfail because a part that cannot be found or named merely leaves PART1 empty
  // in the message.
  integer qfail = 0;
  PLTstatus dstat = oiSqlCreateSelect(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "OBID", first.c_str());
  if (dstat == 0) dstat = _QueryWhere("Part", 0, "Part", select, &parts, &qfail);
  if (dstat == 0 && low_set_size(parts) > 0) {
    ObjectPtr p = static_cast<ObjectPtr>(low_set_get(parts, 0));
    _InflateDisplayedNameAtClass(nullptr, 0, p, &qfail);
    firstName = text(p, "DisplayedName");
  }
  ulyObjDisposeAll(&parts);
  oiSqlDispose(&select);
  // A failing query status goes back without the message and with mfail 0, so callers need to
  // check the status as well.
  if (dstat) return dstat;
  *mfail = kFailed;
  return show("32Neighbour050", {{"PART1", firstName}, {"PART2", text(partObj, "DisplayedName")}}, *mfail, func,
              __LINE__);
}

}  // extern "C"
