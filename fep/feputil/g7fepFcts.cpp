// Generic-layer utilities on the schema and the configuration: class constants, the
// descent test, expansion relations, the data-model switch, new identifiers and the
// transformation matrix attributes.
#include "fep/feputil/g7fepFcts.h"

#include <cstring>

#include "fep/feputil/g7internal.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/ui.h"

// Reads class constants and expansion relations from the default meta object, tests descent
// between classes, and writes a matrix into object attributes. The functions keep no state between
// calls and can be called in any order. Those with an mfail argument set it to 0 and leave it
// there, so the outcome shows in the returned status or in the output. The two yes/no tests return
// 1 or 0 instead and answer 0 when their lookup fails.
extern "C" PLTstatus g7fepGetConstant(VYDConstString ClassName, VYDConstString ConstName,
                                      string* Value, integer* mfail) {
  static const char label[] = "g7fepGetConstant";
  PLTstatus dstat = 0;
  if (Value == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "Value", label, __LINE__);
  if (mfail == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  *Value = nullptr;
  MetaPtr meta = nullptr;
  string value = nullptr;
  if ((dstat = oiMetaGetDefaultMeta(&meta)) != 0) {
    feput_trace_failed(label, "oiMetaGetDefaultMeta");
  } else if ((dstat = metaGetConstant(meta, ClassName, ConstName, &value)) != 0) {
    feput_trace_failed(label, "metaGetConstant");
  } else {
    *Value = nlsStrDup(value ? value : "");
    // The caller gets its own copy. A constant that is found but null becomes an empty string with
    // status 0, while a failed lookup leaves *Value null.
    feput_trace(label, "GetConst ClassName %s", ClassName ? ClassName : "NULL");
    feput_trace(label, "GetConst ConstName %s", ConstName ? ConstName : "NULL");
    feput_trace(label, "GetConst Value %s", *Value);
  }
  return g7Return(label, dstat, *mfail);
}

// Climbs the parent chain from pWhichClass until pSearchParent turns up or no parent is left. A
// class counts as under itself, and a null name gives 0. With C below B below A, asking for C
// under A compares C, then B, then A, and returns 1.
extern "C" int g7IsUnderParent(MetaPtr pMeta, VYDConstString pWhichClass, VYDConstString pSearchParent) {
  if (pWhichClass == nullptr || pSearchParent == nullptr) return 0;
  if (nlsStrCmp(pWhichClass, pSearchParent) == 0) return 1;
  string cls = const_cast<char*>(pWhichClass);
  while (cls != nullptr) {
    string parent = nullptr;
    // A failed lookup ends the climb with 0, so the caller can't tell it from a class that is
    // really not a descendant.
    if (metaGetParent(pMeta, cls, &parent) != 0) return 0;
    if (parent != nullptr && nlsStrCmp(parent, pSearchParent) == 0) return 1;
    cls = parent;
  }
  return 0;
}

extern "C" PLTstatus g7GetExpandRelations(VYDConstString classname, SetOfStrings* relationSet,
                                          SetOfStrings* relShipSet, integer* mfail) {
  static const char label[] = "g7GetExpandRelations";
  PLTstatus dstat = 0;
  if (relationSet == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "relationSet", label, __LINE__);
  if (relShipSet == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "relShipSet", label, __LINE__);
  if (mfail == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  // Leaves before the start trace, so a rejected call writes no end trace either.
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  *relationSet = low_set_create_str(2);
  *relShipSet = low_set_create_str(2);
  MetaPtr meta = nullptr;
  string relsName = nullptr;
  SetOfStrings values = nullptr;
  if ((dstat = oiMetaGetDefaultMeta(&meta)) != 0) {
    feput_trace_failed(label, "oiMetaGetDefaultMeta");
  } else if ((dstat = metaGetConstant(meta, classname ? classname : "", "g4RelsC", &relsName)) != 0) {
    feput_trace_failed(label, "metaGetConstant");
  } else {
    if (relsName != nullptr) feput_trace(label, "g4RelsC= [%s]", relsName);
    else feput_trace(label, "g4RelsC= NULL!");
    if ((dstat = metaGetValueSet(meta, relsName, &values)) != 0) {
      feput_trace_failed(label, "metaGetValueSet");
    } else {
      // The value set is one flat list of alternating relation and relationship names. With five
      // entries, 0, 2 and 4 go to relationSet and 1 and 3 to relShipSet. The odd count is only
      // traced: the status stays 0 and the last relation has no partner, so compare the sizes
      // before pairing by index.
      const int n = low_set_size(values);
      for (int i = 0; i < n; ++i)
        low_set_add_str(i % 2 == 0 ? *relationSet : *relShipSet, low_set_get_str(values, i));
      if (n % 2 != 0) feput_trace(label, "warning: difference between relations and relships");
    }
  }
  // The failing branches come through here too, with values possibly still null.
  low_set_destroy(&values);
  return g7Return(label, dstat, *mfail);
}

// The match is exact and case-sensitive; a missing setting counts as 0.
extern "C" int g7UseCmponentDataModel(void) {
  string value = nullptr;
  if (cfgGetValue("VYDDATAMODEL", &value) != 0 || value == nullptr) return 0;
  return std::strcmp(value, "CMPONENTDATAMODEL") == 0 ? 1 : 0;
}

extern "C" PLTstatus g7CreateOBID(string* newObid, integer* mfail) {
  static const char label[] = "g7CreateOBID";
  PLTstatus dstat = 0;
  if (newObid == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "newObid", label, __LINE__);
  if (mfail == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  *newObid = nullptr;
  string name = nullptr;
  if (sysGetTempName("", &name) == 0 && name != nullptr) {
    *newObid = nlsStrDup(name);
    feput_trace(label, "newObid %s", *newObid);
  } else {
    feput_trace_failed(label, "sysGetTempName");
  }
  // The caller holds a duplicate, so the temporary name is released here.
  nlsStrFree(name);
  // A new identifier is no status of its own: a missing one shows as a null result.
  return g7Return(label, 0, *mfail);
}

extern "C" PLTstatus g7WriteTransf(ObjectPtr this_, VYDConstString cval11, VYDConstString cval12,
                                   VYDConstString cval13, VYDConstString cval14, VYDConstString cval21,
                                   VYDConstString cval22, VYDConstString cval23, VYDConstString cval24,
                                   VYDConstString cval31, VYDConstString cval32, VYDConstString cval33,
                                   VYDConstString cval34, VYDConstString cval41, VYDConstString cval42,
                                   VYDConstString cval43, VYDConstString cval44, integer* mfail) {
  static const char label[] = "g7WriteTransf";
  if (mfail == nullptr) return uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);

  feput_trace_start(label);
  *mfail = 0;
  const VYDConstString values[16] = {cval11, cval12, cval13, cval14, cval21, cval22, cval23, cval24,
                                     cval31, cval32, cval33, cval34, cval41, cval42, cval43, cval44};
  PLTstatus result = 0;
  // A writable array, not a pointer to a literal, because the loop overwrites its last two
  // characters.
  char attr[] = "TMatrix11";
  for (int i = 0; i < 16; ++i) {
    // Row and column digits come from the index: i = 6 gives row 2 and column 3, so cval23 goes to
    // TMatrix23. The order of values must therefore stay row by row.
    attr[7] = static_cast<char>('1' + i / 4);
    attr[8] = static_cast<char>('1' + i % 4);
    if (objSetAttribute(this_, attr, values[i]) != 0) {
      // The later attributes keep their old values.
      feput_trace(label, "Problem writing values");
      // A fixed 1 replaces the platform's status, so callers learn only that a write failed.
      // Attributes set before it keep their new values.
      result = 1;
      break;
    }
  }
  feput_trace_end(label, result, *mfail);
  return result;
}
