# Configures the tree as `make demo` does (no tests, no benchmarks) in BIN
# and fails when it defines any test or benchmark target, or needs the test
# framework. Run with: cmake -DSRC=... -DBIN=... -P demo_check.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SRC} -B ${BIN} -G Ninja -DCMAKE_BUILD_TYPE=Release
          -DTVX_TESTS=OFF -DTVX_BENCH=OFF
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "demo configuration failed:\n${out}\n${err}")
endif()
find_program(NINJA ninja REQUIRED)
execute_process(COMMAND ${NINJA} -C ${BIN} -t targets all
                RESULT_VARIABLE rc OUTPUT_VARIABLE targets)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "no target list")
endif()
foreach(want tarvex mkdb tvx_client)
  if(NOT targets MATCHES "(^|\n)${want}:")
    message(FATAL_ERROR "the demo lacks target ${want}")
  endif()
endforeach()
if(targets MATCHES "(^|\n)(test_|bench_)[a-z0-9_]*:")
  message(FATAL_ERROR "the demo defines a test or benchmark target:\n${targets}")
endif()
file(READ ${BIN}/CMakeCache.txt cache)
if(cache MATCHES "GTest_DIR:PATH=/" OR cache MATCHES "benchmark_DIR:PATH=/")
  message(FATAL_ERROR "the demo looked for the test frameworks")
endif()
