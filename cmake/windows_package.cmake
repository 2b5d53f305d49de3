# Install rules and the ZIP package of the Windows build.
#
# `cpack -G ZIP` in a Windows build directory (see README.md) makes ftn-tools-<version>-win64.zip:
# plover.exe and kestrel.exe (statically linked, no DLL beside them), the manual pages as plain
# text, a README for Windows, the terms of use (the Debian package's copyright file) as
# LICENSE.txt and the sample files in examples\, where the fidoconfig of husky\ is the Windows
# one of examples/windows/ (CR LF, drive-letter paths). Texts have CR LF line ends.
set(ftn_windows_readme ${CMAKE_BINARY_DIR}/package/README.txt)
configure_file(${CMAKE_SOURCE_DIR}/cmake/windows_readme.txt ${ftn_windows_readme} @ONLY
               NEWLINE_STYLE CRLF)
set(ftn_windows_licence ${CMAKE_BINARY_DIR}/package/LICENSE.txt)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${ftn_windows_licence} @ONLY
               NEWLINE_STYLE CRLF)

find_program(FTN_GROFF groff REQUIRED)
set(ftn_text_pages)
get_property(ftn_programs GLOBAL PROPERTY FTN_PROGRAMS)  # ftn_add_program
foreach(program ${ftn_programs})
  set(page ${CMAKE_SOURCE_DIR}/${program}/${program}.1)
  set(text ${CMAKE_BINARY_DIR}/package/${program}.txt)
  add_custom_command(OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${FTN_GROFF} -DPAGE=${page} -DOUTPUT=${text}
            -P ${CMAKE_SOURCE_DIR}/cmake/text_page.cmake
    DEPENDS ${page} ${CMAKE_SOURCE_DIR}/cmake/text_page.cmake
    COMMENT "Rendering the manual page ${program} as text")
  list(APPEND ftn_text_pages ${text})
endforeach()
add_custom_target(text_pages ALL DEPENDS ${ftn_text_pages})

install(TARGETS ${ftn_programs} RUNTIME DESTINATION .)
install(FILES ${ftn_text_pages} ${ftn_windows_readme} ${ftn_windows_licence} DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION examples
        PATTERN "*.sh" EXCLUDE PATTERN "CMakeLists.txt" EXCLUDE PATTERN ".*" EXCLUDE
        PATTERN "windows" EXCLUDE PATTERN "husky" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/windows/ DESTINATION examples)

set(CPACK_PACKAGE_NAME ${FTN_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${FTN_VENDOR}")
set(CPACK_PACKAGE_FILE_NAME ${FTN_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)
