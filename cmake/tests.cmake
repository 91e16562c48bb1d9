# The client test in Python: loads the shared library through ctypes and
# queries the sample database as a client does. In the sanitizer build the
# sanitizer runtime is preloaded into the interpreter and leak checks are
# left to the C++ tests.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TVX_CLIENT_ENV)
if(TVX_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE TVX_ASAN_LIB OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(TVX_CLIENT_ENV "LD_PRELOAD=${TVX_ASAN_LIB};ASAN_OPTIONS=detect_leaks=0")
endif()
add_test(NAME client_python
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/client/tarvex_client.py
                 $<TARGET_FILE:tarvex> ${TVX_DATA_DIR}/ ${CMAKE_BINARY_DIR}/sample/gasplant
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
add_test(NAME client_flash
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/client/flash_client.py
                 $<TARGET_FILE:tarvex> ${TVX_DATA_DIR}/ ${CMAKE_BINARY_DIR}/sample/gasplant
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
if(TVX_CLIENT_ENV)
  set_tests_properties(client_python client_flash PROPERTIES ENVIRONMENT "${TVX_CLIENT_ENV}")
endif()

# The Python package of python/ on the sample and on the full-size database
# the builder writes; Python's debug allocator catches a write past an area
# the package sized. Release build only (the flash of 300 components is slow
# under the sanitizers, and the areas are Python's own).
if(NOT TVX_SANITIZE)
  add_test(NAME python_package
           COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/python/tarvex_test.py
                   $<TARGET_FILE:tarvex> ${TVX_DATA_DIR}/ ${CMAKE_BINARY_DIR}/sample/gasplant
                   $<TARGET_FILE:mkdb>
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(python_package PROPERTIES ENVIRONMENT "PYTHONMALLOC=debug;PYTHONDONTWRITEBYTECODE=1")
endif()


# What `make demo` prints for the sample: no status in place of a value,
# every property of both phases with its unit, no "n/a" on the sample
# (every value answers).
add_test(NAME demo_output COMMAND tvx_client sample/gasplant data/ WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(demo_output PROPERTIES
  PASS_REGULAR_EXPRESSION "Properties of the vapour \\(VPROPS\\)\n    thermal conductivity +[0-9][0-9.e+-]* W/\\(m K\\)\n    viscosity +[0-9][0-9.e+-]* Pa s\n    surface tension +0 N/m \\(a vapour has no surface\\).*Properties of the liquid \\(VPROPS\\)\n    thermal conductivity +[0-9][0-9.e+-]* W/\\(m K\\)\n    viscosity +[0-9][0-9.e+-]* Pa s\n    surface tension +[0-9][0-9.e+-]* N/m\n"
  FAIL_REGULAR_EXPRESSION "status|n/a|cannot")
if(TVX_CLIENT_ENV)
  set_tests_properties(demo_output PROPERTIES ENVIRONMENT "${TVX_CLIENT_ENV}")
endif()


# Checks of the build tree itself, in the plain build only (an outside
# project cannot link the sanitizer build's library).
if(NOT TVX_SANITIZE)

  # The test programs compile their files in batches: no two test files of a
  # folder may define the same file-scope name (the checker checks itself on
  # planted clashes first).
  add_test(NAME unity_names_checker COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/unity_names.py --self-test)
  add_test(NAME unity_names COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/unity_names.py ${CMAKE_SOURCE_DIR}/tests)

  # Each tool a user runs refuses a file it cannot use with a message naming
  # it and exit status 1, never a signal.
  add_test(NAME tool_refusals
           COMMAND ${CMAKE_COMMAND} -DBIN=${CMAKE_BINARY_DIR} -DDATA=${TVX_DATA_DIR}
                   -DWORK=${CMAKE_BINARY_DIR}/tools_check -P ${CMAKE_SOURCE_DIR}/cmake/tools_check.cmake)

  # `make demo` builds no test or benchmark target and needs no test framework.
  add_test(NAME demo_targets
           COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR} -DBIN=${CMAKE_BINARY_DIR}/demo_check
                   -P ${CMAKE_SOURCE_DIR}/cmake/demo_check.cmake)

  # The installed library serves an outside project found through
  # find_package and through pkg-config.
  add_test(NAME install_package
           COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR} -DBIN=${CMAKE_BINARY_DIR}
                   -DWORK=${CMAKE_BINARY_DIR}/install_check -P ${CMAKE_SOURCE_DIR}/cmake/install_check.cmake)
  set_tests_properties(install_package PROPERTIES RUN_SERIAL TRUE)
endif()
