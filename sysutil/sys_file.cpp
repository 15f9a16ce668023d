/* Paths, files, text lines, configuration lines and option vectors. Nothing here reports a
 * message: each failure shows only in the result. The copy runs /bin/cp without a shell
 * and reports the copy program's failure. */
#include "sysutil/sys_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdint.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "sysutil/sys_form.h"
#include "sysutil/sys_internal.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_string.h"

extern char** environ;

namespace {

// A path in double quotes names the file without them.
std::string unquote(const char* path) {
  std::string p = path ? path : "";
  if (!p.empty() && p.front() == '"') {
    p.erase(0, 1);
    if (!p.empty() && p.back() == '"')
      p.pop_back();
  }
  return p;
}

bool empty(const char* s) { return !s || !*s; }

int low32(ino_t ino) { return static_cast<int>(static_cast<uint32_t>(ino)); }

// A fresh name in the temporary directory that no file holds yet, as tmpnam gives one.
std::string fresh_tmp_name() {
  static std::mt19937_64 gen{std::random_device{}() ^ static_cast<uint64_t>(getpid())};
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = std::string(P_tmpdir) + "/file";
    for (int i = 0; i < 6; ++i)
      name += kChars[gen() % (sizeof kChars - 1)];
    struct stat st;
    if (lstat(name.c_str(), &st) != 0)
      return name;
  }
  return "";
}

// Runs a program with its arguments, no shell involved; its exit status, -1 when it
// could not be run or did not end normally.
int run_program(const char* const* argv) {
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
    return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string trimmed(const char* line) { return sys_string_trim(line); }

// Appends the trimmed line to `out`; true when it ended in a backslash (now removed), so
// that the next line continues it.
bool gather(std::string& out, const char* line) {
  std::string t = trimmed(line);
  bool more = !t.empty() && t.back() == '\\';
  if (more)
    t.pop_back();
  out += t;
  return more;
}

char* joined_from(char** argv, int from, int to) {
  std::string out;
  for (int i = from; i < to; ++i) {
    if (i > from)
      out += ' ';
    out += argv[i] ? argv[i] : "";
  }
  return sys_tmpstr_create(out.c_str());
}

}  // namespace

