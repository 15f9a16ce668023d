// g0GenBin and g0GenMod: saving a model or a component that CATIA hands over: the edit
// check, the copy of the saved file from the exchange map into the work location, the
// model information, and the object's store, all in the save's own frame. A save that
// fails after the copy clears it, which puts the former vault file back (g0GenSave.h) and
// stores nothing of the save; so does a caller's frame around the save that is cleared.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/g0GenSave.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Exmap.h"

extern "C" {
PLTstatus vydg0GenBinx3ValidateSaveModel(ObjectPtr self, integer* mfail);
// The two sets run in parallel: position i names a component in doccomps and its exchange file in
// ext_locations. Only positions whose component equals the object's OBID are copied.
PLTstatus vydg0GenModx3SaveModelInMP(ObjectPtr this_, SetOfStrings doccomps, SetOfStrings ext_locations,
                                     integer* mfail);
// ModelInfos may be null, and the model information step is then left out. vStats must point to a
// set that already exists.
PLTstatus vydg0GenModx3SaveModel(ObjectPtr this_, SetOfStrings Model_comps, SetOfStrings Ext_locations,
                                 SetOfStrings projects, NVSET ModelInfos, SetOfStrings* vStats, int* updateOk,
                                 integer* mfail);
// sObjCatModInf is not among the required arguments; it is handed on to the model information step
// as it came.
PLTstatus vydg0GenModx3SaveComponent(ObjectPtr thisPtr, PLTconstString sObjComponent, PLTconstString sObjCatModInf,
                                     SetOfStrings* vStats, int* updateOk, integer* mfail);
PLTstatus vydg0GenModx3SaveComponentInMP(ObjectPtr thisPtr, PLTconstString catia_exchange_file, integer* mfail);
}

