# Runs each tool of tools/ that a user runs on an input or output file it
# cannot use and fails unless every run ends with exit status 1 (never a
# signal, never 0), a message that names the file, and nothing written.
# Run with: cmake -DBIN=... -DDATA=... -DWORK=... -P tools_check.cmake
# (BIN the build tree with the tools, DATA the folder of tarvx.sp1 and
# tarvx.err).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures "")

# expect_refusal(NAME FILE_NAMED MESSAGE_PART COMMAND...): the command exits
# with status 1 and its standard error holds FILE_NAMED and MESSAGE_PART.
function(expect_refusal name named part)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${err}" "${named}" at_name)
  string(FIND "${err}" "${part}" at_part)
  if(NOT "${rc}" STREQUAL "1" OR at_name EQUAL -1 OR at_part EQUAL -1)
    set(failures "${failures}\n${name}: status \"${rc}\", wanted 1 with \"${named}\" and \"${part}\" in:\n${err}" PARENT_SCOPE)
  endif()
endfunction()

# Support files a user may name wrongly: a missing file (given as the file
# or as its stem), the message file, an empty file, a folder.
file(COPY_FILE ${DATA}/tarvx.err ${WORK}/message.sp1)
file(TOUCH ${WORK}/empty.sp1)
file(MAKE_DIRECTORY ${WORK}/folder.sp1)
expect_refusal("mkdb, missing file" "${WORK}/nosuch/tarvx.sp1" "does not exist"
               ${BIN}/mkdb ${WORK}/nosuch/tarvx.sp1 ${WORK}/db)
expect_refusal("mkdb, missing stem" "${WORK}/nosuch/tarvx.sp1" "does not exist"
               ${BIN}/mkdb ${WORK}/nosuch/tarvx.sp ${WORK}/db)
expect_refusal("mkdb, another file" "${WORK}/message.sp1" "not a support file"
               ${BIN}/mkdb ${WORK}/message.sp1 ${WORK}/db)
expect_refusal("mkdb, empty file" "${WORK}/empty.sp1" "not a support file"
               ${BIN}/mkdb ${WORK}/empty.sp ${WORK}/db)
expect_refusal("mkdb, a folder" "${WORK}/folder.sp1" "not a file"
               ${BIN}/mkdb ${WORK}/folder.sp1 ${WORK}/db)
expect_refusal("mkdb --size, missing file" "${WORK}/nosuch.sp1" "does not exist"
               ${BIN}/mkdb --size 10,10,5 ${WORK}/nosuch.sp1 ${WORK}/db)
expect_refusal("mkseed, missing file" "${WORK}/nosuch.sp1" "does not exist"
               ${BIN}/mkseed ${WORK}/nosuch.sp1 ${WORK}/seeds)
expect_refusal("mksupport, missing source" "${WORK}/nosuch.txt" "cannot open"
               ${BIN}/mksupport ${WORK}/nosuch.txt ${WORK}/support)
expect_refusal("mkattrdoc, missing folder" "${WORK}/nosuch/a.md" "cannot write"
               ${BIN}/mkattrdoc ${WORK}/nosuch/a.md)
expect_refusal("mkmethdoc, missing folder" "${WORK}/nosuch/m.md" "cannot write"
               ${BIN}/mkmethdoc ${WORK}/nosuch/m.md)

# Nothing written by a refused run.
file(GLOB left ${WORK}/db* ${WORK}/support* ${WORK}/seeds ${WORK}/nosuch)
if(left)
  set(failures "${failures}\na refused run left files: ${left}")
endif()
if(failures)
  message(FATAL_ERROR "tool refusals:${failures}")
endif()
file(REMOVE_RECURSE ${WORK})
