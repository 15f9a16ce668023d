// CAD values read into PDM objects: the feature extensions, user-defined properties,
// custom data, model information and CATIA release that an incoming exchange object
// carries go to the exits that store them or out as name-value sets; the bill-of-materials
// flag of the pending request, and a saved file's last CATIA update in GMT. Parallel lists
// of unequal length pass nothing on: the CAD side's data is then incomplete, not wrong.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sys.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

// This code leaves through *mfail while the function itself returns 0; kRefused is the return
// status. A caller therefore has to test both.
constexpr integer kFailed = 1001;
constexpr PLTstatus kRefused = 20;
const char kUnequal[] = "Error: The set of strings do not have the same length!";

// A list slot as a string set, element by element; an empty element is an empty string,
// so that parallel sets stay aligned.
struct StringSets {
  // The sets stand in the order of the add calls, and callers index them by that order. The struct
  // owns them: a handle returned by add must not be destroyed by the caller or used after the
  // struct is gone.
  std::vector<SetOfStrings> sets;
  ~StringSets() {
    for (SetOfStrings& s : sets) low_set_destroy(&s);
  }
  SetOfStrings add(const char* list) {
    const sysStrListElements elements(list);
    const int n = elements.size();
    // The size asked for is at least 1, so an empty list also gives a set, one without elements.
    SetOfStrings s = low_set_create_str(n > 0 ? n : 1);
    for (int i = 0; i < n; ++i) low_set_add_str(s, elements.text(i).c_str());
    sets.push_back(s);
    return s;
  }
};

// A missing object reads like a missing slot, so a lookup that found nothing can be passed on
// without a test of its own.
const char* slotOf(sysObj* obj, const char* slot) { return obj ? sys_obj_slotvalue_get(obj, slot) : nullptr; }

bool filled(const char* v) { return v && *v; }

// The digits of text[at, at + n) as a number; false when one is no digit.
bool field(const std::string& text, size_t at, size_t n, integer* value) {
  *value = 0;
  // The range is not checked here: the caller guarantees that at + n lies within the text, as
  // readStamp does with its length test. For "2024" the value grows 2, 20, 202, 2024.
  for (size_t i = at; i < at + n; ++i) {
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    *value = *value * 10 + (text[i] - '0');
  }
  return true;
}

// The six fields of "YYYY/MM/DD-hh:mm:ss..." read by position; false for a shorter text
// or a field that is not all digits, which would otherwise be read as garbage.
bool readStamp(const std::string& text, integer v[6]) {
  // Each pair is start and length. The separators at 4, 7, 10, 13 and 16 are not looked at, and
  // the last field ends at 17 + 2 = 19, which is the minimum length tested next.
  static const size_t at[6][2] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
  if (text.size() < 19) return false;
  for (int i = 0; i < 6; ++i)
    if (!field(text, at[i][0], at[i][1], &v[i])) return false;
  return true;
}

// The status of the attribute read is dropped: whenever no text comes back, the caller gets the
// fallback.
std::string textOf(ObjectPtr obj, const char* attr, const char* none) {
  string v = nullptr;
  if (obj) objGetAttribute(obj, attr, &v);
  return v ? v : none;
}

}  // namespace