namespace {

const char kUnit[] = "g0GenMod";
// The mfail value these methods set themselves when they give up and no called method has supplied
// a code.
constexpr integer kFailed = 1001;

using g0save::failed;
using g0save::textOf;

// Reading past the end gives null instead of an out-of-range access: with two entries, i = 2
// yields null. The callers rely on this where the sets may differ in length or be empty, such as
// projects.
const char* entry(SetOfStrings set, int i) { return i < low_set_size(set) ? low_set_get_str(set, i) : nullptr; }

// A non-empty value of the model information written into the attribute.
PLTstatus keepValue(ObjectPtr obj, NVSET infos, const char* name, const char* attr) {
  // A missing or empty value is no failure: the status stays 0 and the attribute keeps what it
  // held before, so a save without new data does not blank the old.
  string value = nullptr;
  PLTstatus dstat = dlow_nvs_get(infos, name, &value);
  if (dstat != 0 || !value || !*value) {
    if (dstat == 0) feput_trace("g0GenMod:x3SaveModel", "Couldnt get ModelData from ModelInfos");
    return dstat;
  }
  return objSetAttribute(obj, attr, value);
}

// What a saved model learns from CATIA: the attribute exits, the V5 dependencies, the
// archive names and the model data.
PLTstatus modelInfos(ObjectPtr obj, NVSET infos, SetOfStrings* vStats, int* updateOk, integer* mfail) {
  // The three exits run in this order on the same object, so each finds it as the earlier ones
  // left it. The first failure ends the chain, and nothing below is read.
  PLTstatus dstat = _x3SetStdAttrModInfAtClass(nullptr, 0, obj, infos, mfail);
  if (!failed(dstat, mfail)) dstat = _x3SetCusAttrModInfAtClass(nullptr, 0, obj, infos, mfail);
  if (!failed(dstat, mfail)) dstat = _x3SetVydAttrModInfAtClass(nullptr, 0, obj, infos, mfail);
  if (failed(dstat, mfail)) return dstat;
  string sources = nullptr;
  if ((dstat = dlow_nvs_get(infos, "SOURCE_NUMBER", &sources)) != 0) return dstat;
  // The test is for text, not for a number: a value of "0" still calls the dependency update,
  // while an absent or empty one skips it.
  if (sources && *sources) {
    dstat = _x3UpdateDepV5AtClass(nullptr, 0, obj, infos, vStats, updateOk, mfail);
    if (dstat != 0) return dstat;
    // A refusal by the dependency update does not stop the save. It is shown to the user, with its
    // code passed to the message before mfail is reset; left set, it would make the caller clear
    // the whole save. A nonzero status still ends the save.
    if (*mfail != 0) {
      if ((dstat = uiShowText("87x0CTFile020", nullptr, 0, *mfail, kUnit, __func__, __LINE__)) != 0) return dstat;
      *mfail = 0;
    }
  }
  string cls = nullptr;
  MetaPtr meta = nullptr;
  if ((dstat = objGetClass(obj, &cls)) != 0 || (dstat = oiMetaGetDefaultMeta(&meta)) != 0) return dstat;
  // The two archive names are written only for classes below x0CatArc; other classes go straight
  // to the model data.
  if (g7IsUnderParent(meta, cls, "x0CatArc")) {
    if ((dstat = keepValue(obj, infos, "ARCHIVE_ROOT_PARTNUMBER", "x0ArchiveRootPartNumber")) != 0) return dstat;
    if ((dstat = keepValue(obj, infos, "ARCHIVE_CONTENT_FILE_NAME", "x0ArchiveContentFileName")) != 0) return dstat;
  }
  if ((dstat = keepValue(obj, infos, "MODEL_SIZE_DATA", "x0CatiaModelData")) != 0) return dstat;
  return keepValue(obj, infos, "MODEL_SIZE_INDEX", "x0CatiaModelIndex");
}

// What the save set on the object since `before` goes onto the source object too, where
// the source's class has the attribute.
PLTstatus carryOnto(ObjectPtr source, ObjectPtr obj, ObjectPtr before) {
  // Works by comparison: each attribute of obj's class is read from obj and from the earlier copy,
  // and only a differing value is written to source. Attributes left alone by the save therefore
  // keep the source's own values.
  string cls = nullptr, srcCls = nullptr;
  MetaPtr meta = nullptr;
  SetOfStrings names = nullptr;
  PLTstatus dstat = objGetClass(obj, &cls);
  if (dstat == 0) dstat = objGetClass(source, &srcCls);
  if (dstat == 0) dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0) dstat = metaGetAllClassAttributes(meta, cls, &names);
  for (int i = 0; dstat == 0 && i < low_set_size(names); ++i) {
    const char* name = low_set_get_str(names, i);
    int plain = 0, has = 0;
    // A failed lookup counts like a "no": the attribute is skipped and the loop goes on. Only a
    // failing write to the source ends it.
    if (metaIsNameValuePair(meta, cls, name, &plain) != 0 || !plain) continue;
    if (metaIsClassAttribute(meta, srcCls, name, &has) != 0 || !has) continue;
    string now = nullptr, then = nullptr;
    objGetAttribute(obj, name, &now);
    objGetAttribute(before, name, &then);
    // The "\x01" text stands for an unset attribute, which keeps unset apart from empty. Unset
    // before and "" now compares as different and is carried over; unset both times compares equal
    // and is skipped.
    if ((now ? std::string(now) : "\x01") != (then ? std::string(then) : "\x01"))
      dstat = objSetAttribute(source, name, now);
  }
  low_set_destroy(&names);
  return dstat;
}

