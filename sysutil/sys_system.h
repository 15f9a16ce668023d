/* Shell commands of the utility library: run plainly, or with their standard output
 * captured as logical lines, optionally under a time-out. */
#ifndef SYSUTIL_SYS_SYSTEM_H
#define SYSUTIL_SYS_SYSTEM_H
#include "plt/types.h"

PLT_BEGIN_C

int sys_system(const char* format, ...) __attribute__((format(printf, 1, 2)));
int sys_system_eval(const char* command, int* count, char*** lines);
int sys_system_eval_with_timout(int seconds, const char* command, int* status, int* count,
                                char*** lines);
void sys_system_eval_free(int count, char** lines);
void sys_on_alarm(int signal);

PLT_END_C
#endif
