// g0GenMod and g0GenBin: the model information of a saved CATIA file written onto its file
// object in memory (size and last change of the vault file, model data and index, bounding
// box, and through exits the CATIA version, standard and custom attributes and the V5
// dependencies), and the four standard CATIA properties handed to the CAD side. None of
// these writes to the database: the sender stores the object afterwards.
#include <string>

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/g0GenSave.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

extern "C" {
PLTstatus vydg0GenModx3SetModelInfoData(ObjectPtr thisPtr, PLTconstString sModelInfo, SetOfStrings* vStats,
                                        int* updateOk, integer* mfail);
PLTstatus vydg0GenModx3SetModelInfoData2(ObjectPtr thisObj, NVSET ModelInfo, integer* mfail);
PLTstatus vydg0GenModx3SetCatiaModelSize(ObjectPtr this_, integer* mfail);
PLTstatus vydg0GenBinx3SetLastCatiaUpdate(ObjectPtr this_, integer* mfail);
PLTstatus vydg0GenModx3SetVydAttrModInf(ObjectPtr this_, NVSET ModelInfos, integer* mfail);
PLTstatus vydg0GenBinx3SetVydAttrModInf(ObjectPtr thisObj, NVSET FileInfos, integer* mfail);
PLTstatus vydg0GenModx3GetStdDataForCADExt(PLTconstString classname, ObjectPtr this_, ObjectPtr docObj,
                                           PLTconstString objectid, SetOfStrings* attributelist,
                                           SetOfStrings* valuelist, integer* mfail);
}

namespace {

const char kUnit[] = "g0GenMod";

using g0save::failed;

// Size and last change of the vault file, the first steps of both model-information messages.
PLTstatus sizeAndTime(ObjectPtr obj, integer* mfail) {
  // Sent as messages so that a class can answer with its own method. The update time is not
  // touched when the size could not be set.
  PLTstatus dstat = _x3SetCatiaModelSizeAtClass(nullptr, 0, obj, mfail);
  if (!failed(dstat, mfail)) dstat = _x3SetLastCatiaUpdateAtClass(nullptr, 0, obj, mfail);
  return dstat;
}

// The standard, custom and product attributes from the set, in this order.
PLTstatus attributeExits(ObjectPtr obj, NVSET infos, integer* mfail) {
  // The first exit that fails stops the rest, and attributes set before it stay on the object in
  // memory.
  PLTstatus dstat = _x3SetStdAttrModInfAtClass(nullptr, 0, obj, infos, mfail);
  if (!failed(dstat, mfail)) dstat = _x3SetCusAttrModInfAtClass(nullptr, 0, obj, infos, mfail);
  if (!failed(dstat, mfail)) dstat = _x3SetVydAttrModInfAtClass(nullptr, 0, obj, infos, mfail);
  return dstat;
}

// A non-empty value of `name` written into `attr`; an empty or missing one only traced.
PLTstatus copyValue(const char* label, ObjectPtr obj, NVSET infos, const char* name, const char* attr,
                    const char* missing) {
  // The value is only read and not freed here; the set it comes from stays with the caller.
  string value = nullptr;
  PLTstatus dstat = dlow_nvs_get(infos, name, &value);
  if (dstat != 0) return dstat;
  // Three outcomes: a failed lookup returns its status, an absent or empty value leaves the
  // attribute as it was and returns 0, and a value such as "1200" is written as text.
  if (!value || !*value) {
    feput_trace(label, "%s", missing);
    return 0;
  }
  return objSetAttribute(obj, attr, value);
}

// The model information of the one-line form as a new set; none for a text without pairs.
NVSET infosFromText(const char* text) {
  // The set comes into being with the first dlow_nvs_set, so a text without pairs returns null.
  // The caller owns the result and destroys it.
  NVSET infos = nullptr;
  sysObj* parsed = sys_obj_form1_read(text);
  sysHTabGenCursor* cur = nullptr;
  while (sys_obj_slot_cursor_next(parsed, &cur))
    dlow_nvs_set(&infos, sys_obj_slotname_cget(cur), sys_obj_slotvalue_cget(cur));
  sys_obj_slot_cursor_rm(&cur);
  sys_obj_rm(&parsed);
  return infos;
}

}  // namespace

