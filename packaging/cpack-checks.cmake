# Read by cpack before it makes a package. Without dpkg-shlibdeps CPack would quietly leave the
# library dependencies out of the Debian package, which then installs but cannot start.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(KESTRANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT KESTRANE_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "Cannot make the Debian package: dpkg-shlibdeps (Debian package dpkg-dev) is not installed")
  endif()
endif()
