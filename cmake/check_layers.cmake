# The layer check (cmake -DSOURCE_DIR=... -P check_layers.cmake): fails, naming each offending line,
# when a source includes a header from a layer above its own or beside it.
#
# Lowest first: platform/, toolkit/, then plover/ and kestrel/ beside each other, which never include
# one another. The test support is in two layers of its own: test_support/platform/ (over platform/)
# and test_support/runs/ (over toolkit/ and test_support/platform/). Only tests (*_test.cpp and
# *_testing.h) include test support, and a layer's tests only the test support of its level.
#
# kestrel/parsers/ takes a line in and gives a record out: its sources, tests included, include no
# test support and of platform/ only the headers that reach no host service (names as text). The
# readers that open files or read the environment stand beside the area sources in kestrel/.
cmake_minimum_required(VERSION 3.20)
set(layers platform toolkit plover kestrel test_support/platform test_support/runs)
set(allowed_platform platform)
set(allowed_toolkit platform toolkit)
set(allowed_plover platform toolkit plover)
set(allowed_kestrel platform toolkit kestrel)
set(allowed_test_support/platform platform test_support/platform)
set(allowed_test_support/runs platform toolkit test_support/platform test_support/runs)
set(tests_platform test_support/platform)
set(tests_toolkit test_support/platform)
set(tests_plover test_support/platform test_support/runs)
set(tests_kestrel test_support/platform test_support/runs)
set(line_parsers kestrel/parsers)
set(line_parsers_platform platform/dos_name.h)

# The layer an included path belongs to ("" for none of them).
function(layer_of path out)
  set(found "")
  foreach(layer ${layers})
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}" 0 ${length} start)
    if(start STREQUAL "${layer}/")
      set(found ${layer})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# True when a source of kestrel/parsers/ may not include the path: test support, or a platform
# header that reaches the host (its file system, files, environment, console, clock, ...).
function(barred_from_line_parsers name included out)
  set(barred FALSE)
  if(name MATCHES "^${line_parsers}/" AND included MATCHES "^(platform|test_support)/" AND
     NOT included IN_LIST line_parsers_platform)
    set(barred TRUE)
  endif()
  set(${out} ${barred} PARENT_SCOPE)
endfunction()

set(faults "")
foreach(layer ${layers})
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source ${sources})
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
    layer_of("${name}" own)
    if(NOT own STREQUAL layer)
      continue()  # a file of a deeper layer, checked there
    endif()
    set(allowed ${allowed_${layer}})
    if(name MATCHES "_test\\.cpp$|_testing\\.h$")
      list(APPEND allowed ${tests_${layer}})
    endif()
    file(STRINGS "${source}" includes REGEX "^#include \"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" included "${line}")
      layer_of("${included}" target)
      if(NOT target STREQUAL "" AND NOT target IN_LIST allowed)
        string(APPEND faults "\n  ${name}: ${line}")
      endif()
      barred_from_line_parsers("${name}" "${included}" barred)
      if(barred)
        string(APPEND faults "\n  ${name}: ${line} (a line parser reaches no host service)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "includes that run up or sideways:${faults}")
endif()
