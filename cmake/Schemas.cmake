# The tax authorities' schemas of schemas/ beside the executables as the programs' Schemas folder
# (bin/Schemas). Copied again whenever a file there is added, changed or removed, so the folder
# the programs read is always the repository's copy; every program depends on the target.
set(RIDA_SCHEMAS_DIR ${CMAKE_BINARY_DIR}/bin/Schemas)
file(GLOB_RECURSE rida_schema_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/schemas/*)
# The list of files, rewritten only when it changes: a removed file changes no remaining file's
# time, so the copy also depends on the list.
list(JOIN rida_schema_files "\n" rida_schema_list)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/schemas.list CONTENT "${rida_schema_list}\n" @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/schemas.stamp
  # Emptied first: a file removed from schemas/ must not linger beside the programs.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${RIDA_SCHEMAS_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/schemas ${RIDA_SCHEMAS_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/schemas.stamp
  DEPENDS ${rida_schema_files} ${CMAKE_BINARY_DIR}/schemas.list
  COMMENT "Schemas beside the programs (bin/Schemas)")
add_custom_target(schemas ALL DEPENDS ${CMAKE_BINARY_DIR}/schemas.stamp)
