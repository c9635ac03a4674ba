# Run by cpack on the installed tree before it makes the package: takes out of the programs the
# sections Debian's own packages do without (the compiler's identification in .comment), as
# dh_strip does. CPACK_STRIP_FILES has taken the debugging sections already.
find_program(objcopy NAMES objcopy)
if(NOT objcopy)
  message(FATAL_ERROR "Cannot make the package: objcopy (Debian package binutils) is not installed")
endif()
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/lib/kestrane/kestrane*")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${objcopy} --remove-section=.comment --remove-section=.note ${program}
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy could not take the notes out of ${program}")
  endif()
endforeach()
