# Installation the way Debian installs games, and a .deb built by CPack.
#
#   games/fizzwick, games/fizzwick-replay        launchers: per-user folder, then exec
#   lib/games/fizzwick/fizzwick, fizzwick-replay  the programs themselves, not on PATH
#   share/games/fizzwick/data/           images, sounds and music
#   share/applications, share/metainfo, share/mime/packages, share/icons/hicolor,
#   share/man/man6
#
# The program reads data/ from and writes its files to its working directory,
# so the launcher runs it in ${XDG_DATA_HOME:-$HOME/.local/share}/fizzwick and
# nothing is ever written below the prefix.

include(GNUInstallDirs)

set(FIZZWICK_APP_ID "io.github.fizzwick.Fizzwick")

# GNUInstallDirs has no directory for games; these follow Debian's layout.
set(FIZZWICK_INSTALL_GAMESDIR "games" CACHE STRING "Launcher directory, below the prefix")
set(FIZZWICK_INSTALL_PROGDIR "lib/games/fizzwick" CACHE STRING "Program directory, below the prefix")
set(FIZZWICK_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/games/fizzwick" CACHE STRING
    "Directory that holds data/, below the prefix")

# The launcher finds the program and the data relative to itself, so the same
# script works under any prefix, in a DESTDIR staging tree, and in a .deb
# unpacked anywhere.  Absolute directories stay absolute.
function(fizzwick_path_from_games out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  elseif(IS_ABSOLUTE "${FIZZWICK_INSTALL_GAMESDIR}")
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  else()
    file(RELATIVE_PATH rel "/prefix/${FIZZWICK_INSTALL_GAMESDIR}" "/prefix/${dir}")
    set(${out} "${rel}" PARENT_SCOPE)
  endif()
endfunction()
fizzwick_path_from_games(FIZZWICK_LAUNCH_DATA "${FIZZWICK_INSTALL_DATADIR}/data")
# One launcher script for the game and for fizzwick-replay, which also names the
# files it is given from the folder it was started in.
foreach(launched fizzwick fizzwick-replay)
  fizzwick_path_from_games(FIZZWICK_LAUNCH_PROGRAM "${FIZZWICK_INSTALL_PROGDIR}/${launched}")
  set(FIZZWICK_LAUNCH_NAME ${launched})
  if(launched STREQUAL fizzwick)
    set(FIZZWICK_LAUNCH_NAME Fizzwick)
    set(FIZZWICK_LAUNCH_FILES 0)
  else()
    set(FIZZWICK_LAUNCH_FILES 1)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/fizzwick.sh.in
                 ${PROJECT_BINARY_DIR}/packaging/${launched} @ONLY)
  install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/${launched} DESTINATION ${FIZZWICK_INSTALL_GAMESDIR})
endforeach()

install(TARGETS fizzwick fizzwick-replay RUNTIME DESTINATION ${FIZZWICK_INSTALL_PROGDIR})
# The generator's manifest is for review, not for the game.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${FIZZWICK_INSTALL_DATADIR}/data
        PATTERN ".*" EXCLUDE PATTERN "MANIFEST" EXCLUDE)
install(FILES packaging/${FIZZWICK_APP_ID}.desktop packaging/${FIZZWICK_APP_ID}.Replay.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${FIZZWICK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The .fwr files' type, so that a file manager opens them with fizzwick-replay.
install(FILES packaging/fizzwick-replay.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# Debian ships man pages compressed, without a time stamp (gzip -n).
set(FIZZWICK_MANPAGES "")
foreach(page fizzwick fizzwick-replay)
  set(gz ${PROJECT_BINARY_DIR}/packaging/${page}.6.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/${page}.6 ${PROJECT_BINARY_DIR}/packaging/${page}.6
    COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/packaging/${page}.6
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${page}.6 VERBATIM)
  list(APPEND FIZZWICK_MANPAGES ${gz})
endforeach()
add_custom_target(manpage ALL DEPENDS ${FIZZWICK_MANPAGES})
install(FILES ${FIZZWICK_MANPAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN "fizzwick.png")

# --- Debian package: cpack -G DEB in the build directory ---
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "fizzwick")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Fizzwick developers")
# Whoever builds a package for others puts their own name and address here.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Fizzwick developers" CACHE STRING "Maintainer field of the .deb")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catch the falling bombs in a stack of water buckets")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"A bomber runs along the top of a wall and drops lit bombs in waves;
move a stack of water buckets to douse them before they reach the ground.
Waves grow longer, denser and faster over eight levels. One player alone,
or two taking turns; the best score is spray-painted onto the wall.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A cross build names the target's architecture (CPack would write the host's)
# and the dependencies itself: dpkg-shlibdeps cannot see the sysroot's libraries,
# and where it finds none the package silently depends on nothing. These are the
# libraries and versions dpkg-shlibdeps gives a native build; tests/packaging/deb.sh
# checks them against the libraries the program links.
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${FIZZWICK_DEB_ARCH}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6 (>= 2.34), libsdl-image1.2 (>= 1.2.10), libsdl-mixer1.2 (>= 1.2.12), libsdl1.2debian (>= 1.2.15)")
  # 32-bit ARM has no divide instruction (before ARMv7VE): the division helpers
  # and the unwinder's personality routines come from libgcc_s.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "arm")
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libgcc-s1 (>= 3.5)")
  endif()
endif()
# The launcher needs only the shell and coreutils, which every system has.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/fizzwick/fizzwick")
include(CPack)

if(FIZZWICK_TESTS)
  add_subdirectory(tests/packaging)
endif()
