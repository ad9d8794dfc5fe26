# game_module(NAME <target> DIR <source dir relative to GAME_ROOT> [DEPS <targets...>] [OPEN <targets...>]
#             [TEST_DEPS <targets...>])
# Makes a static library from every .cpp under DIR and, when tests/<DIR> holds *Test.cpp files,
# a test executable <target>_tests registered with CTest. OPEN names the folders above it that its
# open back edges still reach (cmake/layers.txt). GAME_ROOT is this project's own source
# folder (set at the top of CMakeLists.txt), so the build also works inside another project.
function(game_module)
  cmake_parse_arguments(M "" "NAME;DIR" "DEPS;OPEN;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${GAME_ROOT}/${M_DIR}/*.cpp)
  if(NOT srcs)
    # A folder without sources yet still gets a (static) library, so its dependents link.
    set(stub ${PROJECT_BINARY_DIR}/stubs/${M_NAME}_stub.cpp)
    file(WRITE ${stub} "// empty: ${M_DIR} has no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${M_NAME} STATIC ${srcs})
  target_include_directories(${M_NAME} PUBLIC ${GAME_ROOT})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  if(M_OPEN)
    # An open back edge closes a cycle with the folders it reaches: the link line repeats them.
    # Goes with the folder's last entry on the open list.
    target_link_libraries(${M_NAME} PUBLIC ${M_OPEN})
    set_property(TARGET ${M_NAME} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
  endif()
  if(GAME_TESTS)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${GAME_ROOT}/tests/${M_DIR}/*.cpp)
    if(tests)
      add_executable(${M_NAME}_tests ${tests})
      target_include_directories(${M_NAME}_tests PRIVATE ${GAME_ROOT})
      target_link_libraries(${M_NAME}_tests PRIVATE ${M_NAME} ${M_TEST_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
      gtest_discover_tests(${M_NAME}_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "GAME_RESOURCES=${GAME_ROOT}/resources;XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test-data")
    endif()
  endif()
endfunction()