extern "C" {

char* sys_pathfile_file_name(char* path) {
  if (empty(path))
    return nullptr;
  char* slash = strrchr(path, '/');
  char* name = slash ? slash + 1 : path;
  return *name ? name : nullptr;
}

char* sys_pathfile_extension(char* path) {
  char* name = sys_pathfile_file_name(path);
  if (!name)
    return nullptr;
  char* dot = strrchr(name, '.');
  if (!dot || dot == name || !dot[1])
    return nullptr;
  return dot + 1;
}

char* sys_pathfile_file_name_no_ext(char* path) {
  char* name = sys_pathfile_file_name(path);
  if (!name)
    return nullptr;
  char* ext = sys_pathfile_extension(path);
  return sys_tmpstr_ncreate(name, ext ? static_cast<int>(ext - 1 - name) : static_cast<int>(strlen(name)));
}

char* sys_pathfile_path(char* path) {
  if (empty(path))
    return nullptr;
  if (sys_string_lastchar_compare(path, '/'))
    return sys_tmpstr_create(path);
  char* slash = strrchr(path, '/');
  if (!slash)
    return nullptr;
  return slash == path ? sys_tmpstr_create("/") : sys_tmpstr_ncreate(path, static_cast<int>(slash - path));
}

char* sys_pathfile_create(const char* dir, const char* name, const char* ext) {
  std::string file = name ? name : "";
  if (!empty(ext))
    file += std::string(".") + ext;
  if (empty(dir))
    return sys_tmpstr_create(file.c_str());
  std::string d = dir;
  if (d.back() == '/')
    d.pop_back();
  return sys_tmpstr_create((file.empty() ? d : d + "/" + file).c_str());
}

int sys_file_inode(const char* path) {
  std::string p = unquote(path);
  struct stat st;
  if (p.empty() || stat(p.c_str(), &st) != 0)
    return 0;
  return low32(st.st_ino);
}

int sys_file_exists(const char* path) { return sys_file_inode(path) != 0; }

int sys_file_type(const char* path) {
  std::string p = unquote(path);
  struct stat st;
  if (p.empty() || lstat(p.c_str(), &st) != 0)
    return -1;
  if (S_ISDIR(st.st_mode))
    return 0;
  if (S_ISREG(st.st_mode))
    return 1;
  if (S_ISFIFO(st.st_mode))
    return 2;
  if (S_ISLNK(st.st_mode))
    return 3;
  if (S_ISSOCK(st.st_mode))
    return 4;
  return -1;
}

int sys_file_last_time_int(const char* path, const char* which) {
  std::string p = unquote(path);
  struct stat st;
  if (!which || strlen(which) != 1 || !strchr("cam", which[0]) || p.empty() ||
      stat(p.c_str(), &st) != 0)
    return 0;
  time_t t = which[0] == 'c' ? st.st_ctime : which[0] == 'a' ? st.st_atime : st.st_mtime;
  return static_cast<int>(t);
}

int sys_file_access_get(const char* path, int mode) {
  std::string p = unquote(sys_string_trim(path));
  return !p.empty() && access(p.c_str(), mode) == 0;
}

char* sys_file_name_from_inode(const char* dir, int inode) {
  DIR* d = opendir(dir ? dir : "./");
  if (!d)
    return nullptr;
  char* found = nullptr;
  while (struct dirent* e = readdir(d)) {
    if (low32(e->d_ino) == inode) {
      found = sys_tmpstr_create(e->d_name);
      break;
    }
  }
  closedir(d);
  return found;
}

char* sys_file_tmpnam(void) { return sys_tmpstr_create(fresh_tmp_name().c_str()); }

int sys_dir_create_700(const char* path) { return !empty(path) && mkdir(path, 0700) == 0; }
int sys_dir_create_775(const char* path) { return !empty(path) && mkdir(path, 0775) == 0; }
int sys_file_chmod_600(const char* path) { return !empty(path) && chmod(path, 0600) == 0; }

int sys_file_copy(const char* from, const char* to) {
  if (empty(from) || empty(to) || !sys_file_exists(from))
    return 0;
  std::string src = unquote(from), dst = unquote(to);
  if (src == dst)
    return 1;
  // "--": a path that begins with "-" is still a path.
  const char* argv[] = {"/bin/cp", "-f", "--", src.c_str(), dst.c_str(), nullptr};
  return run_program(argv) == 0;
}

int sys_file_rename(const char* from, const char* to) {
  if (!from || !to)
    return 0;
  if (strcmp(from, to) == 0)
    return 1;
  return rename(from, to) == 0;
}

int sys_file_unlinks(const char* path) {
  return sys_file_type(path) == 3 && unlink(unquote(path).c_str()) == 0;
}

int sys_file_remove(const char* path) { return path && remove(path) == 0; }

char* sys_stream_line_read(FILE* file) {
  if (!file)
    return nullptr;
  char* buf = sys_get_tmp_char_buf();
  if (!fgets(buf, SYSTEM_CHAR_BUFLEN, file))
    return nullptr;
  size_t len = strlen(buf);
  if (len > 0 && buf[len - 1] == '\n') {
    buf[len - 1] = '\0';
  } else if (len == SYSTEM_CHAR_BUFLEN - 1) {
    // A full piece: its newline, when it comes right after, belongs to it.
    int c = fgetc(file);
    if (c != '\n' && c != EOF)
      ungetc(c, file);
  }
  return buf;
}

char* sys_conf_line_read(FILE* file) { return sys_stream_line_read(file); }

char* sys_stream_logicalline_read(FILE* file) {
  std::string out;
  while (true) {
    char* line = sys_stream_line_read(file);
    if (!line)
      return nullptr;
    if (!gather(out, line))
      return sys_tmpstr_create(out.c_str());
  }
}

char* sys_conf_next_line(const char* text, char** cursor) {
  if (!text || !cursor || !*cursor)
    return nullptr;
  const char* end = text + strlen(text);
  if (*cursor < text || *cursor >= end)
    return nullptr;
  std::string out;
  bool more = true;
  while (more && *cursor < end) {
    const char* from = *cursor;
    const char* nl = static_cast<const char*>(memchr(from, '\n', static_cast<size_t>(end - from)));
    const char* stop = nl ? nl : end;
    *cursor = const_cast<char*>(nl ? nl + 1 : end);
    more = gather(out, std::string(from, stop).c_str());
  }
  return sys_tmpstr_create(out.c_str());
}

int sys_conf_line_is_comment(const char* line) {
  if (!line)
    return 0;
  while (*line == ' ')
    ++line;
  return *line == '#';
}

int sys_conf_line_is_empty(const char* line) {
  if (!line)
    return 1;
  while (*line == ' ')
    ++line;
  return *line == '\0';
}

int sys_conf_line_is_comment_or_empty(const char* line) {
  return sys_conf_line_is_comment(line) || sys_conf_line_is_empty(line);
}

int sys_conf_line_split_2args(const char* line, char** first, char** rest) {
  if (first)
    *first = sys_string_trim(sys_strlist_index(line, 0));
  if (rest)
    *rest = sys_string_trim(sys_strlist_range(line, 1, -1));
  return 1;
}

int sys_conf_line_split_3args(const char* line, char** first, char** second, char** rest) {
  if (first)
    *first = sys_string_trim(sys_strlist_index(line, 0));
  if (second)
    *second = sys_string_trim(sys_strlist_index(line, 1));
  if (rest)
    *rest = sys_string_trim(sys_strlist_range(line, 2, -1));
  return 1;
}

void sys_conf_options_read_from_file(const char* path, int* argc, char*** argv) {
  if (!argc || !argv)
    return;
  *argc = 0;
  *argv = nullptr;
  FILE* f = empty(path) ? nullptr : fopen(path, "r");
  if (!f)
    return;
  const char* line = sys_stream_line_read(f);
  fclose(f);
  int count = 0;
  char** elements = nullptr;
  if (!line || !sys_strlist_split(line, &count, &elements) || count <= 0) {
    sys_strlist_split_free(count, elements);
    return;
  }
  *argv = static_cast<char**>(sys_malloc(static_cast<size_t>(count) * sizeof(char*)));
  for (int i = 0; i < count; ++i)
    (*argv)[i] = sys_string_dup(elements[i]);
  *argc = count;
  sys_strlist_split_free(count, elements);
}

const char* sys_conf_options_write_to_file(const char* path, const char* text) {
  FILE* f = nullptr;
  const char* used = path;
  if (empty(path)) {
    // A name made here is created exclusively, so no file planted under it is written.
    for (int attempt = 0; attempt < 10 && !f; ++attempt) {
      used = sys_file_tmpnam();
      int fd = empty(used) ? -1 : open(used, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
      f = fd < 0 ? nullptr : fdopen(fd, "w");
      if (fd >= 0 && !f)
        close(fd);
    }
  } else {
    f = fopen(path, "w");
  }
  if (!f)
    return nullptr;
  if (!empty(text))
    fputs(text, f);
  fclose(f);
  return used;
}

void sys_conf_args_free(int argc, char*** argv) {
  if (argc <= 0 || !argv || !*argv)
    return;
  for (int i = 0; i < argc; ++i)
    sys_string_free(&(*argv)[i]);
  sys_malloc_free(reinterpret_cast<void**>(argv));
}

int sys_conf_argument_index(int argc, char** argv, const char* word) {
  for (int i = 0; argv && i < argc; ++i)
    if (sys_string_compare(argv[i], word))
      return i;
  return -1;
}

int sys_conf_argument_exists(int argc, char** argv, const char* word) {
  return sys_conf_argument_index(argc, argv, word) >= 0;
}

char* sys_conf_argument_get_by_option(int argc, char** argv, const char* option) {
  int i = sys_conf_argument_index(argc, argv, option);
  return i >= 0 && i + 1 < argc ? argv[i + 1] : nullptr;
}

char* sys_conf_argument_getlist_by_option(int argc, char** argv, const char* option) {
  int i = sys_conf_argument_index(argc, argv, option);
  if (i < 0 || i + 1 >= argc)
    return nullptr;
  int end = i + 1;
  while (end < argc && !(argv[end] && argv[end][0] == '-'))
    ++end;
  return joined_from(argv, i + 1, end);
}

char* sys_conf_argument_getall_by_option(int argc, char** argv, const char* option) {
  int i = sys_conf_argument_index(argc, argv, option);
  if (i < 0 || i + 1 >= argc)
    return nullptr;
  return joined_from(argv, i + 1, argc);
}

}  // extern "C"
