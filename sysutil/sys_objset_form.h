/* The text forms of the object manager: the library's line-oriented file form of a whole
 * set, the one-line list form of one object, and the string-set form that carries an
 * object manager in a message argument or a stored attribute set. Nothing is escaped. */
#ifndef SYSUTIL_SYS_OBJSET_FORM_H
#define SYSUTIL_SYS_OBJSET_FORM_H
#include <stdio.h>

#include "plt/types.h"
#include "sysutil/sys_objset.h"

PLT_BEGIN_C

int sys_objset_file_write1_stream(sysObjSet* set, FILE* stream);
int sys_objset_file_write1(sysObjSet* set, const char* path);
int sys_objset_file_read1(sysObjSet* set, const char* path);

char* sys_obj_form1_create(sysObj* object);
sysObj* sys_obj_form1_read(const char* text);

SetOfStrings vydut_conv_objmgr_to_strlist(const sysObjSet* objmgr);
sysObjSet* vydut_conv_strlist_to_objmgr(SetOfStrings set);
void vydut_strset_print(SetOfStrings set);
void vydut_strset_destroy(SetOfStrings* set);

PLT_END_C
#endif
