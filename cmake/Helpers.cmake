# rida_add_test(NAME sources... LIBS libs... [LABELS extra labels...])
# Builds one GoogleTest executable, links testsupport and the given libraries,
# and registers its tests with the label of its top folder under tests/
# (tests/sped/... -> "sped"), so that `ctest -L sped` runs one area, and with
# any extra LABELS for a narrower area inside it (`ctest -L net`).
function(rida_add_test name)
  # QPA: the Qt platform the test runs on (default "offscreen"; "offscreen:configfile=..." gives
  # it screens of a chosen size).
  cmake_parse_arguments(T "" "LABEL;QPA" "LIBS;LABELS" ${ARGN})
  if(NOT T_QPA)
    set(T_QPA offscreen)
  endif()
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE testsupport ${T_LIBS} GTest::gtest GTest::gtest_main)
  if(NOT T_LABEL)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" ";" parts "${rel}")
    list(GET parts 0 T_LABEL)
  endif()
  # The environment goes through a launcher: gtest_discover_tests splits a list-valued ENVIRONMENT
  # property into separate words, so that only its first variable would reach the tests.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;QT_QPA_PLATFORM=${T_QPA};FIREBIRD=${RIDA_FIREBIRD_ROOT};RIDA_TEMPLATE_DB=${RIDA_TEMPLATE_DB};RIDA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  set(labels ${T_LABEL} ${T_LABELS})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS "${labels}"
      FIXTURES_REQUIRED template_db)
endfunction()

# Adds every immediate sub-folder of the current folder that has a CMakeLists.txt,
# in name order, so new folders join the build without editing their parent.
function(rida_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# rida_public_headers(target)
# Exports only the target's own headers, under the paths they have below src/
# ("core/Dados.h"): each header among the target's sources is linked into a folder of
# the build that becomes the target's public include folder. A file that includes a
# header of a library it does not link then fails to compile instead of building by
# chance through a shared include folder.
function(rida_public_headers target)
  get_target_property(sources ${target} SOURCES)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${absolute})
      get_filename_component(folder ${root}/${relative} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${absolute} ${root}/${relative} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
