# Install rules and the Debian package of the two programs.
#
# `cmake --install` puts plover and kestrel in bin/, their manual pages in share/man/man1 and the
# copyright file and the Debian changelog in share/doc/ftn-tools; `cpack -G DEB` (or the `package`
# target) builds ftn-tools_<version>-<release>_<arch>.deb for /usr. The manual pages and the
# changelog are installed gzip-compressed, as Debian keeps them, when gzip is on the build machine.
include(GNUInstallDirs)

set(FTN_DEBIAN_RELEASE 1)
set(FTN_DEBIAN_VERSION ${PROJECT_VERSION}-${FTN_DEBIAN_RELEASE})
set(ftn_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/ftn-tools)

get_property(ftn_programs GLOBAL PROPERTY FTN_PROGRAMS)  # ftn_add_program
install(TARGETS ${ftn_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

find_program(FTN_GZIP gzip)
# ftn_packed(out_var source name): the file to install for `source`, gzip-compressed into
# `name`.gz in the build's packed/ directory when gzip is there, else `source` itself.
function(ftn_packed out_var source name)
  if(NOT FTN_GZIP)
    set(${out_var} ${source} PARENT_SCOPE)
    return()
  endif()
  set(packed ${CMAKE_BINARY_DIR}/packed/${name}.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packed
    COMMAND ${FTN_GZIP} -9 -n -c ${source} > ${packed}
    DEPENDS ${source}
    COMMENT "Compressing ${name}")
  set(${out_var} ${packed} PARENT_SCOPE)
endfunction()

set(ftn_man_pages)
foreach(program ${ftn_programs})
  ftn_packed(packed ${CMAKE_SOURCE_DIR}/${program}/${program}.1 ${program}.1)
  list(APPEND ftn_man_pages ${packed})
endforeach()
install(FILES ${ftn_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in
               ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
ftn_packed(ftn_changelog ${CMAKE_BINARY_DIR}/changelog.Debian changelog.Debian)
add_custom_target(packed_docs ALL DEPENDS ${ftn_man_pages} ${ftn_changelog})
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${ftn_changelog}
        DESTINATION ${ftn_doc_dir})
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ftn-tools)

set(CPACK_PACKAGE_NAME ${FTN_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${FTN_DEBIAN_RELEASE})
set(CPACK_PACKAGE_VENDOR "${FTN_VENDOR}")
set(CPACK_PACKAGE_CONTACT "FTN tools maintainers <ftn-tools@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "echo-list compiler and areas-file indexer for FidoNet-style (FTN) BBS systems")
# The summary is the package's first description line; CPack indents these lines beneath it.
set(CPACK_PACKAGE_DESCRIPTION
  "plover compiles a raw echo list (one echo tag and its description a line)
into a balanced key file of the tags, a file of fixed 197-byte description
records and a six-line report.

kestrel reads the areas file of a mail processor (ZMailH 1.25, QEcho,
JMail 2.10 or 2.80 over Hudson, Squish or JAM, Squish 1.0, QMail) and
writes the balanced key file of its echo tags beside it.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The shared-library dependencies are computed with dpkg-shlibdeps where it is installed, and
# stated otherwise.
find_program(FTN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(FTN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  get_property(ftn_static_runtime GLOBAL PROPERTY FTN_STATIC_RUNTIME)
  if(ftn_static_runtime)  # the programs carry their C++ runtime (platform/CMakeLists.txt)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34)")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 11)")
  endif()
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
