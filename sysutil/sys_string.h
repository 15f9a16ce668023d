/* String functions and allocation of the utility library. Temporary strings live in the
 * character ring (sys_form.h) and are never freed; heap strings belong to the caller and
 * go back with sys_string_free. NULL is accepted as an empty text throughout. */
#ifndef SYSUTIL_SYS_STRING_H
#define SYSUTIL_SYS_STRING_H
#include <stddef.h>
#include "plt/types.h"

PLT_BEGIN_C

void* sys_malloc(size_t size);
char* sys_malloc_chars(unsigned n);
void* sys_malloc_realloc(void* block, size_t size);
void sys_malloc_free(void** variable);
void sys_bcopy(const void* from, void* to, int len);
void sys_bzero(void* address, int len);
void sys_malloc_debug(void);
long sys_malloc_debug_nums_get(void);

char* sys_tmpstr(void);
int sys_tmpstr_len_max(void);
char* sys_tmpstr_create(const char* s);
char* sys_tmpstr_ncreate(const char* s, int n);
char* sys_tmpstr_append(char* dst, const char* src);
char* sys_tmpstr_appendn(char* dst, ...);
char* sys_tmpstr_concat(const char* a, const char* b);
char* sys_tmpstr_concatn(const char* first, ...);
char* sys_string_concat(const char* a, const char* b);
char* sys_string_concat3(const char* a, const char* b, const char* c);
char* sys_string_concatn(int n, const char* s1, ...);
char* sys_string_from_argv_from_index(int argc, char** argv, int i);
char* sys_string_from_argv(int argc, char** argv);
char* sys_string_left(const char* s, int n);
char* sys_string_right(const char* s, int n);
char* sys_string_middle(const char* s, int start, int length);
char* sys_string_trim(const char* s);
char* sys_string_word_first(const char* s);
char* sys_string_to_upper(const char* s);
char* sys_string_to_lower(const char* s);
char* sys_string_demarcate(const char* s);
char* sys_string_wordexp(const char* s);

char* sys_string_dup(const char* s);
char* sys_string_dupform(const char* format, ...) __attribute__((format(printf, 1, 2)));
void sys_string_extend(char** s, const char* add);
void sys_string_free(char** s);

long sys_string_len(const char* s);
int sys_string_compare(const char* a, const char* b);
int sys_pattern_choice(const char* s, int n, ...);
int sys_string_lastchar_compare(const char* s, char c);
char* sys_string_search(char* s, const char* pattern);
int sys_string_match(const char* s, const char* pattern);
char* sys_string_trim_right(char* s);
void sys_strcpy(char* to, int to_size, const char* from, int max);
int sys_atoi(const char* s);
int sys_atol(const char* s);
double sys_atof(const char* s);

PLT_END_C
#endif
