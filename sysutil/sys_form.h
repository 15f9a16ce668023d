/* Formatted strings and the temporary buffer rings of the utility library, plus the
 * host identification and sleeping. Texts handed out here live in a ring of 16 buffers and
 * stay valid until 16 further buffer requests; callers copy what they keep. */
#ifndef SYSUTIL_SYS_FORM_H
#define SYSUTIL_SYS_FORM_H
#include <stdarg.h>
#include <stdio.h>
#include "plt/types.h"

#define SYSTEM_CHAR_BUFLEN 65536
#define SYSTEM_LONG_BUFLEN 8192
#define SYSTEM_DOUBLE_BUFLEN 8192

PLT_BEGIN_C

char* sys_get_tmp_char_buf(void);
int sys_get_tmp_char_buf_len(void);
long* sys_get_tmp_long_buf(void);
int sys_get_tmp_long_buf_len(void);
double* sys_get_tmp_double_buf(void);
int sys_get_tmp_double_buf_len(void);

char* sys_form(const char* format, ...) __attribute__((format(printf, 1, 2)));
void sys_form_correct(char** format, va_list args);
char* sys_form_args(const char* format, int argc, char** argv);
void sys_tmp_char_buf_overflow(const char* text);
void sys_tmp_char_buf_overflow_len(unsigned length);
void sys_tmpstr_buffer_debug(FILE* out);

char* sys_os_name(void);
char* sys_machine_name(void);
char* sys_os_release(void);
char* sys_os_version(void);
char* sys_machine_id(void);
char* sys_machine_type(void);

void sys_sleep_seconds(int n);
void sys_sleep_seconds_f(int* n);

PLT_END_C
#endif
