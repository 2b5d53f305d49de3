# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (g++-mingw-w64-x86-64-posix):
#
#     cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#           -DGTest_DIR=<a GoogleTest built for MinGW>/lib/cmake/GTest
#
# The programs and tests are linked statically, so no MinGW runtime DLL has to lie beside them, and
# ctest runs every test through wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ftn_mingw x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${ftn_mingw}-g++-posix ${ftn_mingw}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${ftn_mingw}-gcc-posix ${ftn_mingw}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${ftn_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ftn_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(FTN_WINE NAMES wine wine64)
if(FTN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_CURRENT_LIST_DIR}/wine_run.sh ${FTN_WINE})
endif()
