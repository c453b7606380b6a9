# The handheld port's game build: against the Debian 11 sysroot and the SDL 1.2
# libraries that tools/port/build.sh made, through its compiler drivers (which see
# the sysroot's headers and libraries only). build.sh passes:
#   -DFIZZWICK_PORT_ARCH=aarch64|armhf -DFIZZWICK_SYSROOT=DIR
#   -DFIZZWICK_PORT_DRIVERS=DIR (cc, c++) -DFIZZWICK_PORT_STAGE=DIR (the libraries)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FIZZWICK_PORT_ARCH FIZZWICK_SYSROOT FIZZWICK_PORT_DRIVERS FIZZWICK_PORT_STAGE)
if(FIZZWICK_PORT_ARCH STREQUAL "aarch64")
  set(fizzwick_triplet aarch64-linux-gnu)
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
elseif(FIZZWICK_PORT_ARCH STREQUAL "armhf")
  set(fizzwick_triplet arm-linux-gnueabihf)
  set(CMAKE_SYSTEM_PROCESSOR arm)
elseif(FIZZWICK_PORT_ARCH STREQUAL "x86_64")  # tools/port/bench.sh's x86-64 column
  set(fizzwick_triplet x86_64-linux-gnu)
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
else()
  message(FATAL_ERROR "FIZZWICK_PORT_ARCH must be aarch64 or armhf, not '${FIZZWICK_PORT_ARCH}'")
endif()
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${FIZZWICK_PORT_DRIVERS}/cc)
set(CMAKE_CXX_COMPILER ${FIZZWICK_PORT_DRIVERS}/c++)
set(CMAKE_LIBRARY_ARCHITECTURE ${fizzwick_triplet})
set(CMAKE_FIND_ROOT_PATH "${FIZZWICK_SYSROOT}" "${FIZZWICK_PORT_STAGE}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")  # notes about a GCC 7.1 ABI change, not warnings about us
# libstdc++ and libgcc inside the program: the firmwares' own are as old as GCC 8 or 9.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc -Wl,-rpath-link,${FIZZWICK_PORT_STAGE}/lib")
set(ENV{PKG_CONFIG_LIBDIR} "${FIZZWICK_PORT_STAGE}/lib/pkgconfig:${FIZZWICK_SYSROOT}/usr/lib/${fizzwick_triplet}/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR} -L "${FIZZWICK_SYSROOT}")
