/* Environment variables (plain and colon-separated lists such as PATH, the search path,
 * home and login name) and time (seconds, microseconds, calendar fields, formatted dates)
 * of the utility library. Only the running process's environment is changed. */
#ifndef SYSUTIL_SYS_ENV_H
#define SYSUTIL_SYS_ENV_H
#include "plt/types.h"

PLT_BEGIN_C

char* sys_envvar_get(const char* name);
int sys_envvar_exists(const char* name);
int sys_envvar_set(const char* name, const char* value);
int sys_envvar_val_split(const char* value, int* count, char*** items);
void sys_envvar_val_split_free(int count, char** items);
void sys_envvar_vset(const char* name, int n, char** values);
void sys_envvar_nset(const char* name, int n, ...);
void sys_envvar_vprepend(const char* name, int n, char** values);
void sys_envvar_nprepend(const char* name, int n, ...);
void sys_envvar_prepend(const char* name, const char* value);
void sys_envvar_vappend(const char* name, int n, char** values);
void sys_envvar_nappend(const char* name, int n, ...);
void sys_envvar_append(const char* name, const char* value);
void sys_envpath_append(const char* directory);
char* sys_envpath_get(void);
char* sys_envhome_get(void);
char* sys_envuser_get(void);
char* sys_which(const char* program);

long sys_time_actual(void);
void sys_time_actual_usec(long* seconds, long* microseconds);
double sys_time_usec_diff(long s1, long u1, long s2, long u2);
long sys_time_usec_diff_as_long(long s1, long u1, long s2, long u2);
void sys_time_from_units(long time, int* day, int* month, int* year, int* hour, int* minute,
                         int* second);
long sys_time_set(long time, int day, int month, int year, int hour, int minute, int second);
long sys_time_from_date(int day, int month, int year, int hour, int minute, int second);
char* sys_time_form_create(long time, int kind);
void sys_time_form_create_f(int* time, int* kind, int* length, char* field);

PLT_END_C
#endif