// The body of a model save once its arguments and edit right passed: copy, refresh,
// model information, store. Whatever fails leaves the keeps for the caller to undo.
PLTstatus copyAndStore(ObjectPtr obj, SetOfStrings comps, SetOfStrings locs, SetOfStrings projects, NVSET infos,
                       SetOfStrings* vStats, int* updateOk, integer* mfail) {
  // The file is copied before anything is set on the object, and the refresh follows the copy.
  // Attributes set ahead of the refresh could be overwritten by it.
  PLTstatus dstat = _x3SaveModelInMPAtClass(nullptr, 0, obj, comps, locs, mfail);
  if (!failed(dstat, mfail)) dstat = _RefreshDbObjectAtClass(nullptr, 0, obj, mfail);
  if (failed(dstat, mfail)) return dstat;
  ObjectPtr before = nullptr, source = nullptr, written = nullptr;
  auto body = [&]() -> PLTstatus {
    // This snapshot is what carryOnto compares with. Taken after the refresh and before the first
    // setter, it makes the difference hold only what the steps below set, not what the refresh
    // brought in.
    PLTstatus st = objCopy(obj, &before);
    if (st != 0) return st;
    if (failed(st = _x3SetCatiaModelSizeAtClass(nullptr, 0, obj, mfail), mfail)) return st;
    if (failed(st = _x3SetLastCatiaUpdateAtClass(nullptr, 0, obj, mfail), mfail)) return st;
    if (failed(st = _x3SetCatiaProjectAtClass(nullptr, 0, obj, entry(projects, 0), mfail), mfail)) return st;
    const std::string obid = textOf(obj, "OBID");
    // The extension follows the file name handed over for this very object, so positions of other
    // components are passed over. A matching position without a location passes the text "Null".
    for (int i = 0; i < low_set_size(locs); ++i) {
      const char* comp = entry(comps, i);
      if (!comp || obid != comp) continue;
      const char* loc = entry(locs, i);
      if (failed(st = _x3SetCatiaFileExtAtClass(nullptr, 0, obj, loc ? loc : "Null", mfail), mfail)) return st;
    }
    if (infos && failed(st = modelInfos(obj, infos, vStats, updateOk, mfail), mfail)) return st;
    if (failed(st = _g3GetSourceObjectAtClass(nullptr, 0, obj, &source, mfail), mfail)) return st;
    // Remembered now because source is set to null further down. With a source object, that one is
    // stored and obj gets no date back; without one, a copy of obj is stored, and of what the
    // store writes into the copy only LastUpdate returns to obj.
    const bool itself = !source;
    if (source) {
      if ((st = carryOnto(source, obj, before)) != 0) return st;
      // Ownership moves to written. Were source not set to null, the same object would be disposed
      // of twice at the end.
      written = source;
      source = nullptr;
    } else if ((st = objCopy(obj, &written)) != 0) {
      return st;
    }
    if (failed(st = g0save::storeInFrame(written, mfail), mfail) || !itself) return st;
    // The store dated the copy it was given; the model the sender answers CATIA with
    // carries that date.
    return objSetAttribute(obj, "LastUpdate", textOf(written, "LastUpdate").c_str());
  };
  dstat = body();
  objDispose(before);
  objDispose(source);
  objDispose(written);
  return dstat;
}

}  // namespace

// Asks whether the Edit message is allowed on the object and leaves the refusal in mfail. Both
// save methods call this check first, before a frame is opened or a file touched.
extern "C" PLTstatus vydg0GenBinx3ValidateSaveModel(ObjectPtr self, integer* mfail) {
  X3_REQUIRE({{self, "self"}, {mfail, "mfail"}});
  *mfail = 0;
  return _ValidateMsgAccessAtClass(nullptr, 0, self, "Edit", mfail);
}
METHOD_ENTRY(vydg0GenBinx3ValidateSaveModel)

