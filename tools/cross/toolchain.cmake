# Cross build for a Debian ARM system against a sysroot of Debian's packages,
# with the programs run under qemu-user. tools/cross/build.sh makes the sysroot
# and passes both variables:
#   cmake -DCMAKE_TOOLCHAIN_FILE=tools/cross/toolchain.cmake \
#         -DFIZZWICK_CROSS_ARCH=armhf|arm64|armel -DFIZZWICK_SYSROOT=DIR ...
# armel builds our own objects for ARMv4T in ARM state (no blx, clz or ldrd), the
# oldest ARM the game ran on; Debian's armel libraries stay ARMv5TE, so the
# emulator plays an ARM926 (ARMv5TE) core.

# try_compile projects read this file again and need the same two settings.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FIZZWICK_CROSS_ARCH FIZZWICK_SYSROOT)

set(fizzwick_cross_flags "-Wno-psabi")  # notes about a GCC 7.1 ABI change, not warnings about us
if(FIZZWICK_CROSS_ARCH STREQUAL "armhf")
  set(fizzwick_triplet arm-linux-gnueabihf)
  set(CMAKE_SYSTEM_PROCESSOR arm)
  set(fizzwick_emulator qemu-arm)
elseif(FIZZWICK_CROSS_ARCH STREQUAL "arm64")
  set(fizzwick_triplet aarch64-linux-gnu)
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(fizzwick_emulator qemu-aarch64)
elseif(FIZZWICK_CROSS_ARCH STREQUAL "armel")
  set(fizzwick_triplet arm-linux-gnueabi)
  set(CMAKE_SYSTEM_PROCESSOR arm)
  set(FIZZWICK_QEMU_CPU arm926)
  set(fizzwick_emulator qemu-arm -cpu ${FIZZWICK_QEMU_CPU})
  string(APPEND fizzwick_cross_flags " -march=armv4t -marm")
else()
  message(FATAL_ERROR "FIZZWICK_CROSS_ARCH must be armhf, arm64 or armel, not '${FIZZWICK_CROSS_ARCH}'")
endif()
if(NOT IS_DIRECTORY "${FIZZWICK_SYSROOT}/usr/lib/${fizzwick_triplet}")
  message(FATAL_ERROR "FIZZWICK_SYSROOT '${FIZZWICK_SYSROOT}' holds no ${fizzwick_triplet} libraries")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${fizzwick_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${fizzwick_triplet}-g++)
set(CMAKE_SYSROOT "${FIZZWICK_SYSROOT}")
set(CMAKE_LIBRARY_ARCHITECTURE ${fizzwick_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_C_FLAGS_INIT "${fizzwick_cross_flags}")
set(CMAKE_CXX_FLAGS_INIT "${fizzwick_cross_flags}")
# The sysroot's libraries pull in others (libX11 behind libSDL) that the linker must find there.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${FIZZWICK_SYSROOT}/usr/lib/${fizzwick_triplet}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${FIZZWICK_SYSROOT}/usr/lib/${fizzwick_triplet}/pkgconfig:${FIZZWICK_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${FIZZWICK_SYSROOT}")
# Not the cross package's own loader in /usr/${fizzwick_triplet}: it crashes at
# start-up against a newer libc. The sysroot's loader and libraries belong together.
set(CMAKE_CROSSCOMPILING_EMULATOR ${fizzwick_emulator} -L "${FIZZWICK_SYSROOT}")
# The architecture of the .deb (CPack would write the host's).
set(FIZZWICK_DEB_ARCH ${FIZZWICK_CROSS_ARCH})
