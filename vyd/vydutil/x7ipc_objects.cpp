// The builders of the exchange objects of a transfer to CATIA: item objects, their
// document component, product and process objects, and the sub-assembly relation objects
// that link a parent item to each occurrence of a child. Every pass and every other
// writer of such object managers goes through these, so the shapes stay one.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/vydutil/x7ipc.h"

namespace {

// Goes into mfail while the function itself still returns status 0. A caller therefore has to test
// both the returned status and mfail before it uses a result.
constexpr integer kFailed = 1001;

// A slot present with exactly the value given, absent for a null value.
void setGiven(sysObj* obj, const char* name, const char* value) {
  // Only null counts as not given. An empty string is stored as it is, so a reader can tell an
  // empty value from an absent one.
  if (value) sys_obj_slot_set(obj, name, value);
}

// A slot always present: a missing value is stored as the empty string.
void setAlways(sysObj* obj, const char* name, const char* value) { sys_obj_slot_set(obj, name, value ? value : ""); }

// Off writes nothing instead of "0", so readers must take an absent slot as off. An earlier "1"
// would not be cleared here; the callers use it only on objects they have just created.
void setFlag(sysObj* obj, const char* name, bool on) {
  if (on) sys_obj_slot_set(obj, name, "1");
}

// An empty or missing element is written as one blank, so that the parallel lists stay
// aligned position by position when the CAD side splits them.
void appendElement(sysObj* obj, const char* slot, const char* element) {
  // Names "A", "B" with values "", "7" append a blank and then "7" to the value slot, so "7" stays
  // in second place beside "B".
  sys_obj_slot_append(obj, slot, element && *element ? element : " ");
}

// Appends element i of `names` and `values` to the two list slots. Unequal lengths are
// the caller's failure (mfail 1001); empty lists leave the slots absent.
bool appendPairs(const char* label, sysObj* obj, const char* nameSlot, const char* valueSlot, SetOfStrings names,
                 SetOfStrings values, const char* emptyTrace) {
  // The sizes are compared before anything is appended. Three names with two values return false
  // and leave both slots of the object as they were.
  const int n = low_set_size(names);
  if (n != low_set_size(values)) {
    feput_trace(label, "inconsistent listsizes");
    return false;
  }
  if (n == 0) {
    feput_trace(label, "%s", emptyTrace);
    return true;
  }
  // Name and value are appended in the same turn, so position i means the same pair in both slots.
  // Changing one slot alone would shift every later pair.
  for (int i = 0; i < n; ++i) {
    appendElement(obj, nameSlot, low_set_get_str(names, i));
    appendElement(obj, valueSlot, low_set_get_str(values, i));
  }
  return true;
}

// A new key from the process's unique names, created in the set as an empty object.
PLTstatus newObject(sysObjSet* set, sysObj** obj, std::string* key, integer* mfail) {
  // mfail is tested here but not reset, so the caller must have set it to 0 first. On a failure
  // neither obj nor key is written, which is why the callers return at once when the status or
  // mfail is set.
  string obid = nullptr;
  PLTstatus dstat = g7CreateOBID(&obid, mfail);
  if (dstat == 0 && *mfail == 0) {
    *key = obid ? obid : "";
    sys_objset_obj_create(set, key->c_str(), obj);
  }
  // Released on the failure path too. The key handed back is a copy of its own and stays valid
  // after this.
  nlsStrFree(obid);
  return dstat;
}

// True for a class at or below one of the four listed parents, and the first match ends the
// search. A null class is answered false before the schema is asked.
bool isV5ComponentClass(MetaPtr meta, const char* cls) {
  if (!cls) return false;
  for (const char* parent : {"x0CatPrt", "x0CTMod", "x0CatCgr", "x0CatRep"})
    if (g7IsUnderParent(meta, cls, parent)) return true;
  return false;
}

// The feature lists come as five parallel lists; one feature-extension object carries
// them when all five hold elements.
PLTstatus insertFeatures(const char* label, sysObjSet* set, sysObj* cmp, SetOfStrings const lists[5], integer* mfail) {
  // The order is tied to the array x7InsertDocCmpnt builds: list k is written to slot k.
  // Reordering one without the other would put the values under wrong names without any failure.
  static const char* const slots[5] = {"CONTAINER_IDS", "CLIENT_IDS", "FEATURE_TYPES", "FEATURE_ATTRS",
                                       "FEATURE_VALUES"};
  // All the lists are measured against the first before the extension object is created, so a
  // mismatch leaves no half-filled extension in the set.
  const int n = low_set_size(lists[0]);
  for (int k = 1; k < 5; ++k) {
    if (low_set_size(lists[k]) != n) {
      feput_trace(label, "inconsistent listsizes");
      *mfail = kFailed;
      return 0;
    }
  }
  // Without features the component gets no FEATURE_EXTENTIONS slot and the set no extra object.
  if (n == 0) {
    feput_trace(label, "Empty Model feature extensions");
    return 0;
  }
  sysObj* ext = nullptr;
  std::string key;
  PLTstatus dstat = newObject(set, &ext, &key, mfail);
  if (dstat || *mfail) return dstat;
  // The component holds only the key of the extension; a reader fetches the object itself from the
  // set by that key.
  sys_obj_slot_set(cmp, "FEATURE_EXTENTIONS", key.c_str());
  // Goes feature by feature: with two features, each of the five slots receives two elements, and
  // element i of all five describes the same feature.
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 5; ++k) appendElement(ext, slots[k], low_set_get_str(lists[k], i));
  return 0;
}

}  // namespace

