# The utility library's benchmark, to be included from bench/CMakeLists.txt:
#   include(${CMAKE_CURRENT_SOURCE_DIR}/sysutil.cmake)
# Built only when Google Benchmark was found; run build/<tree>/bin/sysutil_bench.
if(benchmark_FOUND)
  add_executable(sysutil_bench ${CMAKE_CURRENT_LIST_DIR}/sysutil_bench.cpp)
  vyd_carry(sysutil_bench sysutil)
  target_link_libraries(sysutil_bench PRIVATE plt benchmark::benchmark Threads::Threads)
endif()
