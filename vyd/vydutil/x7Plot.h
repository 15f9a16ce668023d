/* The plot-file entries of a CATIA V4 save request: their number and the five features of
 * one entry (draft, view, detail, plot file, format), read from the request's object
 * manager in its string-set form. */
#ifndef VYD_VYDUTIL_X7PLOT_H
#define VYD_VYDUTIL_X7PLOT_H
#include "plt/types.h"
#include "vyd/vydutil/vydtypes.h"

PLT_BEGIN_C

/* The number of plot files that the first document component of `doc_desc` lists; a
 * missing object or slot counts as none. */
PLTstatus x7ReadNumPltFiles(VYDConstString doc_desc, ObjectPtr originatingObj, SetOfStrings vStrSet,
                            integer* numplots, integer* mfail);
/* The features of plot file `crntPltNmbr` in a new set (the caller's): five positions,
 * a missing slot the empty text. A plot-file list that is no list gives 20. */
PLTstatus x7ReadPltFeatures(VYDConstString doc_desc, ObjectPtr originatingObj, SetOfStrings vStrSet,
                            integer crntPltNmbr, SetOfStrings* PlotFeatures, integer* mfail);

PLT_END_C
#endif
