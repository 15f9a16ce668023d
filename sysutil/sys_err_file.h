/* Additions to the library's messages: loading defined message texts from a file in the
 * library's file form, and path aliases that rewrite the leading part of an identifier. */
#ifndef SYSUTIL_SYS_ERR_FILE_H
#define SYSUTIL_SYS_ERR_FILE_H
#include "plt/types.h"

PLT_BEGIN_C

int sys_err_message_read_from_file(const char* path);
void sys_err_path_define(const char* prefix, const char* replacement);
char* sys_err_path_get(const char* path, int* done);

PLT_END_C
#endif