extern "C" {

// Creates the item object under ctitem_id itself, whereas the other builders here draw a new key.
// The id must therefore be non-null and unique in the set.
PLTstatus x7CreateDocument(sysObjSet* vObjMgr, VYDConstString cl_name, VYDConstString ctitem_id,
                           VYDConstString edesc_id, VYDConstString descr, VYDConstString sInstDescript, sysObj** vObj,
                           SetOfStrings SetOfStdAttrsPart, SetOfStrings SetOfStdValuesPart,
                           SetOfStrings SetOfCusAttrsPart, SetOfStrings SetOfCusValuesPart, VYDConstString sLastModify,
                           int bIsComponent, int bIsCatalogReadType, integer* mfail) {
  static const char label[] = "x7CreateDocument";
  *mfail = 0;
  // An item already in the set counts as success: it keeps its slots, the new values are dropped
  // and *vObj is not written. A caller that needs the object in this case has to fetch it by its
  // id.
  if (sys_objset_obj_exists(vObjMgr, ctitem_id)) {
    feput_trace(label, "subAssm exists");
    return 0;
  }
  sysObj* obj = nullptr;
  sys_objset_obj_create(vObjMgr, ctitem_id, &obj);
  *vObj = obj;
  setAlways(obj, "EDESC_ID", edesc_id);
  setAlways(obj, "CTITEM_ID", ctitem_id);
  setGiven(obj, "DESCRIPTION", descr);
  setGiven(obj, "INSTANCE_DESCRIPTION", sInstDescript);
  setGiven(obj, "MODIFICATION_DATE_GMT", sLastModify);
  setGiven(obj, "CLASSNAME", cl_name);
  // Only exactly 1 switches these two flags on, unlike the flags of x7InsertDocCmpnt, where any
  // nonzero value does.
  setFlag(obj, "ISCOMPONENT", bIsComponent == 1);
  setFlag(obj, "CATALOG_READ_TYPE", bIsCatalogReadType == 1);
  // The custom lists go first, and a mismatch in them skips the standard ones. The item stays in
  // the set and in *vObj, so mfail 1001 is the only sign that its attributes are incomplete.
  if (!appendPairs(label, obj, "CUSTOM_ATTRS", "CUSTOM_VALS", SetOfCusAttrsPart, SetOfCusValuesPart,
                   "Empty Part Custom Attrs") ||
      !appendPairs(label, obj, "STANDARD_ATTRS", "STANDARD_VALS", SetOfStdAttrsPart, SetOfStdValuesPart,
                   "Empty Part Standard Attrs"))
    *mfail = kFailed;
  return 0;
}

PLTstatus x7InsertDocCmpnt(
    sysObjSet* vObjMgr, sysObj* vObj, VYDConstString /*Part_Doc_desc*/, VYDConstString /*Comp_name*/,
    VYDConstString id, VYDConstString dataBaseName, VYDConstString filename, VYDConstString description,
    VYDConstString syntactical_format, VYDConstString external_location, VYDConstString cgr_location,
    VYDConstString project, VYDConstString creating_system, VYDConstString swap, VYDConstString draw,
    VYDConstString active, VYDConstString changeable, VYDConstString matrix, VYDConstString docrel_id,
    VYDConstString docrel_databaseName, VYDConstString docrel_desc, VYDConstString sModInstDescript,
    VYDConstString classname, VYDConstString marked, SetOfStrings SetOfStdAttrsMod, SetOfStrings SetOfStdValuesMod,
    SetOfStrings SetOfCusAttrsMod, SetOfStrings SetOfCusValuesMod, SetOfStrings SetOfContainerIdsMod,
    SetOfStrings SetOfClientIdsMod, SetOfStrings SetOfFeatureTypesMod, SetOfStrings SetOfFeatureAttrsMod,
    SetOfStrings SetOfFeatureValuesMod, VYDConstString sCadSystem, const int bIsComponent, VYDConstString sLastModify,
    VYDConstString sOrigInstanceName, VYDConstString sContentFileName, VYDConstString sRootPartNumber,
    VYDConstString sOrigPartNumber, const int bIsStandalone, VYDConstString sUseExistingFileInExmap,
    const int bIsVisualization, const int bIsAddTempArchive, const int bIs2DModel, VYDConstString designTables,
    VYDConstString dtFileNames, const int bCopyModelIgnored, SetOfStrings SetOfParamAttrMod,
    SetOfStrings SetOfParamValMod, const int bLinkSuccess, integer* mfail) {
  static const char label[] = "x7InsertDocCmpnt";
  *mfail = 0;
  sysObj* cmp = nullptr;
  std::string key;
  PLTstatus dstat = newObject(vObjMgr, &cmp, &key, mfail);
  if (dstat || *mfail) return dstat;
  MetaPtr meta = nullptr;
  // The schema is needed before the new component is linked, because its class decides which slot
  // of the item receives the key.
  if ((dstat = oiMetaGetDefaultMeta(&meta))) return dstat;

  // A V5 component part is the item's product, not one of its document components.
  const bool v5Part = bIsComponent != 0 && sCadSystem && std::string(sCadSystem) == "V5" &&
                      isV5ComponentClass(meta, classname);
  // PRODUCT holds a single key, the same slot x7InsertProductCmpnt fills, while DOCCOMS collects
  // one key per call. A component flagged as such but with another CAD system or class goes to
  // DOCCOMS.
  if (v5Part) {
    sys_obj_slot_set(vObj, "PRODUCT", key.c_str());
    sys_obj_slot_set(vObj, "IGNORE_V5_COMPONENT", "0");
  } else {
    sys_obj_slot_append(vObj, "DOCCOMS", key.c_str());
  }

  // The key is already in the item at this point. An uneven list returns before ID, FILENAME and
  // the other plain slots are written, so a component with mfail 1001 is only partly filled.
  if (!appendPairs(label, cmp, "CUSTOM_ATTRS", "CUSTOM_VALS", SetOfCusAttrsMod, SetOfCusValuesMod,
                   "Empty Model custom Attrs") ||
      !appendPairs(label, cmp, "STANDARD_ATTRS", "STANDARD_VALS", SetOfStdAttrsMod, SetOfStdValuesMod,
                   "Empty Model standard Attrs") ||
      !appendPairs(label, cmp, "PARAM_ATTRS", "PARAM_VALS", SetOfParamAttrMod, SetOfParamValMod,
                   "Empty Model parameter Attrs")) {
    *mfail = kFailed;
    return 0;
  }
  SetOfStrings const features[5] = {SetOfContainerIdsMod, SetOfClientIdsMod, SetOfFeatureTypesMod,
                                    SetOfFeatureAttrsMod, SetOfFeatureValuesMod};
  dstat = insertFeatures(label, vObjMgr, cmp, features, mfail);
  // Uneven feature lists come back as status 0 with mfail 1001, so testing the status alone would
  // miss them.
  if (dstat || *mfail) return dstat;

  setAlways(cmp, "ID", id);
  setAlways(cmp, "FILENAME", filename);
  setAlways(cmp, "EXTERNAL_LOCATION", external_location);
  setAlways(cmp, "DESCRIPTION", description);
  setAlways(cmp, "SYNTACTICAL_FORMAT", syntactical_format);
  setAlways(cmp, "CREATING_SYSTEM", creating_system);
  setAlways(cmp, "CHANGEABLE", changeable);
  setAlways(cmp, "SWAP", swap);
  setAlways(cmp, "DRAW", draw);
  setAlways(cmp, "ACTIVE", active);
  setAlways(cmp, "CLASSNAME", classname);
  // Here an empty project is treated like a missing one, whereas the slots below keep an empty
  // string that was given.
  if (project && *project) sys_obj_slot_set(cmp, "PROJECT", project);
  setGiven(cmp, "DB_NAME", dataBaseName);
  setGiven(cmp, "CGR_LOCATION", cgr_location);
  setGiven(cmp, "MATRIX", matrix);
  setGiven(cmp, "DOCREL_ID", docrel_id);
  setGiven(cmp, "REL_DB_NAME", docrel_databaseName);
  setGiven(cmp, "DOCREL_DESC", docrel_desc);
  setGiven(cmp, "INSTANCE_DESCRIPTION", sModInstDescript);
  setGiven(cmp, "USE_FILE_IN_EXMAP", sUseExistingFileInExmap);
  setGiven(cmp, "MARKED", marked);
  setGiven(cmp, "MODIFICATION_DATE_GMT", sLastModify);
  setGiven(cmp, "ORIG_INSTANCENAME", sOrigInstanceName);
  setGiven(cmp, "CONTENT_FILE_NAME", sContentFileName);
  setGiven(cmp, "ROOT_PART_NUMBER", sRootPartNumber);
  setGiven(cmp, "ORIG_PART_NUMBER", sOrigPartNumber);
  setGiven(cmp, "TABLES", designTables);
  setGiven(cmp, "DT", dtFileNames);
  setFlag(cmp, "IS_STAND_ALONE", bIsStandalone != 0);
  setFlag(cmp, "IS_VISUALIZATION", bIsVisualization != 0);
  setFlag(cmp, "IS_ADD_TEMP_ARCHIVE", bIsAddTempArchive != 0);
  setFlag(cmp, "IS_2D_MODEL", bIs2DModel != 0);
  setFlag(cmp, "COPY_MODEL_IGNORED", bCopyModelIgnored != 0);
  setFlag(cmp, "LINK", bLinkSuccess != 0);
  return 0;
}

PLTstatus x7InsertSubAssRelInd(sysObjSet* vObjMgr, sysObj* vObj, VYDConstString rel_name, VYDConstString nha_id,
                               VYDConstString index, VYDConstString matrix, VYDConstString unit,
                               VYDConstString ass_node_id, VYDConstString sub_ass_ids, VYDConstString sRelDbName,
                               VYDConstString InstanceName, VYDConstString sQuantity, VYDConstString sArchiveChild,
                               int bHasTrafo, int bIsReference, VYDConstString sMultiInstanceName,
                               SetOfStrings SetOfAttrsRel, SetOfStrings SetOfValuesRel, sysObj** relObj,
                               integer* mfail) {
  static const char label[] = "x7InsertSubAssRelInd";
  *mfail = 0;
  // A key already in use is a failure here, whereas x7CreateDocument accepts it. *relObj is not
  // written then, and a null rel_name skips the test.
  if (rel_name && sys_objset_obj_exists(vObjMgr, rel_name)) {
    feput_trace(label, "subassm exists");
    *mfail = kFailed;
    return 0;
  }
  sysObj* rel = nullptr;
  std::string key;
  PLTstatus dstat = newObject(vObjMgr, &rel, &key, mfail);
  if (dstat || *mfail) return dstat;
  *relObj = rel;
  setAlways(rel, "ASS_ITEM_ID", rel_name);
  setAlways(rel, "NHA_ID", nha_id);
  setAlways(rel, "ASS_NODE_ID", ass_node_id);
  // The slot name has two meanings: on the relation it holds the key of the child, on the parent
  // item the list of relation keys. x7ProcessPrcRelations follows both, from parent to relation to
  // child.
  setAlways(rel, "SUBASSRELATIONS", sub_ass_ids);
  if (index && *index) sys_obj_slot_set(rel, "MATRIX_INDEX", index);
  setAlways(rel, "MATRIX", matrix);
  setGiven(rel, "UNIT", unit);
  // Only null falls back to InstanceName; an empty multi-instance name is stored as empty.
  setAlways(rel, "INSTANCE_NAME", sMultiInstanceName ? sMultiInstanceName : InstanceName);
  setAlways(rel, "QUANTITY", sQuantity);
  setAlways(rel, "REL_DB_NAME", sRelDbName);
  setFlag(rel, "ARCHIVE_BOM_CHILD", sArchiveChild && std::string(sArchiveChild) == "+");
  // The reverse of the other flags: "0" is written when there is no transformation, and an absent
  // slot stands for the normal case.
  if (bHasTrafo == 0) sys_obj_slot_set(rel, "HAS_TRAFO", "0");
  setFlag(rel, "REFERENCE", bIsReference == 1);
  // Each call adds one relation, so a child used three times gives three relation objects and
  // three keys in the parent.
  sys_obj_slot_append(vObj, "SUBASSRELATIONS", key.c_str());
  if (!appendPairs(label, rel, "CUSTOM_ATTRS", "CUSTOM_VALS", SetOfAttrsRel, SetOfValuesRel,
                   "Empty Relation Custom Attrs"))
    *mfail = kFailed;
  return 0;
}

PLTstatus x7InsertProductCmpnt(sysObjSet* vObjMgr, sysObj* vObj, sysObj** vCrtObj, VYDConstString id,
                               VYDConstString dbName, VYDConstString filename, VYDConstString external_location,
                               VYDConstString creating_system, VYDConstString changeable, VYDConstString classname,
                               VYDConstString sLastModify, VYDConstString templProd, SetOfStrings SetOfCusAttrsPrd,
                               SetOfStrings SetOfCusValuesPrd, VYDConstString sUseExistingFileInExmap,
                               VYDConstString designTables, VYDConstString dtFileNames, const int bLinkSuccess,
                               integer* mfail) {
  static const char label[] = "x7InsertProductCmpnt";
  *mfail = 0;
  sysObj* prd = nullptr;
  std::string key;
  PLTstatus dstat = newObject(vObjMgr, &prd, &key, mfail);
  if (dstat || *mfail) return dstat;
  *vCrtObj = prd;
  // The item is linked before the product is filled, and the lists come last. Uneven lists thus
  // leave a linked product with all its plain slots but without the custom pairs.
  sys_obj_slot_set(vObj, "PRODUCT", key.c_str());
  setAlways(prd, "ID", id);
  // Always present on a product, even if empty; a document component leaves DB_NAME out when none
  // is given.
  setAlways(prd, "DB_NAME", dbName);
  setAlways(prd, "FILENAME", filename);
  setAlways(prd, "EXTERNAL_LOCATION", external_location);
  setAlways(prd, "CREATING_SYSTEM", creating_system);
  setAlways(prd, "CHANGEABLE", changeable);
  setAlways(prd, "CLASSNAME", classname);
  setAlways(prd, "MODIFICATION_DATE_GMT", sLastModify);
  setAlways(prd, "TEMPL_PRODUCT", templProd);
  setGiven(prd, "USE_FILE_IN_EXMAP", sUseExistingFileInExmap);
  setGiven(prd, "TABLES", designTables);
  setGiven(prd, "DT", dtFileNames);
  setFlag(prd, "LINK", bLinkSuccess != 0);
  if (!appendPairs(label, prd, "CUSTOM_ATTRS", "CUSTOM_VALS", SetOfCusAttrsPrd, SetOfCusValuesPrd,
                   "Empty Product custom Attrs"))
    *mfail = kFailed;
  return 0;
}

PLTstatus x7InsertProcessCmpnt(sysObjSet* vObjMgr, sysObj* vObj, sysObj** vCrtObj, VYDConstString id,
                               VYDConstString dbName, VYDConstString filename, VYDConstString external_location,
                               VYDConstString creating_system, VYDConstString changeable, VYDConstString classname,
                               VYDConstString sLastModify, VYDConstString sUseExistingFileInExmap,
                               const int bLinkSuccess, integer* mfail) {
  *mfail = 0;
  sysObj* prc = nullptr;
  std::string key;
  PLTstatus dstat = newObject(vObjMgr, &prc, &key, mfail);
  if (dstat || *mfail) return dstat;
  *vCrtObj = prc;
  // The process has its own slot on the item, apart from PRODUCT and DOCCOMS, and IS_PROCESS marks
  // the item itself. With no lists to compare, mfail can only come from drawing the key, before
  // the item is touched.
  sys_obj_slot_set(vObj, "CATPROCESS", key.c_str());
  sys_obj_slot_set(vObj, "IS_PROCESS", "1");
  setAlways(prc, "ID", id);
  setAlways(prc, "DB_NAME", dbName);
  setAlways(prc, "FILENAME", filename);
  setAlways(prc, "EXTERNAL_LOCATION", external_location);
  setAlways(prc, "CREATING_SYSTEM", creating_system);
  setAlways(prc, "CHANGEABLE", changeable);
  setAlways(prc, "CLASSNAME", classname);
  setAlways(prc, "MODIFICATION_DATE_GMT", sLastModify);
  setGiven(prc, "USE_FILE_IN_EXMAP", sUseExistingFileInExmap);
  setFlag(prc, "LINK", bLinkSuccess != 0);
  return 0;
}

}  // extern "C"
