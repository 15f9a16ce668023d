// What a file of lines that hold nothing costs the readers that keep a file's lines, at
// the default read bound (64 MiB): 64 MiB of empty lines as a viewer file handed out by
// x3GetViewerFileContent, beside the read-back that streams the same file, and a DMU
// file of one export line padded with 100 MiB of empty lines read by x7GetDMUExport. The
// peak is the process's, so each is run alone (--benchmark_filter=BM_ViewerLines/0, /1,
// BM_PaddedDmuFile/100, BM_DenseFile/0 to /4, BM_RealFile/0 to /5); `refused` is 1 where
// the reader refused the file. Beside them, the readers that stream on files at the bound
// whose every line makes an entry, and real files far under what a read may build.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/home.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7DMUFnc.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

bench::Home& home() {
  static bench::Home h("readbound_bench", {.config = "VYD_DMU_VAULT_LOC=dmu\n",
                                           .hosts = {"ux"},
                                           .libraries = {VYD_LIB_DIR "/libsfep.so"}});
  static const bool ready = [] {
    std::filesystem::create_directories(h.dir / "ux" / "view");
    smSetSession(nullptr, "ux", "local");
    integer mfail = 0;
    ObjectPtr pref = nullptr;
    objNew("x0VwrPrf", &pref);
    objSetAttribute(pref, "x1ViewerDir", "/view");
    objSetAttribute(pref, "x1OutputFormat", "x1PlmXml");
    _SetPrefInSesObj("x0VwrPrf", 0, "x0VwrPrf", "OmfSesWin", pref, &mfail);
    objDispose(pref);
    _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0ExchMp", "g0ViewerFileName", "/view/wb.plmxml", &mfail);
    bench::store("VaultDir", "vault-dmu",
                 {{"OwnerDirName", "dmu"}, {"OwnerName", "vault"}, {"HostName", "ux"}, {"FullPath", "/vault"}});
    objNew("x0DmuPrf", &pref);
    objSetAttribute(pref, "x1DmuFactor", "1.5");
    _SetPrefInSesObj("x0DmuPrf", 0, "x0DmuPrf", "OmfSesWin", pref, &mfail);
    return mfail == 0;
  }();
  if (!ready) std::abort();
  return h;
}

// `bytes` of empty lines, written a mebibyte at a time so that the bench's own text does
// not make the peak.
void emptyLines(std::ofstream& out, size_t bytes) {
  const std::string mib(size_t{1} << 20, '\n');
  for (; bytes >= mib.size(); bytes -= mib.size()) out << mib;
  out << std::string(bytes, '\n');
}

// Range 1: the lines handed out as a set; range 0: the read-back, parsed as it is read.
void BM_ViewerLines(benchmark::State& state) {
  {
    std::ofstream out(home().dir / "ux" / "view" / "wb.plmxml", std::ios::trunc);
    emptyLines(out, size_t{64} << 20);
  }
  integer mfail = 0;
  for (auto _ : state) {
    uiQueueAnswer("x1VewFle", "OKButton");
    if (state.range(0)) {
      SetOfStrings lines = nullptr;
      if (_x3GetViewerFileContent("x0WkBnch", 0, "x0WkBnch", &lines, &mfail)) state.SkipWithError("failed");
      low_set_destroy(&lines);
    } else if (_x3ReadViewerFile("x0WkBnch", 0, "x0WkBnch", &mfail)) {
      state.SkipWithError("failed");
    }
  }
  state.counters["refused"] = mfail == 1001 ? 1 : 0;
  bench::peak(state);
}

