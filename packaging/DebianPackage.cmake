# The Debian package, made from the installed tree by `cpack -G DEB` in a build directory.
set(CPACK_PACKAGE_NAME kestrane)
set(CPACK_PACKAGE_VENDOR "The Kestrane developers")
set(CPACK_PACKAGE_CONTACT "The Kestrane developers <maintainers@kestrane.org>" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"")
set(CPACK_PACKAGE_HOMEPAGE_URL https://kestrane.org/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "makefiles and fuse settings for AVR firmware")
# Lines as Debian wants them, under 80 characters; CPack indents them and marks the empty one.
set(CPACK_PACKAGE_DESCRIPTION "\
Kestrane is a desktop tool for people who write firmware for classic 8-bit
AVR microcontrollers (ATmega and ATtiny) with avr-gcc. It keeps a small
project - the processor, the C and assembler sources, include directories,
compiler options, the avrdude programmer and port, and the fuse bytes - and
writes a GNU makefile that builds the firmware and programs the chip with
avrdude. Fuse settings are chosen from descriptions of more than 150
processors.

The package also holds kestrane-cli, which gives the same results from the
command line.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Qt libraries and the C++ run time, with the versions this build needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Recommended rather than required: the program writes makefiles without them, and many AVR developers
# use a newer tool chain than Debian's, installed outside the package manager. apt installs
# recommendations by default, so an ordinary install can build and program a chip at once.
# xdg-utils opens the pin-out diagrams and the home page.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gcc-avr, avr-libc, binutils-avr, make, avrdude, xdg-utils")

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cpack-checks.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/strip-notes.cmake)

include(CPack)