extern "C" PLTstatus vydg0GenModx3SetModelInfoData(ObjectPtr thisPtr, PLTconstString sModelInfo,
                                                   SetOfStrings* vStats, int* updateOk, integer* mfail) {
  static const char label[] = "g0GenMod:x3SetModelInfoData";
  // *vStats is read only if vStats is not null, since the whole list is evaluated before it is
  // checked.
  X3_REQUIRE({{thisPtr, "thisPtr"}, {vStats, "vStats"}, {vStats ? *vStats : nullptr, "*vStats"},
              {updateOk, "updateOk"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // Lives outside the body so that it is destroyed on each way out, including the early ones.
  NVSET infos = nullptr;
  auto body = [&]() -> PLTstatus {
    // Size and time come from the vault file and not from the text, so they are set even when no
    // model information arrives.
    PLTstatus dstat = sizeAndTime(thisPtr, mfail);
    if (failed(dstat, mfail)) return dstat;
    // A text without a single pair carries no model information either.
    if (sModelInfo && *sModelInfo) infos = infosFromText(sModelInfo);
    if (!infos) {
      feput_trace(label, "No ModelInfo ID found!");
      return 0;
    }
    dstat = attributeExits(thisPtr, infos, mfail);
    if (failed(dstat, mfail)) return dstat;
    static const char missing[] = "Couldnt get ModelData from ModelInfos";
    // A missing value is not an error for copyValue, so the index is still tried when the data is
    // absent. Only a nonzero status ends the method.
    if ((dstat = copyValue(label, thisPtr, infos, "MODEL_SIZE_DATA", "x0CatiaModelData", missing)) != 0) return dstat;
    if ((dstat = copyValue(label, thisPtr, infos, "MODEL_SIZE_INDEX", "x0CatiaModelIndex", missing)) != 0)
      return dstat;
    string sources = nullptr;
    // Without a SOURCE_NUMBER the method ends here and the dependencies stay as they are. A failed
    // lookup leaves by the same line with its status.
    if ((dstat = dlow_nvs_get(infos, "SOURCE_NUMBER", &sources)) != 0 || !sources || !*sources) return dstat;
    feput_trace(label, "SOURCE_NUMBER:[%s]", sources);
    dstat = _x3UpdateDepV5AtClass(nullptr, 0, thisPtr, infos, vStats, updateOk, mfail);
    // Only the case of status 0 with mfail set goes on to the message. A nonzero status is a real
    // error and is returned as it is.
    if (dstat != 0 || *mfail == 0) return dstat;
    // A dependency update that failed does not fail the save: it is only said.
    dstat = uiShowText("87x0CTFile020", nullptr, 0, *mfail, kUnit, __func__, __LINE__);
    // mfail is cleared after the message, which still needs its value, and only if the message
    // could be shown; otherwise the caller sees both errors.
    if (dstat == 0) *mfail = 0;
    return dstat;
  };
  PLTstatus dstat = body();
  dlow_nvs_destroy(&infos);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3SetModelInfoData)

extern "C" PLTstatus vydg0GenModx3SetModelInfoData2(ObjectPtr thisObj, NVSET ModelInfo, integer* mfail) {
  static const char label[] = "g0GenMod:x3SetModelInfoData2";
  // ModelInfo is not checked because null is a valid call: size and time are still set. A set that
  // is given belongs to the caller and is not destroyed here, unlike the one built from text in
  // x3SetModelInfoData.
  X3_REQUIRE({{thisObj, "thisObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    PLTstatus dstat = sizeAndTime(thisObj, mfail);
    if (failed(dstat, mfail)) return dstat;
    if (!ModelInfo) {
      feput_trace(label, "No ModelInfo to process");
      return 0;
    }
    // The same exits and the same two values as in x3SetModelInfoData, but without the dependency
    // update, so SOURCE_NUMBER has no effect here.
    dstat = attributeExits(thisObj, ModelInfo, mfail);
    if (failed(dstat, mfail)) return dstat;
    dstat = copyValue(label, thisObj, ModelInfo, "MODEL_SIZE_DATA", "x0CatiaModelData",
                      "Could not get Model size data from ModelInfo");
    if (dstat == 0)
      dstat = copyValue(label, thisObj, ModelInfo, "MODEL_SIZE_INDEX", "x0CatiaModelIndex",
                        "Could not get Model size index from ModelInfo");
    return dstat;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3SetModelInfoData2)

extern "C" PLTstatus vydg0GenModx3SetCatiaModelSize(ObjectPtr this_, integer* mfail) {
  static const char label[] = "g0GenMod:x3SetCatiaModelSize";
  X3_REQUIRE({{this_, "this"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // Released after the body, as the steps that follow x7GetUsrName can return early.
  string user = nullptr;
  auto body = [&]() -> PLTstatus {
    // The attributes are inflated before FullPath and HostName are read from the object.
    PLTstatus dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, this_, mfail);
    if (failed(dstat, mfail)) return dstat;
    string path = nullptr, host = nullptr;
    if ((dstat = objGetAttribute(this_, "FullPath", &path)) != 0) return dstat;
    if ((dstat = objGetAttribute(this_, "HostName", &host)) != 0) return dstat;
    // Both are needed to find the file. If one is null or empty, mfail becomes 1001 with status 0
    // and the stored size is not changed.
    if (!path || !*path || !host || !*host) {
      feput_trace(label, "Attribute value is missing.");
      *mfail = 1001;
      return 0;
    }
    dstat = x7GetUsrName(this_, &user, mfail);
    if (failed(dstat, mfail)) return dstat;
    long long size = 0;
    // The size is asked from the host that holds the file, under the user name found for this
    // object.
    if ((dstat = osGetSize(host, user, path, &size)) != 0) return dstat;
    // Attributes are written as text, so a size of 20480 becomes "20480".
    return objSetAttribute(this_, "x0CatiaModelSize", std::to_string(size).c_str());
  };
  PLTstatus dstat = body();
  nlsStrFree(user);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3SetCatiaModelSize)

extern "C" PLTstatus vydg0GenBinx3SetLastCatiaUpdate(ObjectPtr this_, integer* mfail) {
  X3_REQUIRE({{this_, "this"}, {mfail, "mfail"}});
  *mfail = 0;
  // The work is done by a shared helper; sizeAndTime and the container save both reach this method
  // through the message.
  return x7SetLastCatiaUpdate(this_, mfail);
}
METHOD_ENTRY(vydg0GenBinx3SetLastCatiaUpdate)

extern "C" PLTstatus vydg0GenModx3SetVydAttrModInf(ObjectPtr this_, NVSET ModelInfos, integer* mfail) {
  static const char label[] = "g0GenMod:x3SetVydAttrModInf";
  X3_REQUIRE({{this_, "this"}, {ModelInfos, "ModelInfos"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    // Calls the method above g0GenMod first. Sending the message to the object's own class instead
    // could lead back into this method without end.
    PLTstatus dstat = _x3SetVydAttrModInfAtClass("g0GenMod", 1, this_, ModelInfos, mfail);
    if (failed(dstat, mfail)) return dstat;
    if (feput_check_debug()) dlow_nvs_dump(ModelInfos, "ModelInfos");
    // Pairs each corner value in the set with its attribute. Names ending in 1 give the minimum
    // and names ending in 2 the maximum, so D3D_BEY2 goes to x0CatiaBndBoxMaxY.
    static const struct {
      const char* name;
      const char* attr;
    } box[] = {{"D3D_BEX1", "x0CatiaBndBoxMinX"}, {"D3D_BEY1", "x0CatiaBndBoxMinY"},
               {"D3D_BEZ1", "x0CatiaBndBoxMinZ"}, {"D3D_BEX2", "x0CatiaBndBoxMaxX"},
               {"D3D_BEY2", "x0CatiaBndBoxMaxY"}, {"D3D_BEZ2", "x0CatiaBndBoxMaxZ"}};
    for (const auto& b : box) {
      string value = nullptr;
      if ((dstat = dlow_nvs_get(ModelInfos, b.name, &value)) != 0) return dstat;
      // A missing corner value is skipped, not refused: its attribute keeps what it had and the
      // other corners are still written.
      if (!value || !*value) continue;
      feput_trace(label, "%s [%s]", b.attr, value);
      if ((dstat = objSetAttribute(this_, b.attr, value)) != 0) return dstat;
    }
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3SetVydAttrModInf)

extern "C" PLTstatus vydg0GenBinx3SetVydAttrModInf(ObjectPtr thisObj, NVSET FileInfos, integer* mfail) {
  X3_REQUIRE({{thisObj, "thisObj"}, {FileInfos, "FileInfos"}, {mfail, "mfail"}});
  *mfail = 0;
  // Takes only the CATIA version from the set. FileInfos is required, which is why callers with an
  // optional set test it before sending the message.
  return _x3SetCatiaVersionInfoAtClass(nullptr, 0, thisObj, FileInfos, mfail);
}
METHOD_ENTRY(vydg0GenBinx3SetVydAttrModInf)

extern "C" PLTstatus vydg0GenModx3GetStdDataForCADExt(PLTconstString classname, ObjectPtr this_, ObjectPtr docObj,
                                                      PLTconstString objectid, SetOfStrings* attributelist,
                                                      SetOfStrings* valuelist, integer* mfail) {
  static const char label[] = "g0GenMod:x3GetStdDataForCADExt";
  (void)classname;
  (void)objectid;
  X3_REQUIRE({{attributelist, "attributelist"}, {valuelist, "valuelist"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *attributelist = low_set_create_str(4);
  *valuelist = low_set_create_str(4);
  using Getter = PLTstatus (*)(PLTconstString, int, ObjectPtr, ObjectPtr, string*, integer*);
  // The position in this table ties a getter to its label and to its slot in values, so table,
  // array and both loops must keep the same length of four.
  static const struct {
    Getter get;
    const char* label;
  } props[] = {{_x3GetCATIARevisionExtAtClass, "CATIARevision"},
               {_x3GetCATIANomenclatExtAtClass, "CATIANomenclature"},
               {_x3GetCATIADefinitExtAtClass, "CATIADefinition"},
               {_x3GetCATIADescriptExtAtClass, "CATIADescription"}};
  string values[4] = {nullptr, nullptr, nullptr, nullptr};
  PLTstatus dstat = 0;
  // Stops at the first getter that fails, so later slots stay null.
  for (int i = 0; i < 4 && !failed(dstat, mfail); ++i) dstat = props[i].get(nullptr, 0, this_, docObj, &values[i], mfail);
  // Runs over all four slots even after a failure, because the strings already fetched still have
  // to be freed. The lists then stay empty, as nothing is added once a getter has failed.
  for (int i = 0; i < 4; ++i) {
    // Label and value are added together or not at all, so entry n of one list belongs to entry n
    // of the other. If only CATIARevision "B" and CATIADescription "Plate" are found, both lists
    // have two entries. An empty string that is not null counts as found.
    if (!failed(dstat, mfail) && values[i]) {
      low_set_add_str(*attributelist, props[i].label);
      low_set_add_str(*valuelist, values[i]);
    }
    nlsStrFree(values[i]);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3GetStdDataForCADExt)
