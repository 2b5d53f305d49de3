# The Debian hardening flags, for release builds on Linux: checked string and memory functions,
# the strong stack protector, relocations read-only and bound at start, position-independent
# programs. Debug, sanitizer and fuzz builds leave them out.
set(ftn_release_types Release RelWithDebInfo MinSizeRel)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT FTN_SANITIZE AND NOT FTN_FUZZ
   AND CMAKE_BUILD_TYPE IN_LIST ftn_release_types)
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  add_link_options(-Wl,-z,relro,-z,now)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
