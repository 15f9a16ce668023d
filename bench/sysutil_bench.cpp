/* Speed of the utility library's containers and object-manager transports, each measured
 * beside a baseline in the same run: the string-keyed hash table against
 * std::unordered_map, the object manager's file read against a minimal unordered_map
 * reader (and cat and wc -l) of the same file, and the framed object-manager transfer
 * against a plain copy of as many bytes and against decoding the same bytes from memory,
 * and a list slot grown by appends against a std::string grown alike. The ratios are printed after the table. */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "sysutil/sys_hash.h"
#include "sysutil/sys_net.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "sysutil/sys_string.h"
#include "bench/ratio.h"

extern char** environ;

namespace {

std::vector<std::string> make_keys(int n) {
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) keys.push_back("item-" + std::to_string(i * 7919));
  return keys;
}

const std::vector<std::string>& keys_of(int n) {
  static std::unordered_map<int, std::vector<std::string>> cache;
  auto it = cache.find(n);
  if (it == cache.end()) it = cache.emplace(n, make_keys(n)).first;
  return it->second;
}

/* ---- hash tables ---- */

void BM_HashInsert_sys(benchmark::State& state) {
  const auto& keys = keys_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    sysHTabStrPtr* table = sys_htab_str_ptr_create();
    for (const auto& k : keys) sys_htab_str_ptr_entry_ins(table, k.c_str(), table, nullptr);
    benchmark::DoNotOptimize(table);
    state.PauseTiming();
    sys_htab_str_ptr_rm(&table);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HashInsert_std(benchmark::State& state) {
  const auto& keys = keys_of(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto* table = new std::unordered_map<std::string, void*>;
    for (const auto& k : keys) (*table)[k] = table;
    benchmark::DoNotOptimize(table);
    state.PauseTiming();
    delete table;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HashLookup_sys(benchmark::State& state) {
  const auto& keys = keys_of(static_cast<int>(state.range(0)));
  sysHTabStrPtr* table = sys_htab_str_ptr_create();
  for (const auto& k : keys) sys_htab_str_ptr_entry_ins(table, k.c_str(), table, nullptr);
  for (auto _ : state)
    for (const auto& k : keys) benchmark::DoNotOptimize(sys_htab_str_ptr_entry_get(table, k.c_str()));
  sys_htab_str_ptr_rm(&table);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HashLookup_std(benchmark::State& state) {
  const auto& keys = keys_of(static_cast<int>(state.range(0)));
  std::unordered_map<std::string, void*> table;
  for (const auto& k : keys) table[k] = &table;
  for (auto _ : state)
    for (const auto& k : keys) benchmark::DoNotOptimize(table.find(k));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

/* ---- object-manager file form ---- */

/* n objects under generated keys, each with the slots a workbench item typically has. */
sysObjSet* make_objset(int n) {
  sysObjSet* set = sys_objset_create();
  for (int i = 0; i < n; ++i) {
    sysObj* obj = nullptr;
    sys_objset_obj_create(set, std::to_string(i + 1).c_str(), &obj);
    sys_obj_slot_set(obj, "name", ("part-" + std::to_string(i)).c_str());
    sys_obj_slot_set(obj, "rev", "A.1");
    sys_obj_slot_set(obj, "type", "CATPart");
    sys_obj_slot_set(obj, "path", ("/data/work/project/part-" + std::to_string(i) + ".CATPart").c_str());
    sys_obj_slot_set(obj, "links", "{1} {2} {3}");
    sys_obj_slot_set_int(obj, "size", i * 13);
  }
  return set;
}

std::string scratch_path(const char* what) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/sysutil_bench." + what + "." +
         std::to_string(getpid());
}

long file_size(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

void BM_ObjSetFileWrite(benchmark::State& state) {
  sysObjSet* set = make_objset(static_cast<int>(state.range(0)));
  const std::string path = scratch_path("write");
  for (auto _ : state)
    if (!sys_objset_file_write1(set, path.c_str())) state.SkipWithError("write failed");
  state.SetBytesProcessed(state.iterations() * file_size(path));
  unlink(path.c_str());
  sys_objset_rm(&set);
}

/* The file that the read and its baselines share, one per object count. */
std::string objset_file(int n) {
  const std::string path = scratch_path(("read" + std::to_string(n)).c_str());
  if (file_size(path) == 0) {
    sysObjSet* set = make_objset(n);
    sys_objset_file_write1(set, path.c_str());
    sys_objset_rm(&set);
  }
  return path;
}

void BM_ObjSetFileRead(benchmark::State& state) {
  const std::string path = objset_file(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    sysObjSet* set = sys_objset_create();
    if (!sys_objset_file_read1(set, path.c_str())) state.SkipWithError("read failed");
    state.PauseTiming();
    if (sys_objset_obj_count(set) != state.range(0)) state.SkipWithError("objects lost");
    sys_objset_rm(&set);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * file_size(path));
}

/* The reference reader: lines of "@key" and "{name} value" into unordered maps, without
 * continuations, trimming or list rules. */
void BM_ObjSetFileRead_plain(benchmark::State& state) {
  const std::string path = objset_file(static_cast<int>(state.range(0)));
  using Slots = std::unordered_map<std::string, std::string>;
  for (auto _ : state) {
    auto* objects = new std::unordered_map<std::string, Slots>;
    FILE* in = std::fopen(path.c_str(), "r");
    if (!in) state.SkipWithError("open failed");
    static char line[65536];
    Slots* current = nullptr;
    while (in && std::fgets(line, sizeof line, in)) {
      size_t n = std::strlen(line);
      if (n && line[n - 1] == '\n') line[--n] = '\0';
      if (line[0] == '@') {
        current = &(*objects)[std::string(line + 1, n - 1)];
      } else if (line[0] == '{' && current) {
        const char* close = std::strchr(line, '}');
        if (!close) continue;
        const char* value = close[1] == ' ' ? close + 2 : close + 1;
        (*current)[std::string(static_cast<const char*>(line) + 1, close)] = std::string(value, static_cast<const char*>(line) + n);
      }
    }
    if (in) std::fclose(in);
    state.PauseTiming();
    if (static_cast<long>(objects->size()) != state.range(0)) state.SkipWithError("objects lost");
    delete objects;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * file_size(path));
}

/* Runs a program on the file with its output thrown away; the process start is part of
 * what the baseline costs. */
void run_on_file(benchmark::State& state, const char* program, const char* option) {
  const std::string path = objset_file(static_cast<int>(state.range(0)));
  std::vector<char*> argv{const_cast<char*>(program)};
  if (option) argv.push_back(const_cast<char*>(option));
  argv.push_back(const_cast<char*>(path.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      state.SkipWithError("baseline program failed");
  }
  posix_spawn_file_actions_destroy(&actions);
  state.SetBytesProcessed(state.iterations() * file_size(path));
}

void BM_ObjSetFileBaseline_cat(benchmark::State& state) { run_on_file(state, "cat", nullptr); }
void BM_ObjSetFileBaseline_wc(benchmark::State& state) { run_on_file(state, "wc", "-l"); }

/* ---- framed transfer over the loopback ---- */

/* Bytes of the framed form: tags 4 and 5; per object tag 6, the key, tags 1 and 2, and per
 * slot tag 3 with name and value, each string behind a 2-byte length. */
long framed_size(sysObjSet* set) {
  long bytes = 2;
  sysHTabGenCursor* objects = nullptr;
  while (sys_objset_cursor_next(set, &objects)) {
    bytes += 1 + 2 + static_cast<long>(std::strlen(sys_objset_key_cget(objects))) + 2;
    sysHTabGenCursor* slots = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(objects), &slots))
      bytes += 1 + 4 + static_cast<long>(std::strlen(sys_obj_slotname_cget(slots)) +
                                         std::strlen(sys_obj_slotvalue_cget(slots)));
  }
  return bytes;
}

/* A connected loopback pair whose far end is a child process that sends one transfer for
 * every byte it reads and ends when the connection closes. The child is a process of its
 * own because the framing keeps process-wide state and serves one thread. */
struct LoopbackSender {
  int sock = 0;
  pid_t child = -1;

  template <typename Send>
  explicit LoopbackSender(Send send) {
    int listener = 0, port = 0;
    if (serv_init_on_free_port(&port, &listener) != NET_OK) return;
    pid_t pid = fork();
    if (pid == 0) {
      int s = 0;
      if (clnt_server_connect("127.0.0.1", port, &s) != NET_OK) _exit(1);
      char go = 0;
      while (read(s, &go, 1) == 1)
        if (!send(s)) _exit(2);
      _exit(0);
    }
    child = pid;
    if (serv_accept_with_timeout(listener, 10, &sock) != NET_OK) sock = 0;
    serv_close(&listener);
    int one = 1;
    if (sock > 0) setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~LoopbackSender() {
    if (sock > 0) serv_client_close(&sock);
    if (child > 0) waitpid(child, nullptr, 0);
  }
  bool request() { return sock > 0 && write(sock, "g", 1) == 1; }
};

void BM_FramedObjSetTransfer(benchmark::State& state) {
  sysObjSet* set = make_objset(static_cast<int>(state.range(0)));
  const long bytes = framed_size(set);
  {
    LoopbackSender peer([set](int s) { return net_psend_objset(s, set) == NET_OK; });
    for (auto _ : state) {
      sysObjSet* got = nullptr;
      if (!peer.request() ||
          net_preceive_objset(peer.sock, static_cast<int>(state.range(1)), &got) != NET_OK) {
        state.SkipWithError("transfer failed");
        break;
      }
      state.PauseTiming();
      if (sys_objset_obj_count(got) != state.range(0)) state.SkipWithError("objects lost");
      sys_objset_rm(&got);
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  sys_objset_rm(&set);
}

/* The framed form of the set, as the sender puts it on the wire. */
std::vector<unsigned char> frame_of(sysObjSet* set) {
  std::vector<unsigned char> out;
  auto put_string = [&out](const char* text) {
    size_t n = std::strlen(text);
    out.push_back(static_cast<unsigned char>(n & 0xFF));
    out.push_back(static_cast<unsigned char>(n >> 8));
    out.insert(out.end(), text, text + n);
  };
  out.push_back(4);
  sysHTabGenCursor* objects = nullptr;
  while (sys_objset_cursor_next(set, &objects)) {
    out.push_back(6);
    put_string(sys_objset_key_cget(objects));
    out.push_back(1);
    sysHTabGenCursor* slots = nullptr;
    while (sys_obj_slot_cursor_next(sys_objset_obj_cget(objects), &slots)) {
      out.push_back(3);
      put_string(sys_obj_slotname_cget(slots));
      put_string(sys_obj_slotvalue_cget(slots));
    }
    out.push_back(2);
  }
  out.push_back(5);
  return out;
}

/* The receive's reference: the same bytes decoded from memory into a new set, with the
 * same object-manager calls and no checks beyond what the walk needs. */
void BM_FramedObjSetDecodeFromMemory(benchmark::State& state) {
  sysObjSet* source = make_objset(static_cast<int>(state.range(0)));
  const std::vector<unsigned char> bytes = frame_of(source);
  sys_objset_rm(&source);
  std::string key, name, value;
  for (auto _ : state) {
    sysObjSet* set = sys_objset_create();
    size_t at = 1;
    auto text = [&bytes, &at](std::string& out) {
      size_t n = bytes[at] | (bytes[at + 1] << 8);
      out.assign(reinterpret_cast<const char*>(bytes.data()) + at + 2, n);
      at += 2 + n;
    };
    while (bytes[at] == 6) {
      ++at;
      text(key);
      ++at;  // start tag
      sysObj* obj = sys_obj_create();
      while (bytes[at] == 3) {
        ++at;
        text(name);
        text(value);
        sys_obj_slot_set(obj, name.c_str(), value.c_str());
      }
      ++at;  // end tag
      sys_objset_obj_ins(set, key.c_str(), obj);
    }
    state.PauseTiming();
    if (sys_objset_obj_count(set) != state.range(0)) state.SkipWithError("objects lost");
    sys_objset_rm(&set);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}

void BM_PlainSocketCopy(benchmark::State& state) {
  sysObjSet* set = make_objset(static_cast<int>(state.range(0)));
  const long bytes = framed_size(set);
  sys_objset_rm(&set);
  std::vector<char> out(static_cast<size_t>(bytes), 'x');
  {
    LoopbackSender peer([&out](int s) {
      for (size_t off = 0; off < out.size();) {
        ssize_t n = send(s, out.data() + off, out.size() - off, MSG_NOSIGNAL);
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
      }
      return true;
    });
    std::vector<char> in(65536);
    for (auto _ : state) {
      if (!peer.request()) {
        state.SkipWithError("request failed");
        break;
      }
      for (long got = 0; got < bytes;) {
        ssize_t n = recv(peer.sock, in.data(), in.size(), 0);
        if (n <= 0) {
          state.SkipWithError("copy failed");
          break;
        }
        got += n;
      }
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

// A model query pattern that backtracks at every star: "a*" thirty times and "b", against
// a text of "a" only. The match must stay near linear in the text.
void BM_StringMatchStars(benchmark::State& state) {
  std::string pattern;
  for (int i = 0; i < 30; ++i) pattern += "a*";
  pattern += "b";
  const std::string text(size_t(state.range(0)), 'a');
  for (auto _ : state) benchmark::DoNotOptimize(sys_string_match(text.c_str(), pattern.c_str()));
}

// One list slot grown by `n` appends of a relation key, a new object with a slot set for
// each (as a wide level of an assembly adds its relation objects), beside the same
// appends to a std::string with the same objects made. An append that measured the list
// again made 10 times the appends take some 100 times as long.
void slotAppends(benchmark::State& state, bool slot) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    sysObjSet* set = sys_objset_create();
    sysObj* parent = nullptr;
    sys_objset_obj_create(set, "A", &parent);
    std::string list;
    for (int i = 0; i < n; ++i) {
      const std::string key = "R" + std::to_string(i);
      sysObj* rel = nullptr;
      sys_objset_obj_create(set, key.c_str(), &rel);
      sys_obj_slot_set(rel, "SUBASSRELATIONS", "B");
      if (slot) {
        sys_obj_slot_append(parent, "SUBASSRELATIONS", key.c_str());
      } else {
        (list += list.empty() ? "{" : " {") += key;
        list += '}';
      }
    }
    benchmark::DoNotOptimize(list.data());
    state.PauseTiming();
    sys_objset_rm(&set);
    state.ResumeTiming();
  }
}
void BM_SlotAppend(benchmark::State& state) { slotAppends(state, true); }
void BM_SlotAppend_string(benchmark::State& state) { slotAppends(state, false); }

}  // namespace

BENCHMARK(BM_SlotAppend)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlotAppend_string)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringMatchStars)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashInsert_sys)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashInsert_std)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashLookup_sys)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashLookup_std)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjSetFileWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjSetFileRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjSetFileRead_plain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The baselines and the transfers spend their time in other processes: wall-clock time.
BENCHMARK(BM_ObjSetFileBaseline_cat)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ObjSetFileBaseline_wc)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Second argument: the receive's time-out in seconds (0: none, so no wait before a read).
BENCHMARK(BM_FramedObjSetTransfer)->Args({10000, 30})->Args({10000, 0})->Args({100000, 30})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSocketCopy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FramedObjSetDecodeFromMemory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  std::vector<bench::Ratio> ratios = {
      {"BM_SlotAppend/100000", "BM_SlotAppend_string/100000", "at most 1.5"},
      {"BM_SlotAppend/1000000", "BM_SlotAppend_string/1000000", "at most 1.5"},
      {"BM_HashInsert_sys/100000", "BM_HashInsert_std/100000", "at most 1.0"},
      {"BM_HashInsert_sys/1000000", "BM_HashInsert_std/1000000", "at most 1.0"},
      {"BM_HashLookup_sys/100000", "BM_HashLookup_std/100000", "at most 1.0"},
      {"BM_HashLookup_sys/1000000", "BM_HashLookup_std/1000000", "at most 1.0"},
      {"BM_ObjSetFileRead/10000", "BM_ObjSetFileRead_plain/10000", "at most 1.0"},
      {"BM_ObjSetFileRead/100000", "BM_ObjSetFileRead_plain/100000", "at most 1.0"},
      {"BM_ObjSetFileRead/10000", "BM_ObjSetFileBaseline_wc/10000", "for scale", false},
      {"BM_ObjSetFileRead/100000", "BM_ObjSetFileBaseline_wc/100000", "for scale", false},
      {"BM_FramedObjSetTransfer/10000/30", "BM_PlainSocketCopy/10000", "within 20", false},
      {"BM_FramedObjSetTransfer/10000/0", "BM_PlainSocketCopy/10000", "within 20", false},
      {"BM_FramedObjSetTransfer/100000/30", "BM_PlainSocketCopy/100000", "within 20", false},
      {"BM_FramedObjSetTransfer/10000/30", "BM_FramedObjSetDecodeFromMemory/10000", "within 1.5", false},
      {"BM_FramedObjSetTransfer/10000/0", "BM_FramedObjSetDecodeFromMemory/10000", "within 1.5", false},
      {"BM_FramedObjSetTransfer/100000/30", "BM_FramedObjSetDecodeFromMemory/100000", "within 1.5", false},
  };
  int rc = bench::run_with_ratios(argc, argv, ratios);
  // The shared read files, one per object count.
  for (int n : {10000, 100000}) unlink(scratch_path(("read" + std::to_string(n)).c_str()).c_str());
  return rc;
}
