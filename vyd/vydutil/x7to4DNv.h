/* The scene text of the 4D navigator transfer: the elements the navigator reads, each one
 * string of lines that all end with a line end. */
#ifndef VYD_VYDUTIL_X7TO4DNV_H
#define VYD_VYDUTIL_X7TO4DNV_H
#include "plt/types.h"
#include "vyd/vydutil/vydtypes.h"

PLT_BEGIN_C

/* Appends the model element of modOBID (its file RelativePath, its exchange-map path
 * dpath) to *set, made when it is null. Status always 0. */
PLTstatus x7WriteModelToSceneFileString(VYDConstString modOBID, VYDConstString RelativePath, VYDConstString dpath,
                                        SetOfStrings* set, integer* mfail);

PLT_END_C
#endif
