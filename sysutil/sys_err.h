/* Messages of the utility library: message types, defined message texts, the store of
 * recent messages, the echo and log outputs, the trigger and the internal-error exit. */
#ifndef SYSUTIL_SYS_ERR_H
#define SYSUTIL_SYS_ERR_H
#include <stdio.h>
#include "plt/types.h"

enum {
  SYS_ERR_UNDEF = 0,
  SYS_ERR_ERROR = 1,
  SYS_ERR_FATAL = 2,
  SYS_ERR_EXCEPTION = 3,
  SYS_ERR_WARNING = 4,
  SYS_ERR_INFO = 5,
  SYS_ERR_HELP = 6,
  SYS_ERR_DEBUG = 7,
  SYS_ERR_TRACE = 8
};

PLT_BEGIN_C

typedef void (*sys_err_trigger_t)(void);

void sys_err_message(int type, const char* id, ...);
void sys_err_log(int type, const char* id, ...);
__attribute__((noreturn)) void sys_err_internal(const char* where, const char* text);
const char* sys_err_type(int type);
int sys_err_type_string(const char* name);
void sys_err_message_define(const char* id, const char* text);
const char* sys_err_message_get(const char* id);
void sys_err_message_output_set(int on);
int sys_err_message_output(void);
void sys_err_logfile_set(FILE* file);
FILE* sys_err_logfile(void);
void sys_err_message_trigger(sys_err_trigger_t trigger);
int sys_err_message_trigger_is_set(void);
void sys_err_message_max_set(unsigned n);
int sys_err_message_max(void);
int sys_err_message_number(void);
int sys_err_message_storage(int i, int* number, int* type, long* time, char** id, char** text);
int sys_err_message_storage_pos(int number);

PLT_END_C
#endif
