# The in-process libFuzzer targets (make fuzz; clang, TVX_FUZZ=ON): one
# program per fuzz/fuzz_*.cpp, linking the library and the builder. Every
# object of the build carries the fuzzer's coverage instrumentation; the
# targets link the fuzzer's own driver. test_fuzz replays the kept corpus
# (fuzz/corpus/) through the same runs in the plain build.
if(TVX_FUZZ)
  file(GLOB TVX_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
  foreach(f ${TVX_FUZZ_TARGETS})
    get_filename_component(n ${f} NAME_WE)
    add_executable(${n} ${f})
    target_link_libraries(${n} PRIVATE tvx_toollib)
    target_link_options(${n} PRIVATE -fsanitize=fuzzer)
    target_compile_definitions(${n} PRIVATE TVX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                            TVX_DATA_DIR="${TVX_DATA_DIR}")
    add_dependencies(${n} tvx_support)
  endforeach()
endif()
