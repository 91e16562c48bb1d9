# The libFuzzer build of the corrupted-file run (make fuzz): clang, every
# object instrumented for coverage and the sanitizers; the entry links the
# fuzzer's own driver. The plain build replays the same run in test_fuzz.
if(TVX_FUZZ)
  add_executable(fuzz_open ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_open.cpp)
  target_link_libraries(fuzz_open PRIVATE tvx_toollib)
  target_link_options(fuzz_open PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(fuzz_open PRIVATE TVX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               TVX_DATA_DIR="${TVX_DATA_DIR}")
  add_dependencies(fuzz_open tvx_support)
endif()
