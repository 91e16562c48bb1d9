# Installs the build tree BIN into a fresh prefix under WORK, builds the
# example client of SRC/examples as an outside project against it, once
# through find_package and once through pkg-config, and runs each on a copy
# of the sample database with the installed work-directory files.
# Then runs the README's commands for the installed tree as a newcomer
# would. Run with: cmake -DSRC=... -DBIN=... -DWORK=... -P install_check.cmake
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}\n${out}\n${err}")
  endif()
  set(RUN_OUT "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} --install ${BIN} --prefix ${prefix})
foreach(f include/tarvex.h share/tarvex/tarvx.err share/tarvex/tarvx.sp1 share/doc/tarvex/attributes.md
        share/doc/tarvex/methods.md bin/mkdb)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(GLOB_RECURSE libs ${prefix}/*/libtarvex.so.0)
if(NOT libs)
  message(FATAL_ERROR "no libtarvex.so.0 (SONAME) under ${prefix}")
endif()
file(GLOB_RECURSE pcs ${prefix}/*/tarvex.pc)
list(GET pcs 0 pc)
get_filename_component(pcdir ${pc} DIRECTORY)

foreach(how cmake pkgconfig)
  set(b ${WORK}/client_${how})
  if(how STREQUAL "cmake")
    run(${CMAKE_COMMAND} -S ${SRC}/examples -B ${b} -DCMAKE_PREFIX_PATH=${prefix})
  else()
    run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pcdir}
        ${CMAKE_COMMAND} -S ${SRC}/examples -B ${b} -DTVX_USE_PKGCONFIG=ON)
  endif()
  run(${CMAKE_COMMAND} --build ${b})
  # The installed builder writes the sample database; the client starts
  # without any library path set (the package gives the run path).
  file(MAKE_DIRECTORY ${WORK}/db_${how})
  run(${prefix}/bin/mkdb ${prefix}/share/tarvex/tarvx.sp ${WORK}/db_${how}/gasplant)
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${b}/tvx_client ${WORK}/db_${how}/gasplant ${prefix}/share/tarvex/)
  if(NOT RUN_OUT MATCHES "METHANE")
    message(FATAL_ERROR "the ${how} client printed no components:\n${RUN_OUT}")
  endif()
endforeach()

# The README's plain command: a C client compiled with the flags pkg-config
# gives starts with no environment variable set.
find_program(PKG_CONFIG_EXE pkg-config)
find_program(CC_EXE NAMES cc gcc)
if(PKG_CONFIG_EXE AND CC_EXE)
  run(sh -c "PKG_CONFIG_PATH=${pcdir} ${CC_EXE} ${SRC}/examples/tvx_client.c -o ${WORK}/plain_client $(PKG_CONFIG_PATH=${pcdir} ${PKG_CONFIG_EXE} --cflags --libs tarvex)")
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${WORK}/plain_client ${WORK}/db_cmake/gasplant
      ${prefix}/share/tarvex/)
  if(NOT RUN_OUT MATCHES "METHANE")
    message(FATAL_ERROR "the plain pkg-config client printed no components:\n${RUN_OUT}")
  endif()
endif()
# The installed Python package finds the installed library and work
# directory by itself, with no environment variable set.
find_program(PYTHON_EXE NAMES python3)
if(PYTHON_EXE)
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH --unset=TARVEX_LIBRARY
      PYTHONPATH=${prefix}/share/tarvex/python PYTHONDONTWRITEBYTECODE=1 ${PYTHON_EXE} -c
      "import tarvex\nwith tarvex.Library().open('${WORK}/db_cmake/gasplant') as db: print(db.texts('COMPS', 'IDS', 16)[0])")
  if(NOT RUN_OUT MATCHES "METHANE")
    message(FATAL_ERROR "the installed Python package printed no component:\n${RUN_OUT}")
  endif()
endif()

# The README's commands for the installed tree, verbatim but for the prefix
# (/opt/tarvex), run from a folder standing for a fresh clone (its
# examples/ and the build/ folder `make install` leaves): the client built
# as the README says, the installed builder writing the database with the
# support file as the README names it, the client on it, then the README's
# Python lines. They leave nothing in the clone outside build/.
if(PKG_CONFIG_EXE AND CC_EXE AND PYTHON_EXE)
  set(clone ${WORK}/clone)
  file(MAKE_DIRECTORY ${clone}/build)
  file(CREATE_LINK ${SRC}/examples ${clone}/examples SYMBOLIC)
  file(READ ${SRC}/README.md readme)
  string(FIND "${readme}" "\n    make install PREFIX=/opt/tarvex\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the README has no install command block")
  endif()
  string(SUBSTRING "${readme}" ${at} -1 rest)
  string(REGEX MATCH "^\n(    [^\n]+\n)+" block "${rest}")
  string(REPLACE "/opt/tarvex" "${prefix}" block "${block}")
  string(REGEX REPLACE "\n    " "\n" block "${block}")
  string(STRIP "${block}" block)
  string(REPLACE "\n" ";" commands "${block}")
  list(POP_FRONT commands)  # make install: done above
  list(LENGTH commands n)
  if(NOT n EQUAL 3)
    message(FATAL_ERROR "the README's install block has ${n} commands after make install")
  endif()
  foreach(cmd ${commands})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH sh -c "${cmd}"
                    WORKING_DIRECTORY ${clone} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the README's command failed (${rc}): ${cmd}\n${out}\n${err}")
    endif()
  endforeach()
  if(NOT out MATCHES "METHANE")
    message(FATAL_ERROR "the README's client printed no components:\n${out}")
  endif()
  # The Python lines: from "PYTHONPATH=" to the line holding the closing quote.
  string(FIND "${readme}" "\n    PYTHONPATH=/opt/tarvex" at)
  string(SUBSTRING "${readme}" ${at} -1 rest)
  string(FIND "${rest}" "\n    '\n" end)
  if(at EQUAL -1 OR end EQUAL -1)
    message(FATAL_ERROR "the README has no Python example")
  endif()
  math(EXPR end "${end} + 6")
  string(SUBSTRING "${rest}" 0 ${end} py)
  string(REPLACE "/opt/tarvex" "${prefix}" py "${py}")
  string(REGEX REPLACE "\n    " "\n" py "${py}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH --unset=TARVEX_LIBRARY
                          PYTHONDONTWRITEBYTECODE=1 sh -c "${py}"
                  WORKING_DIRECTORY ${clone} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^7 5 3\n.*METHANE")
    message(FATAL_ERROR "the README's Python example failed (${rc}):\n${py}\n${out}\n${err}")
  endif()
  file(GLOB stray RELATIVE ${clone} ${clone}/* ${clone}/.*)
  list(REMOVE_ITEM stray build examples)
  if(stray)
    message(FATAL_ERROR "the README's commands left files in the clone: ${stray}")
  endif()
endif()
file(REMOVE_RECURSE ${WORK})
