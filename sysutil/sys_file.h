/* Paths, files, text lines, configuration lines and option vectors of the utility library.
 * Thin layers over POSIX: results are 1/0 ints or temporary strings unless stated, and a
 * path in double quotes is examined without them. */
#ifndef SYSUTIL_SYS_FILE_H
#define SYSUTIL_SYS_FILE_H
#include <stdio.h>
#include "plt/types.h"

PLT_BEGIN_C

char* sys_pathfile_file_name(char* path);
char* sys_pathfile_extension(char* path);
char* sys_pathfile_file_name_no_ext(char* path);
char* sys_pathfile_path(char* path);
char* sys_pathfile_create(const char* dir, const char* name, const char* ext);

int sys_file_inode(const char* path);
int sys_file_exists(const char* path);
int sys_file_type(const char* path);
int sys_file_last_time_int(const char* path, const char* which);
int sys_file_access_get(const char* path, int mode);
char* sys_file_name_from_inode(const char* dir, int inode);
char* sys_file_tmpnam(void);
int sys_dir_create_700(const char* path);
int sys_dir_create_775(const char* path);
int sys_file_chmod_600(const char* path);
int sys_file_copy(const char* from, const char* to);
int sys_file_rename(const char* from, const char* to);
int sys_file_unlinks(const char* path);
int sys_file_remove(const char* path);

char* sys_stream_line_read(FILE* file);
char* sys_conf_line_read(FILE* file);
char* sys_stream_logicalline_read(FILE* file);
char* sys_conf_next_line(const char* text, char** cursor);
int sys_conf_line_is_comment(const char* line);
int sys_conf_line_is_empty(const char* line);
int sys_conf_line_is_comment_or_empty(const char* line);
int sys_conf_line_split_2args(const char* line, char** first, char** rest);
int sys_conf_line_split_3args(const char* line, char** first, char** second, char** rest);
void sys_conf_options_read_from_file(const char* path, int* argc, char*** argv);
const char* sys_conf_options_write_to_file(const char* path, const char* text);
void sys_conf_args_free(int argc, char*** argv);
int sys_conf_argument_index(int argc, char** argv, const char* word);
int sys_conf_argument_exists(int argc, char** argv, const char* word);
char* sys_conf_argument_get_by_option(int argc, char** argv, const char* option);
char* sys_conf_argument_getlist_by_option(int argc, char** argv, const char* option);
char* sys_conf_argument_getall_by_option(int argc, char** argv, const char* option);

PLT_END_C
#endif
