# A Firebird root of the project's own, so that several processes can share one
# embedded database file: the packaged engine runs in Super mode, which locks a
# file to one process; SuperClassic lets the back office, the terminal and tests
# attach to the same file at once. Programs and tests point FIREBIRD at it.
set(RIDA_FIREBIRD_INSTALL /usr/lib/x86_64-linux-gnu/firebird/3.0 CACHE PATH "Firebird installation")
set(RIDA_FIREBIRD_ROOT ${CMAKE_BINARY_DIR}/firebird)
file(MAKE_DIRECTORY ${RIDA_FIREBIRD_ROOT})
foreach(item plugins intl lib UDF firebird.msg plugins.conf)
  file(CREATE_LINK ${RIDA_FIREBIRD_INSTALL}/${item} ${RIDA_FIREBIRD_ROOT}/${item} SYMBOLIC)
endforeach()
file(WRITE ${RIDA_FIREBIRD_ROOT}/firebird.conf "ServerMode = SuperClassic\n")
