/* Generic-layer utilities on the schema and the configuration: class constants by name,
 * the descent test, the expansion relations of a class, the data-model switch, new
 * identifiers and the transformation matrix attributes of an object. Strings handed out
 * are platform strings that the caller frees with nlsStrFree. */
#ifndef FEP_FEPUTIL_G7FEPFCTS_H
#define FEP_FEPUTIL_G7FEPFCTS_H
#include "fep/feputil/g7types.h"

PLT_BEGIN_C

PLTstatus g7fepGetConstant(VYDConstString ClassName, VYDConstString ConstName, string* Value,
                           integer* mfail);
int g7IsUnderParent(MetaPtr pMeta, VYDConstString pWhichClass, VYDConstString pSearchParent);
/* Both sets are created before anything else, so they exist (and are the caller's to
 * destroy with low_set_destroy) also after a failure. */
PLTstatus g7GetExpandRelations(VYDConstString classname, SetOfStrings* relationSet,
                               SetOfStrings* relShipSet, integer* mfail);
int g7UseCmponentDataModel(void);
PLTstatus g7CreateOBID(string* newObid, integer* mfail);
PLTstatus g7WriteTransf(ObjectPtr this_, VYDConstString cval11, VYDConstString cval12,
                        VYDConstString cval13, VYDConstString cval14, VYDConstString cval21,
                        VYDConstString cval22, VYDConstString cval23, VYDConstString cval24,
                        VYDConstString cval31, VYDConstString cval32, VYDConstString cval33,
                        VYDConstString cval34, VYDConstString cval41, VYDConstString cval42,
                        VYDConstString cval43, VYDConstString cval44, integer* mfail);

PLT_END_C
#endif