void BM_PaddedDmuFile(benchmark::State& state) {
  {
    std::ofstream out(home().dir / "ux" / "vault" / "PAD_A.dmu", std::ios::trunc);
    out << "{0};Model 0.CATPart;p1;m1;{1} {0} {0} {0} {1} {0} {0} {0} {1} {0} {0} {0};{0} {0} {0} {1} {1} {1};p1;r1\n";
    emptyLines(out, static_cast<size_t>(state.range(0)) << 20);
  }
  integer mfail = 0;
  for (auto _ : state) {
    SetOfStrings lines = nullptr;
    string path = nullptr;
    double factor = 0;
    int found = 0;
    if (x7GetDMUExport("PAD", "A", "", &lines, &path, &factor, &found, &mfail)) state.SkipWithError("failed");
    low_set_destroy(&lines);
    nlsStrFree(path);
  }
  state.counters["refused"] = mfail == 1001 ? 1 : 0;
  bench::peak(state);
}

// Files at the bound whose every line makes an entry, each with a distinct id, read as
// they stream: range 0 a viewer file of product instances read back; an exchange file
// read into the object manager of, range 1, an object a line, range 2, a slot a line of
// one object, range 3, objects of a part number, an operation and a relation each; range 4
// a viewer file of product instances with an empty name each.
void BM_DenseFile(benchmark::State& state) {
  const long shape = state.range(0);
  const bool viewer = shape == 0 || shape == 4;
  const auto file = home().dir / "ux" / (viewer ? "view/wb.plmxml" : "dense.vyd");
  {
    std::ofstream out(file, std::ios::trunc);
    size_t written = 0;
    if (shape == 2) {
      out << "@o\n";
      written = 3;
    }
    for (long i = 0; written < (size_t{64} << 20) - 256; ++i) {
      const std::string id = std::to_string(i);
      const std::string line =
          shape == 0   ? "<ProductInstance id=\"" + id + "\" partRef=\"#p\"\n"
          : shape == 1 ? "@" + id + "\n"
          : shape == 2 ? "{s" + id + "} \n"
          : shape == 4 ? "<ProductInstance id=\"" + id + "\" name=\"\" partRef=\"#\"\n"
                       : "@o" + id + "\n{PARTNUMBER} PN-" + id + "\n{OPCODE} UPDATE\n{SUBASSRELATIONS} r" + id + "\n";
      out << line;
      written += line.size();
    }
  }
  integer mfail = 0;
  for (auto _ : state) {
    if (!viewer) {
      sysObjSet* set = nullptr;
      if (x7ReadFileToObjMgr("ux", nullptr, "/dense.vyd", &set, &mfail)) state.SkipWithError("failed");
      sys_objset_rm(&set);
    } else {
      uiQueueAnswer("x1VewFle", "OKButton");
      if (_x3ReadViewerFile("x0WkBnch", 0, "x0WkBnch", &mfail)) state.SkipWithError("failed");
    }
  }
  state.counters["refused"] = mfail == 1001 ? 1 : 0;
  bench::peak(state);
}

