/* Name-value sets: names with a text or a pointer value, in insertion order, hashed on demand. */
#ifndef PLT_NVS_H
#define PLT_NVS_H
#include "plt/types.h"
PLT_BEGIN_C

PLTstatus dlow_nvs_set(NVSET* nvs, PLTconstString name, PLTconstString value); /* copies; creates the set */
/* Adds the name with a copy of the value when the set does not hold the name yet; a name
 * it holds keeps its value. Creates the set. */
PLTstatus dlow_nvs_iset(NVSET* nvs, PLTconstString name, PLTconstString value);
PLTstatus dlow_nvs_setp(NVSET* nvs, PLTconstString name, void* pointer);       /* creates the set */
PLTstatus dlow_nvs_get(NVSET nvs, PLTconstString name, string* value);         /* stays the set's; null, status 0 when missing */
PLTstatus dlow_nvs_getp(NVSET nvs, PLTconstString name, void** pointer);       /* not found: status 30 */
PLTstatus dlow_nvs_hash(NVSET* nvs, int buckets);
int dlow_nvs_size(NVSET nvs);
PLTstatus dlow_nvs_get_byi(NVSET nvs, int i, string* name, string* value);
/* The i-th entry's name (the set's) and pointer; a text entry or an index outside the set
 * gives 30. */
PLTstatus dlow_nvs_getp_byi(NVSET nvs, int i, string* name, void** pointer);
PLTstatus dlow_nvs_destroy(NVSET* nvs);
/* Writes the set to the platform log under `label`, one "name = value" line an entry (a
 * pointer entry as "<pointer>"); a null set writes only the label. */
PLTstatus dlow_nvs_dump(NVSET nvs, PLTconstString label);

PLT_END_C
#endif
