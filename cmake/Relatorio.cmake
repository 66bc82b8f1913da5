# The report templates of Relatorio/ beside the executables as the programs' Relatorio folder
# (bin/Relatorio), copied again whenever a template is added, changed or removed; the programs
# depend on the target.
set(RIDA_RELATORIO_DIR ${CMAKE_BINARY_DIR}/bin/Relatorio)
file(GLOB_RECURSE rida_relatorio_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Relatorio/*)
list(JOIN rida_relatorio_files "\n" rida_relatorio_list)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/relatorio.list CONTENT "${rida_relatorio_list}\n" @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/relatorio.stamp
  # Emptied first: a template removed from the repository must not linger beside the programs.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${RIDA_RELATORIO_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/Relatorio ${RIDA_RELATORIO_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/relatorio.stamp
  DEPENDS ${rida_relatorio_files} ${CMAKE_BINARY_DIR}/relatorio.list
  COMMENT "Report templates beside the programs (bin/Relatorio)")
add_custom_target(relatorios ALL DEPENDS ${CMAKE_BINARY_DIR}/relatorio.stamp)
