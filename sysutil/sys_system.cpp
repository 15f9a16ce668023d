/* Shell commands. The command runs through the shell, which is the point of these
 * functions; its captured output goes to a private temporary file made with mkstemp
 * (mode 0600, removed afterwards) and is read back as logical lines. */
#include "sysutil/sys_system.h"

#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "sysutil/sys_file.h"
#include "sysutil/sys_internal.h"
#include "sysutil/sys_string.h"

namespace {

volatile sig_atomic_t g_alarm_flag = 0;
void (*g_previous_alarm)(int) = nullptr;

// The directory for capture files: $TMPDIR when its name is safe to hand to the shell
// unquoted, else /tmp.
std::string capture_dir() {
  const char* dir = getenv("TMPDIR");
  if (!dir || !*dir || strspn(dir, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-") != strlen(dir))
    return "/tmp";
  return dir;
}

// A capture file: created by mkstemp, so that only this process owns the name, and
// removed when the capture ends.
class CaptureFile {
 public:
  CaptureFile() {
    std::string tmpl = capture_dir() + "/sysevalXXXXXX";
    name_.assign(tmpl.begin(), tmpl.end());
    name_.push_back('\0');
    fd_ = mkstemp(name_.data());
  }
  ~CaptureFile() {
    if (fd_ >= 0) {
      unlink(name_.data());
      close(fd_);
    }
  }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  const char* name() const { return name_.data(); }

  // Reads the logical lines the command wrote; false when the file cannot be read.
  bool read(int* count, char*** lines) {
    int fd = dup(fd_);
    FILE* f = fd < 0 ? nullptr : fdopen(fd, "r");
    if (!f) {
      if (fd >= 0)
        close(fd);
      return false;
    }
    std::vector<char*> got;
    while (char* line = sys_stream_logicalline_read(f))
      got.push_back(sys_string_dup(line));
    fclose(f);
    if (!got.empty()) {
      *lines = static_cast<char**>(sys_malloc(got.size() * sizeof(char*)));
      memcpy(*lines, got.data(), got.size() * sizeof(char*));
    }
    *count = static_cast<int>(got.size());
    return true;
  }

 private:
  std::vector<char> name_;
  int fd_ = -1;
};

// Runs the command with its output redirected into the capture file.
int run_captured(const char* command, CaptureFile& file) {
  return sys_system("%s > %s", command, file.name());
}

}  // namespace

extern "C" {

void sys_on_alarm(int signal) {
  (void)signal;
  g_alarm_flag = 1;
}

int sys_system(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* command = sys_form_heap_v(format, args);
  va_end(args);
  int status = system(command);
  sys_string_free(&command);
  return status;
}

int sys_system_eval(const char* command, int* count, char*** lines) {
  int n = 0;
  char** got = nullptr;
  int status = 0;
  if (command) {
    CaptureFile file;
    status = file.ok() ? run_captured(command, file) : -1;
    if (status >= 0)
      file.read(&n, &got);
  }
  if (count)
    *count = n;
  if (lines)
    *lines = got;
  else
    sys_system_eval_free(n, got);
  return status;
}

int sys_system_eval_with_timout(int seconds, const char* command, int* status, int* count,
                                char*** lines) {
  int n = 0, st = 0, result = 0;
  char** got = nullptr;
  if (command) {
    CaptureFile file;
    g_alarm_flag = 0;
    if (seconds > 0) {
      g_previous_alarm = signal(SIGALRM, sys_on_alarm);
      alarm(static_cast<unsigned>(seconds));
    }
    st = file.ok() ? run_captured(command, file) : -1;
    if (seconds > 0) {
      signal(SIGALRM, g_previous_alarm);
      alarm(0);
    }
    if (g_alarm_flag)
      st = 0;
    else if (st >= 0)
      result = file.read(&n, &got) ? 1 : 0;
  }
  if (status)
    *status = st;
  if (count)
    *count = n;
  if (lines)
    *lines = got;
  else
    sys_system_eval_free(n, got);
  return result;
}

void sys_system_eval_free(int count, char** lines) {
  for (int i = 0; lines && i < count; ++i)
    sys_string_free(&lines[i]);
  sys_malloc_free(reinterpret_cast<void**>(&lines));
}

}  // extern "C"