extern "C" PLTstatus vydg0GenModx3SaveModelInMP(ObjectPtr this_, SetOfStrings doccomps, SetOfStrings ext_locations,
                                                integer* mfail) {
  static const char label[] = "g0GenMod:x3SaveModelInMP";
  X3_REQUIRE({{this_, "this"}, {doccomps, "doccomps"}, {ext_locations, "ext_locations"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    // The refusal goes into a variable of its own and is only traced, so the caller sees status 0
    // and mfail 0 with nothing copied. x3SaveModel learns of a refusal from its own earlier check.
    integer refused = 0;
    PLTstatus dstat = _ValidateMsgAccessAtClass(nullptr, 0, this_, "Edit", &refused);
    if (dstat != 0) return dstat;
    if (refused != 0) {
      feput_trace(label, "No update permission");
      return 0;
    }
    g0save::Place place;
    if (failed(dstat = g0save::readPlace(this_, &place, mfail), mfail)) return dstat;
    const std::string obid = textOf(this_, "OBID");
    const int n = low_set_size(ext_locations);
    // An empty set of locations is a failure here, with a trace but no message; x3SaveModel shows
    // its message for that case before it gets this far.
    if (n == 0) {
      feput_trace(label, "no Components; CLEANUP");
      *mfail = kFailed;
      return 0;
    }
    for (int i = 0; i < n; ++i) {
      string server = nullptr;
      const char* loc = entry(ext_locations, i);
      if (loc && failed(dstat = x7GetSvrExchgFileName(loc, &server, mfail), mfail)) return dstat;
      // Copied into a string of its own so that server can be freed at once, before the several
      // ways out of the loop below.
      const std::string source = server ? server : "Null";
      nlsStrFree(server);
      const char* comp = entry(doccomps, i);
      // The loop does not stop at a match. For components A, B, A and an object A, positions 0 and
      // 2 are both copied, and the later file ends up in place.
      if (!comp || obid != comp) continue;
      feput_trace(label, "Found component to save at position %d", i);
      std::string backup;
      bool hasBackup = false;
      if (failed(dstat = g0save::backupName(place, &backup, &hasBackup, mfail), mfail)) return dstat;
      // hasPath keeps an unset path from being compared as if it were an empty one.
      if (place.hasPath && place.path == source) continue;  // already in place
      // Only a file of the exchange map is taken into the vault.
      if (failed(dstat = x7CheckExchgFileName(source.c_str(), nullptr, mfail), mfail)) return dstat;
      // Without a backup name null is passed, and copyToWorkloc then keeps the former file under a
      // temporary name for the time of the frames.
      dstat = g0save::copyToWorkloc(label, place.xmapHost.c_str(), place.host.c_str(), place.owner.c_str(),
                                    source.c_str(), place.path.c_str(), hasBackup ? backup.c_str() : nullptr, mfail);
      if (failed(dstat, mfail)) return dstat;
    }
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3SaveModelInMP)

extern "C" PLTstatus vydg0GenModx3SaveModel(ObjectPtr this_, SetOfStrings Model_comps, SetOfStrings Ext_locations,
                                            SetOfStrings projects, NVSET ModelInfos, SetOfStrings* vStats,
                                            int* updateOk, integer* mfail) {
  static const char label[] = "g0GenMod:x3SaveModel";
  // The conditional on *vStats is needed because the whole list is built before it is checked: a
  // null vStats must not be dereferenced there.
  X3_REQUIRE({{this_, "this"}, {Model_comps, "Model_comps"}, {Ext_locations, "Ext_locations"},
              {projects, "projects"}, {vStats, "vStats"}, {vStats ? *vStats : nullptr, "*vStats"},
              {updateOk, "updateOk"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    PLTstatus dstat = _x3ValidateSaveModelAtClass(nullptr, 0, this_, mfail);
    if (failed(dstat, mfail)) return dstat;
    const int comps = low_set_size(Model_comps), locs = low_set_size(Ext_locations);
    if (comps == 0 || locs == 0) {
      dstat = uiShowText("23x0CTFile002", nullptr, 0, *mfail, kUnit, __func__, __LINE__);
      // mfail is set only if the message could be shown; otherwise the message's own status
      // reports the failure.
      if (dstat == 0) *mfail = kFailed;
      return dstat;
    }
    // Positions are matched pairwise, so unequal counts are refused before any copy. Three
    // locations and two components show 3 for #NRCAT# and 2 for #NRMP#.
    if (comps != locs) {
      NVSET params = nullptr;
      dlow_nvs_set(&params, "#NRCAT#", std::to_string(locs).c_str());
      dlow_nvs_set(&params, "#NRMP#", std::to_string(comps).c_str());
      dstat = uiShowText("23x0CTFile003", params, 0, *mfail, kUnit, __func__, __LINE__);
      dlow_nvs_destroy(&params);
      if (dstat == 0) *mfail = kFailed;
      return dstat;
    }
    x7::SaveFrame frame;  // cleared on every way out but its end
    // Opened only after the arguments and the edit right have passed, so a refused call leaves no
    // frame to clear. The copy must come after this, or clearing could not bring the former file
    // back.
    if (failed(dstat = g0save::beginSaveFrame(frame, this_, mfail), mfail)) return dstat;
    dstat = copyAndStore(this_, Model_comps, Ext_locations, projects, ModelInfos, vStats, updateOk, mfail);
    if (failed(dstat, mfail) || failed(dstat = frame.end(mfail), mfail)) return dstat;
    // Runs after the frame has ended: a failure here is returned to the caller, but this frame no
    // longer undoes the copy or the store.
    return _x3SaveModelPostAtClass(nullptr, 0, this_, Model_comps, Ext_locations, mfail);
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3SaveModel)

extern "C" PLTstatus vydg0GenModx3SaveComponentInMP(ObjectPtr thisPtr, PLTconstString catia_exchange_file,
                                                    integer* mfail) {
  static const char label[] = "g0GenMod:x3SaveComponentInMP";
  X3_REQUIRE({{thisPtr, "thisPtr"}, {catia_exchange_file, "catia_exchange_file"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  integer refused = 0;
  PLTstatus dstat = _ValidateMsgAccessAtClass(nullptr, 0, thisPtr, "Edit", &refused);
  // copyOneFile does here for a single file what the loop of x3SaveModelInMP does for each match,
  // but without comparing the OBID: the caller vouches that the file belongs to this object.
  if (dstat == 0 && refused == 0) dstat = g0save::copyOneFile(label, thisPtr, catia_exchange_file, mfail);
  if (refused != 0) feput_trace(label, "No update permission");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3SaveComponentInMP)

extern "C" PLTstatus vydg0GenModx3SaveComponent(ObjectPtr thisPtr, PLTconstString sObjComponent,
                                                PLTconstString sObjCatModInf, SetOfStrings* vStats, int* updateOk,
                                                integer* mfail) {
  static const char label[] = "g0GenMod:x3SaveComponent";
  X3_REQUIRE({{thisPtr, "thisPtr"}, {sObjComponent, "sObjComponent"}, {vStats, "vStats"},
              {vStats ? *vStats : nullptr, "*vStats"}, {updateOk, "updateOk"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // Both are declared outside the body so that each way out of it reaches the release calls at the
  // end.
  sysObj* parsed = nullptr;
  string server = nullptr;
  auto body = [&]() -> PLTstatus {
    // A refusal copies, stores and announces nothing.
    PLTstatus dstat = _x3ValidateSaveModelAtClass(nullptr, 0, thisPtr, mfail);
    if (failed(dstat, mfail)) return dstat;
    if (failed(dstat = g0save::savedFileName(sObjComponent, &parsed, &server, mfail), mfail)) return dstat;
    x7::SaveFrame frame;  // cleared on every way out but its end
    if (failed(dstat = g0save::beginSaveFrame(frame, thisPtr, mfail), mfail)) return dstat;
    // Copy, refresh, model information and store follow the order of the model save, but thisPtr
    // itself is stored, without a copy or a source object.
    dstat = _x3SaveComponentInMPAtClass(nullptr, 0, thisPtr, server, mfail);
    if (!failed(dstat, mfail)) dstat = _RefreshDbObjectAtClass(nullptr, 0, thisPtr, mfail);
    if (!failed(dstat, mfail))
      dstat = _x3SetModelInfoDataAtClass(nullptr, 0, thisPtr, sObjCatModInf, vStats, updateOk, mfail);
    if (!failed(dstat, mfail)) dstat = g0save::storeInFrame(thisPtr, mfail);
    if (failed(dstat, mfail) || failed(dstat = frame.end(mfail), mfail)) return dstat;
    if (failed(dstat = _x3SaveComponentPostAtClass(nullptr, 0, thisPtr, mfail), mfail)) return dstat;
    // The closing message names the file by its relative path; an object without one is saved just
    // the same, only silently.
    const std::string path = textOf(thisPtr, "RelativePath");
    if (path.empty()) return 0;
    return uiShowText1("23x0CatPrt002", "FILENAME", path.c_str(), 1, *mfail, kUnit, __func__, __LINE__);
  };
  PLTstatus dstat = body();
  sys_obj_rm(&parsed);
  nlsStrFree(server);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3SaveComponent)
