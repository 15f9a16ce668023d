/* What both restores of a saved workbench session do alike (the level-by-level one of
 * x7Funcs and the recursive message of x0WbSess): the settings read once per call, one
 * saved model related to its item, the part of a sub-item of the start item, and a new
 * sub-item made under its parent. Hidden helpers of the product library. */
#ifndef VYD_VYDUTIL_X7RESTORE_H
#define VYD_VYDUTIL_X7RESTORE_H
#ifdef __cplusplus
#include <string>
#include <vector>

#include "plt/types.h"
#include "sysutil/sys_internal.h"
#include "sysutil/sys_objset.h"

namespace x7restore {

constexpr int kModelMissing = 1;
constexpr int kPositionMissing = 2;
constexpr int kPartMissing = 4;

/* VYD_USE_DB_NAME, the model-position class of the workbench's class and its show-models
 * switch; a workbench that keeps no object under its class name shows no models. */
struct Settings {
  bool useDbName = false;
  std::string modPosClass;
  bool showModels = false;
};
SYS_HIDDEN PLTstatus readSettings(const char* label, ObjectPtr WkBnchObj, Settings* s, integer* mfail);

/* The restore state of one call and the item being filled. */
struct ModelCall {
  const Settings* settings;
  sysObjSet* mgr;
  ObjectPtr item;
  bool atRoot;           /* the item is the start item: its models are shown at once */
  bool latestSequence;   /* ask x3GetLastModSeq for the latest model */
  bool refuseOscItems;   /* a model of the OscItem family counts as missing */
  SetOfObjects partModels, partPositions;  /* the part's current models, or none */
  ObjectPtr WkBnchObj, BackgroundItem;
  integer* p_bErrors;
  SetOfStrings RestoredModels;
};
/* The saved model under `key` related to the item with its display flags; *rep is the new
 * representation (the caller's), none when the model is missing. */
SYS_HIDDEN PLTstatus restoreModel(const char* label, const ModelCall& c, const char* key, ObjectPtr* rep,
                                  integer* mfail);

/* The part of a saved sub-item of the start item, by its attributes (within its database
 * when asked); *part none when it is gone. */
SYS_HIDDEN PLTstatus partByAttributes(const char* label, const Settings& s, const char* wbClass, sysObj* sub,
                                      const char* lastSeq, ObjectPtr* part, integer* mfail);

/* "23x0WbSess003", bit 4 and the parent's restore flag for a sub-item whose part is gone. */
SYS_HIDDEN PLTstatus partMissing(const char* label, ObjectPtr parent, integer* p_bErrors, integer* mfail);

/* The workbench item of `part` under `parent` (through `rel`, none at the start item),
 * with the saved mark and fetched state of `sub`; *item is the caller's. */
SYS_HIDDEN PLTstatus createSubItem(const char* label, ObjectPtr part, ObjectPtr rel, ObjectPtr parent, sysObj* sub,
                                   ObjectPtr WkBnchObj, ObjectPtr ctxObj, ObjectPtr* item, integer* mfail);

/* The part's current models related to the item, each with its position when the two
 * sets run in step; the item's models count as fetched. */
SYS_HIDDEN PLTstatus relatePdmModels(const char* label, ObjectPtr item, ObjectPtr part, ObjectPtr WkBnchObj,
                                     integer* mfail);

/* The elements of a list slot, copied out of the ring buffers. */
SYS_HIDDEN std::vector<std::string> listOf(sysObj* o, const char* slot);

/* The slot's value, "NULL" when absent. */
SYS_HIDDEN const char* orNull(sysObj* o, const char* slot);
/* The object the first element of a relation object's SUBASSRELATIONS names, and that key. */
SYS_HIDDEN sysObj* subItemOf(sysObjSet* mgr, sysObj* rel, std::string* key);

}  // namespace x7restore

#endif
#endif
