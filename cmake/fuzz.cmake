# The in-process libFuzzer targets (make fuzz; clang, TVX_FUZZ=ON): one
# program per fuzz/fuzz_*.cpp, linking the library and the builder. Every
# object of the build carries the fuzzer's edge counters; the targets link
# the fuzzer's own driver. test_fuzz replays the kept corpus (fuzz/corpus/)
# through the same runs in the plain build.
if(TVX_FUZZ)
  # The lower layers (files and units, texts and messages, the core arena
  # and stored records) leave out the fuzzer's comparison tracing: a call
  # into the fuzzer at every integer compare. Their compares run for every
  # record an open reads (bounds of views and of the arena, blank runs of
  # texts, directory entries) and the calls were half of the tracing's
  # cost, a sixth of the files target's time. Their edges still count; the
  # readers and the flash code above them keep the tracing. Paired
  # ten-minute runs of the files target reached more edges without it
  # (more inputs a second), none fewer.
  set(TVX_FUZZ_UNTRACED "platform;runtime;datamgr" CACHE STRING
      "Library folders built without the fuzzer's comparison tracing")
  foreach(d ${TVX_FUZZ_UNTRACED})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    set_source_files_properties(${s} TARGET_DIRECTORY tarvex_obj PROPERTIES
                                COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
  endforeach()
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
