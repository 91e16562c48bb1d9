# What `cmake --install` puts under the prefix: the shared library (with its
# SONAME), the client header, the message and support files of the work
# directory (share/tarvex/), a CMake package (find_package(tarvex) gives
# tarvex::tarvex), a pkg-config file (tarvex.pc), the attribute keyword
# reference share/doc/tarvex/attributes.md, which the build writes from the
# readers' keyword tables (tools/mkattrdoc), the method-code reference
# share/doc/tarvex/methods.md, written from the library's method-code table
# (tools/mkmethdoc), the database builder bin/mkdb, which writes the sample
# database a client can open, and the Python package
# share/tarvex/python/tarvex.
include(CMakePackageConfigHelpers)

set(TVX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/tarvex)
set(TVX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/tarvex)

install(TARGETS tarvex EXPORT tarvexTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(PROGRAMS $<TARGET_FILE:mkdb> DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/include/tarvex.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${TVX_DATA_DIR}/tarvx.err ${TVX_DATA_DIR}/tarvx.sp1
        DESTINATION ${TVX_INSTALL_DATADIR})
# The Python package (ctypes over the shared library), importable with
# share/tarvex/python on the module path.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/python/tarvex DESTINATION ${TVX_INSTALL_DATADIR}/python
        PATTERN __pycache__ EXCLUDE)

install(EXPORT tarvexTargets NAMESPACE tarvex:: DESTINATION ${TVX_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/tarvexConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/tarvexConfig.cmake
                              INSTALL_DESTINATION ${TVX_INSTALL_CMAKEDIR}
                              PATH_VARS TVX_INSTALL_DATADIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/tarvexConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/tarvexConfig.cmake ${CMAKE_BINARY_DIR}/tarvexConfigVersion.cmake
        DESTINATION ${TVX_INSTALL_CMAKEDIR})

# The .pc file finds its prefix from its own place, so the installed tree
# may be moved.
file(RELATIVE_PATH TVX_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" TVX_PC_TO_PREFIX "${TVX_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/tarvex.pc.in ${CMAKE_BINARY_DIR}/tarvex.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/tarvex.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# A reference document doc/<name>.md written at build time by the tool,
# installed under share/doc/tarvex.
function(tvx_generated_doc name tool what)
  set(doc ${CMAKE_BINARY_DIR}/doc/${name}.md)
  add_custom_command(
    OUTPUT ${doc}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND ${tool} ${doc}
    DEPENDS ${tool}
    COMMENT "Writing the ${what} doc/${name}.md"
    VERBATIM)
  add_custom_target(tvx_${name}_doc ALL DEPENDS ${doc})
  install(FILES ${doc} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvex)
endfunction()
tvx_generated_doc(attributes mkattrdoc "attribute keyword reference")
tvx_generated_doc(methods mkmethdoc "method-code reference")
