/* Helpers shared between the units of the utility library and nowhere else: they are
 * hidden from the shared libraries that carry a copy of the library. Tests link the
 * library's objects directly and may use them too. */
#ifndef SYSUTIL_SYS_INTERNAL_H
#define SYSUTIL_SYS_INTERNAL_H
#include <stdarg.h>
#include <stddef.h>

#include "sysutil/sys_hash.h"

#define SYS_HIDDEN __attribute__((visibility("hidden")))

#ifdef __cplusplus
extern "C" {
#endif

/* The next ring buffer, emptied, holding at least `need` bytes (the slot grows when the
 * standard 65536 bytes are not enough). */
SYS_HIDDEN char* sys_tmp_char_buf_sized(size_t need);
/* Bytes from `p` to the end of the ring slot that holds it; 0 when `p` is not inside the
 * ring. */
SYS_HIDDEN size_t sys_tmp_char_buf_room(const char* p);
/* printf formatting through the sys_form_correct hook into a ring buffer grown to fit. */
SYS_HIDDEN char* sys_form_v(const char* format, va_list args);
/* The same formatting into a new heap string. */
SYS_HIDDEN char* sys_form_heap_v(const char* format, va_list args);
/* A ring copy of the first `n` bytes of `s`, never cut (the slot grows). */
SYS_HIDDEN char* sys_tmpstr_fit(const char* s, size_t n);

/* The blocks of a set that owns its objects' memory (sys_blocks.cpp). Every table whose
 * record is cut from them holds them (retain); the last release gives them back. */
SYS_HIDDEN sysHTabBlocks* sys_blocks_create(void);
SYS_HIDDEN void sys_blocks_retain(sysHTabBlocks* pool);
SYS_HIDDEN void sys_blocks_release(sysHTabBlocks* pool);
SYS_HIDDEN void* sys_blocks_alloc(sysHTabBlocks* pool, size_t size, size_t align);
SYS_HIDDEN char* sys_blocks_strdup(sysHTabBlocks* pool, const char* s);
/* 1 when `p` lies in one of the blocks. */
SYS_HIDDEN int sys_blocks_owns(const sysHTabBlocks* pool, const void* p);
/* A new string-keyed table whose record and entries are cut from the blocks. */
SYS_HIDDEN sysHTabGeneric* sys_htab_gen_create_in(int keyType, sysHTabBlocks* pool);
/* A new object for the set: cut from its blocks when it has them. */
SYS_HIDDEN sysHTabGeneric* sys_obj_create_for(sysHTabGeneric* set);

#ifdef __cplusplus
}
#endif
#endif