// Real files far under what a read may build, each of the shape its writer gives, at the
// default settings: range 0 an exchange file of 11,000 objects without slots and 1 of
// 100,000 objects of one short slot (x7ReadFileToObjMgr), 2 a navigator scene of 130,000
// parts (the string set the scene reader keeps), 3 and 4 a viewer file of 200,000 product
// instances with and without the UserData wrapper (the read-back), 5 a DMU file of the
// export's default budget, 250,000 lines of some 500 bytes (x7GetDMUExport).
void BM_RealFile(benchmark::State& state) {
  const long shape = state.range(0);
  const bool viewer = shape == 3 || shape == 4;
  const auto file = home().dir / "ux" /
                    (viewer ? "view/wb.plmxml" : shape == 2 ? "scene.wrl" : shape == 5 ? "vault/REAL_A.dmu" : "real.vyd");
  {
    std::ofstream out(file, std::ios::trunc);
    if (shape == 0 || shape == 1) {
      out << "@COMMAND\n{EXMAP} /x\n@ROOT\n{OPCODE} UPDATE\n";
      for (long i = 0; i < (shape == 0 ? 11000 : 100000); ++i)
        out << "@o" << i << "\n" << (shape == 1 ? "{OPCODE} UPDATE\n" : "");
    } else if (shape == 2) {
      out << "#VRML V1.0 ascii\nSeparator\n{ #--- begin of file\n";
      for (long i = 0; i < 130000; ++i) {
        const std::string name = "Z" + std::to_string(i) + "_P" + std::to_string(i);
        out << "Separator\n{ #--- Begin of the Part " << name
            << "\nMatrixTransform\n{\nmatrix 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n}\nMaterial { transparency 0 }\nDEF \""
            << name << "\" CATAssembly\n{\n fields [ SFString definition, SFLong colorInheritence, SFLong visibility]\n"
            << " definition \"" << name << "\"\n colorInheritence 0\n visibility 1\n}\n} #--- End of Part Z" << i
            << " \n\n";
      }
      out << "} #--- End of file\n";
    } else if (viewer) {
      const bool wrapped = shape == 3;
      out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PLMXML>\n<ProductDef>\n<InstanceGraph rootRefs=\"pv0\">\n";
      for (long i = 0; i < 200000; ++i) {
        const std::string n = std::to_string(i);
        out << "<ProductInstance id=\"i" << n << "\" name=\"\" partRef=\"#p" << n << "\">\n"
            << (wrapped ? "<UserData>\n" : "") << "<UserValue title=\"WbObid\" value=\"R" << n << "\"/>\n"
            << "<UserValue title=\"MODEL_OBIDS\" value=\"M\"/>\n" << (wrapped ? "</UserData>\n" : "")
            << "</ProductInstance>\n<ProductRevisionView id=\"p" << n << "\" name=\"P\" instanceRefs=\"m\"/>\n";
      }
      out << "</InstanceGraph>\n</ProductDef>\n</PLMXML>\n";
    } else {
      const std::string placement =
          "{3.6000000000000001e-01} {8.0000000000000004e-01} {-4.8000000000000004e-01} {-4.8000000000000004e-01} "
          "{5.9999999999999998e-01} {6.4000000000000001e-01} {8.0000000000000004e-01} {0.0000000000000000e+00} "
          "{5.9999999999999998e-01} {1.2505000000000000e+03} {-3.1025000000000000e+02} {7.7125000000000000e+01}";
      for (long i = 0; i < 250000; ++i) {
        const std::string part = "p" + std::to_string(2000000000 + i / 8);
        out << "{" << i << "};Model " << i << ".CATPart;" << part << ";m" << 1000000000 + i << ";" << placement
            << ";{-12.5} {-3.25} {0} {48.75} {19.5} {7.125};p1000000001,p1000000002,p1000000003," << part
            << ";r3000000001,r3000000002,r3000000003\n";
      }
    }
  }
  integer mfail = 0;
  ftStatus_t ftstat = 0;
  for (auto _ : state) {
    if (shape == 0 || shape == 1) {
      sysObjSet* set = nullptr;
      if (x7ReadFileToObjMgr("ux", nullptr, "/real.vyd", &set, &mfail)) state.SkipWithError("failed");
      sys_objset_rm(&set);
    } else if (shape == 2) {
      SetOfStrings lines = nullptr;
      if (x7ftReadStringSet("ux", nullptr, "/scene.wrl", &lines, &ftstat, &mfail)) state.SkipWithError("failed");
      if (ftstat) mfail = 1001;
      low_set_destroy(&lines);
    } else if (viewer) {
      uiQueueAnswer("x1VewFle", "OKButton");
      if (_x3ReadViewerFile("x0WkBnch", 0, "x0WkBnch", &mfail)) state.SkipWithError("failed");
    } else {
      SetOfStrings lines = nullptr;
      string path = nullptr;
      double factor = 0;
      int found = 0;
      if (x7GetDMUExport("REAL", "A", "", &lines, &path, &factor, &found, &mfail)) state.SkipWithError("failed");
      low_set_destroy(&lines);
      nlsStrFree(path);
    }
  }
  state.counters["refused"] = mfail == 1001 ? 1 : 0;
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  bench::peak(state);
}

BENCHMARK(BM_RealFile)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DenseFile)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ViewerLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PaddedDmuFile)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
