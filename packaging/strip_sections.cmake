# Run by cpack on the staged files, after CPACK_STRIP_FILES's plain strip:
# also drops the compiler's .comment and the bare .note section, which
# Debian's own packages do not ship either (the build id stays).
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
foreach(program ${programs})
  execute_process(
    COMMAND "${CPACK_VESPERIN_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip failed on ${program}")
  endif()
endforeach()
