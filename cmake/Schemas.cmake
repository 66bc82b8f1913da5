# The tax authorities' schemas of schemas/ beside the executables as the programs' Schemas folder
# (bin/Schemas). Copied again whenever a file there is added, changed or removed, so the folder
# the programs read is always the repository's copy; every program depends on the target.

# rida_copy_beside_programs(target source folder): the repository folder `source` copied to
# bin/<folder> by `target`, again whenever a file there is added, changed or removed.
function(rida_copy_beside_programs target source folder)
  set(destination ${CMAKE_BINARY_DIR}/bin/${folder})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${source}/*)
  # The list of files, rewritten only when it changes: a removed file changes no remaining file's
  # time, so the copy also depends on the list.
  list(JOIN files "\n" listed)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${target}.list CONTENT "${listed}\n" @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${target}.stamp
    # Emptied first: a file removed from the repository must not linger beside the programs.
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${destination}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${source} ${destination}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/${target}.stamp
    DEPENDS ${files} ${CMAKE_BINARY_DIR}/${target}.list
    COMMENT "${folder} beside the programs (bin/${folder})")
  add_custom_target(${target} ALL DEPENDS ${CMAKE_BINARY_DIR}/${target}.stamp)
endfunction()

set(RIDA_SCHEMAS_DIR ${CMAKE_BINARY_DIR}/bin/Schemas)
rida_copy_beside_programs(schemas ${PROJECT_SOURCE_DIR}/schemas Schemas)