extern "C" {

PLTstatus x7GetFeatureExtFromCAD(sysObjSet* vObjMgr, sysObj* vObjChild, ObjectPtr modObj, VYDConstString docrel_id,
                                 integer* mfail) {
  static const char label[] = "x7GetFeatureExtFromCAD";
  *mfail = 0;
  const char* key = slotOf(vObjChild, "FEATURE_EXTENTIONS");
  // The child's slot holds only a key; the object with the five lists is fetched from the set
  // under it.
  sysObj* ext = key ? sys_objset_obj_get(vObjMgr, key) : nullptr;
  static const char* const kLists[] = {"CONTAINER_IDS", "CLIENT_IDS", "FEATURE_TYPES", "FEATURE_ATTRS",
                                       "FEATURE_VALUES"};
  const int n = sys_strlist_len(slotOf(ext, kLists[0]));
  if (n == 0) {
    feput_trace(label, "No feature extentions for this CAT part found.");
    return 0;
  }
  // All lists are compared with the first before a set is built. With 3 container ids and 2 client
  // ids the exit is not called, and the caller sees 0 in both status and *mfail.
  for (const char* list : kLists)
    if (sys_strlist_len(slotOf(ext, list)) != n) {
      feput_trace(label, kUnequal);
      return 0;
    }
  StringSets s;
  // The order of kLists fixes the indexes used in the exit call: sets[0] holds the container ids,
  // sets[4] the values.
  for (const char* list : kLists) s.add(slotOf(ext, list));
  std::string cls;
  const char* named = slotOf(vObjChild, "CLASSNAME");
  // A class named by the CAD side wins; the model object's own class is looked up only when that
  // slot is missing or empty.
  if (filled(named)) {
    cls = named;
  } else {
    string own = nullptr;
    PLTstatus dstat = objGetClass(modObj, &own);
    if (dstat) return dstat;
    cls = own ? own : "";
  }
  return _x3SetFeatureExtFromCAD(cls.c_str(), 0, cls.c_str(), modObj, docrel_id, s.sets[0], s.sets[1], s.sets[2],
                                 s.sets[3], s.sets[4], mfail);
}

PLTstatus x7GetUserDefPropsFromCAD(sysObj* vObjChild, ObjectPtr cadObject, integer* mfail) {
  static const char label[] = "x7GetUserDefPropsFromCAD";
  *mfail = 0;
  const char* displays = slotOf(vObjChild, "USER_DEF_DISPLAYS");
  const char* names = slotOf(vObjChild, "USER_DEF_PROPS");
  const char* values = slotOf(vObjChild, "USER_DEF_VALS");
  const int n = sys_strlist_len(displays);
  // The number of displays is the reference. The test precedes the refresh, so unequal lists leave
  // the object untouched.
  if (sys_strlist_len(names) != n || sys_strlist_len(values) != n) {
    feput_trace(label, kUnequal);
    return 0;
  }
  StringSets s;
  SetOfStrings d = s.add(displays), p = s.add(names), v = s.add(values);
  // The refresh has to succeed before the properties are handed over; a status or an *mfail ends
  // the function here.
  PLTstatus dstat = _RefreshDbObjectAtClass(nullptr, 0, cadObject, mfail);
  if (dstat || *mfail) return dstat;
  // No early return, unlike for the feature extensions: the exit is still called, with three empty
  // sets, and so learns that the part carries no properties.
  if (n == 0) feput_trace(label, "No user defined properties for this CAT part found.");
  return _x3ReceiveUserDefPropsAtClass(nullptr, 0, cadObject, d, p, v, mfail);
}

// *customData stays null when there are no names or the counts differ. If storing a pair fails,
// the pairs before it remain in the set, which is left to the caller.
PLTstatus x7ExtractCustomData(sysObj* vObj, NVSET* customData, integer* mfail) {
  *mfail = 0;
  *customData = nullptr;
  const char* names = slotOf(vObj, "CUSTOM_ATTRS");
  const char* values = slotOf(vObj, "CUSTOM_VALS");
  const sysStrListElements nameList(names);
  const int n = nameList.size();
  if (n == 0) return 0;
  const sysStrListElements valueList(values);
  if (valueList.size() != n) return 0;
  for (int i = 0; i < n; ++i) {
    // Each element is copied before the next is taken: both come from the same ring.
    const std::string name = nameList.text(i);
    const std::string value = valueList.text(i);
    PLTstatus dstat = dlow_nvs_set(customData, name.c_str(), value.c_str());
    if (dstat) return dstat;
  }
  return 0;
}

PLTstatus x7GetModelInfo(sysObjSet* vObjMgr, sysObj* vObj, NvSet* ModelInfos, integer* mfail) {
  *ModelInfos = nullptr;
  *mfail = 0;
  const char* key = slotOf(vObj, "MODEL_INFO");
  sysObj* info = key ? sys_objset_obj_get(vObjMgr, key) : nullptr;
  for (int i = 0, n = sys_obj_slot_count(info); i < n; ++i) {
    const char* name = sys_obj_slotname_iget(info, i);
    PLTstatus dstat = dlow_nvs_set(ModelInfos, name, sys_obj_slotvalue_get(info, name));
    if (dstat) return dstat;
  }
  // The release values join the same set, and this call is made even when the object refers to no
  // model information.
  return x7SetCatiaInfos(vObjMgr, ModelInfos, mfail);
}

PLTstatus x7SetCatiaInfos(sysObjSet* vObjMgr, NVSET* nvInfos, integer* mfail) {
  static const char label[] = "x7SetCatiaInfos";
  *mfail = 0;
  // A missing argument is reported through *mfail alone; the return value remains 0.
  if (!vObjMgr || !nvInfos) {
    feput_trace(label, !vObjMgr ? "ERROR: ObjMgr is NULL." : "ERROR: nvInfos is NULL");
    *mfail = kFailed;
    return 0;
  }
  sysObj* command = sys_objset_obj_get(vObjMgr, "COMMAND");
  if (!command) {
    feput_trace(label, "Command object not found -> Do nothing.");
    return 0;
  }
  static const char* const kRelease[] = {"CATIA_RELEASE", "CATIA_HOTFIX", "CATIA_SERVICE_PACK"};
  // All three values are tested before the first is stored, so a missing one never leads to a
  // partial release: with release and hotfix filled but no service pack, nothing is added.
  for (const char* slot : kRelease)
    if (!filled(sys_obj_slotvalue_get(command, slot))) {
      feput_trace(label, "No version info available.");
      return 0;
    }
  for (const char* slot : kRelease) {
    PLTstatus dstat = dlow_nvs_set(nvInfos, slot, sys_obj_slotvalue_get(command, slot));
    if (dstat) return dstat;
  }
  return 0;
}

// Each step runs only while status and *mfail are both zero, so failures fall through to the
// common release at the end, and the flag keeps its initial 0.
PLTstatus x7GetUseBomFlag(integer* bUseBom, integer* mfail) {
  *mfail = 0;
  *bUseBom = 0;
  string name = nullptr, bom = nullptr;
  ObjectPtr obj = nullptr;
  PLTstatus dstat = g7fepGetConstant("x0WkBnch", "g0AttrLsC", &name, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", name ? name : "", &obj, mfail);
  // A lookup that succeeds without an object becomes a refusal here, because the next step reads
  // an attribute from it.
  if (dstat == 0 && *mfail == 0 && !obj) {
    feput_trace("x7GetUseBomFlag", "no object exists (containing list-attributes)");
    dstat = kRefused;
  }
  if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(obj, "x0UseBomType", &bom);
  // Only the first character counts: "+" gives 1, while "-", an empty text or an unset attribute
  // gives 0.
  if (dstat == 0 && *mfail == 0) *bUseBom = bom && bom[0] == '+' ? 1 : 0;
  objDispose(obj);
  nlsStrFree(name);
  return dstat;
}

// The file's host, path and owner lead to its modification time, which is rewritten to database
// form, split into numbers, converted to GMT and stored on the same object. A failing step skips
// the later guarded ones instead of returning.
PLTstatus x7SetLastCatiaUpdate(ObjectPtr fileObj, integer* mfail) {
  static const char label[] = "x7SetLastCatiaUpdate";
  *mfail = 0;
  MetaPtr meta = nullptr;
  ObjectPtr owner = nullptr;
  string date = nullptr, time = nullptr, db = nullptr, cls = nullptr;
  integer found = 0;
  integer v[6] = {0, 0, 0, 0, 0, 0};
  std::string stamp;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0) dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, fileObj, mfail);
  const std::string path = textOf(fileObj, "FullPath", "Null");
  string host = nullptr;
  if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(fileObj, "HostName", &host);
  // The host text is copied, and the pointer is later only tested for null: an unset host reaches
  // osGetModTime as null, an empty one as an empty string.
  const std::string hostName = host ? host : "";
  const std::string ownerName = textOf(fileObj, "OwnerName", "Null");
  if (dstat == 0 && *mfail == 0)
    dstat = _FindOwnerObject("Owner", 0, "Owner", nullptr, ownerName.c_str(), &owner, &found, mfail);
  // Without an owner object the user name becomes "Null", as textOf falls back.
  const std::string user = textOf(owner, "UsrName", "Null");
  if (dstat == 0 && *mfail == 0)
    dstat = osGetModTime(host ? hostName.c_str() : nullptr, user.c_str(), path.c_str(), &date, &time);
  // Both texts are joined into a std::string below, which must not be given a null pointer.
  if (dstat == 0 && *mfail == 0 && (!date || !time)) dstat = kRefused;
  if (dstat == 0 && *mfail == 0) {
    // A date of 2024-03-05 and a time of 14:07:09 give "2024/03/05-14:07:09:000".
    const std::string display = std::string(low_strrpl(date, '-', '/')) + "-" + time + ":000";
    dstat = objGetClass(fileObj, &cls);
    if (dstat == 0) dstat = metaTrnUitoDb(meta, cls, "x0LastCatiaUpdate", display.c_str(), &db);
    // When the translation yields no text, the display form is used, which has the layout
    // readStamp expects.
    stamp = db ? db : display;
  }
  if (dstat == 0 && *mfail == 0 && !readStamp(stamp, v)) {
    feput_trace(label, "time text [%s] is no date and time", stamp.c_str());
    dstat = kRefused;
  }
  // The array holds the year first, but the call takes month, day, year, hence the indexes 1, 2,
  // 0. The GMT results overwrite the local values in the same places.
  if (dstat == 0 && *mfail == 0)
    dstat = sysConvLocalToGMT(v[1], v[2], v[0], v[3], v[4], v[5], &v[1], &v[2], &v[0], &v[3], &v[4], &v[5]);
  if (dstat == 0 && *mfail == 0) {
    char out[64];
    // The padding keeps the fixed positions readStamp relies on: month 3 is written as "03". The
    // casts match %d whatever type integer is.
    std::snprintf(out, sizeof out, "%04d/%02d/%02d-%02d:%02d:%02d:000", static_cast<int>(v[0]), static_cast<int>(v[1]),
                  static_cast<int>(v[2]), static_cast<int>(v[3]), static_cast<int>(v[4]), static_cast<int>(v[5]));
    dstat = objSetAttribute(fileObj, "x0LastCatiaUpdate", out);
  }
  if (dstat) feput_trace_failed(label, "x0LastCatiaUpdate");
  // Reached after success and failure alike, since nothing above returns early.
  nlsStrFree(db);
  nlsStrFree(time);
  nlsStrFree(date);
  objDispose(owner);
  return dstat;
}

}  // extern "C"
