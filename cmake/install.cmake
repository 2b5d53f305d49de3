# Install rules and the Debian package of the two programs.
#
# `cmake --install` puts plover and kestrel in bin/ and their manual pages in share/man/man1;
# `cpack -G DEB` (or the `package` target) builds ftn-tools_<version>_<arch>.deb for /usr. The manual
# pages are installed gzip-compressed, as Debian keeps them, when gzip is on the build machine.
include(GNUInstallDirs)

install(TARGETS plover kestrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(ftn_man_sources ${CMAKE_SOURCE_DIR}/plover/plover.1 ${CMAKE_SOURCE_DIR}/kestrel/kestrel.1)
find_program(FTN_GZIP gzip)
if(FTN_GZIP)
  set(ftn_man_pages)
  foreach(page ${ftn_man_sources})
    get_filename_component(name ${page} NAME)
    set(packed ${CMAKE_BINARY_DIR}/man/${name}.gz)
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${FTN_GZIP} -9 -n -c ${page} > ${packed}
      DEPENDS ${page}
      COMMENT "Compressing the manual page ${name}")
    list(APPEND ftn_man_pages ${packed})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${ftn_man_pages})
else()
  set(ftn_man_pages ${ftn_man_sources})
endif()
install(FILES ${ftn_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME ftn-tools)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "FTN tools project")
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
