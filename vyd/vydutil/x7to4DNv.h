/* The scene text of the 4D navigator transfer: the elements the navigator reads, each one
 * string of lines that all end with a line end, and the walk that writes a workbench
 * tree as nested part blocks and puts the model files into the navigator exchange map. */
#ifndef VYD_VYDUTIL_X7TO4DNV_H
#define VYD_VYDUTIL_X7TO4DNV_H
#include "plt/types.h"
#include "vyd/vydutil/vydtypes.h"

PLT_BEGIN_C

/* Appends the model element of modOBID (its file RelativePath, its exchange-map path
 * dpath) to *set, made when it is null. Status always 0. */
PLTstatus x7WriteModelToSceneFileString(VYDConstString modOBID, VYDConstString RelativePath, VYDConstString dpath,
                                        SetOfStrings* set, integer* mfail);

/* Appends the part element of the block dPartName_itemOBID placed by matrixString to
 * *set, made when it is null. Status always 0. */
PLTstatus x7WritePartToSceneFileString(VYDConstString matrixString, VYDConstString itemOBID, VYDConstString dPartName,
                                       SetOfStrings* set, integer* mfail);

/* Appends the block of itemObj and its subtree to *set: its part element placed by
 * matrixString, one model element per model the user may view (with usex0MarkInWorkbench
 * 1 only of marked items and representations), the blocks of its children, and, below
 * the root, the closing line. ObjName and partOBID are "ROOT" for the root, whose closing
 * line is the caller's. Model files are copied or linked into exchange on dhost as duser,
 * each once for the names in pSetOfTModels. mfail 1001 for an empty exchange map with a
 * model to write, a missing child or relation, and an assembly relation not found. */
PLTstatus x7PartTo4DNav(ObjectPtr itemObj, ObjectPtr WkBnchObj, VYDConstString ObjName, VYDConstString partOBID,
                        VYDConstString exchange, VYDConstString dhost, VYDConstString duser,
                        SetOfStrings pSetOfTModels, SetOfStrings* set, VYDConstString matrixString,
                        int usex0MarkInWorkbench, integer* mfail);

PLT_END_C
#endif
