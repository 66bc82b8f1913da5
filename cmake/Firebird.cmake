# A Firebird root of the project's own, so that several processes can share one
# embedded database file: the packaged engine runs in Super mode, which locks a
# file to one process; SuperClassic lets the back office, the terminal and tests
# attach to the same file at once. Programs and tests point FIREBIRD at it.
set(RIDA_FIREBIRD_INSTALL /usr/lib/x86_64-linux-gnu/firebird/3.0 CACHE PATH "Firebird installation")
set(RIDA_FIREBIRD_ROOT ${CMAKE_BINARY_DIR}/firebird)
file(MAKE_DIRECTORY ${RIDA_FIREBIRD_ROOT})
foreach(item plugins lib UDF firebird.msg plugins.conf)
  file(CREATE_LINK ${RIDA_FIREBIRD_INSTALL}/${item} ${RIDA_FIREBIRD_ROOT}/${item} SYMBOLIC)
endforeach()
# The engine resolves a linked character-set module to its real folder and then does not find the
# character sets under this root (WIN1252 and the like would be "not installed"): intl is a real folder
# holding a copy of the module and a link to its configuration.
if(IS_SYMLINK ${RIDA_FIREBIRD_ROOT}/intl)
  file(REMOVE ${RIDA_FIREBIRD_ROOT}/intl)
endif()
file(MAKE_DIRECTORY ${RIDA_FIREBIRD_ROOT}/intl)
if(IS_SYMLINK ${RIDA_FIREBIRD_ROOT}/intl/libfbintl.so)
  file(REMOVE ${RIDA_FIREBIRD_ROOT}/intl/libfbintl.so)
endif()
configure_file(${RIDA_FIREBIRD_INSTALL}/intl/libfbintl.so ${RIDA_FIREBIRD_ROOT}/intl/libfbintl.so COPYONLY)
file(CREATE_LINK ${RIDA_FIREBIRD_INSTALL}/intl/fbintl.conf ${RIDA_FIREBIRD_ROOT}/intl/fbintl.conf SYMBOLIC)
file(WRITE ${RIDA_FIREBIRD_ROOT}/firebird.conf "ServerMode = SuperClassic\n")
