# The routing benchmark, to be included from bench/CMakeLists.txt:
#   include(${CMAKE_CURRENT_SOURCE_DIR}/routing.cmake)
# Run build/<tree>/bin/routing_bench; it prints each ratio against a direct call.
add_executable(routing_bench ${CMAKE_CURRENT_LIST_DIR}/routing_bench.cpp)
target_include_directories(routing_bench PRIVATE ${PROJECT_SOURCE_DIR} ${VYD_GEN_DIR})
target_link_libraries(routing_bench PRIVATE plt)
target_compile_definitions(routing_bench PRIVATE VYD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
