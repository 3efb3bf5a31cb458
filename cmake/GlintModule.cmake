# glint_module(NAME DIR [DEPS ...]): a static library from every .cpp below DIR.
function(glint_module name dir)
  cmake_parse_arguments(GM "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    # An area still being written: an empty library keeps the tree configurable.
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "")
    set(srcs "${stub}")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${GM_DEPS})
  target_compile_definitions(${name} PUBLIC GLINT_ASSETS_DIR="${GLINT_ASSETS_DIR}")
endfunction()

# glint_test(NAME DIR [DEPS ...]): one GoogleTest binary from every .cpp below DIR.
function(glint_test name dir)
  cmake_parse_arguments(GT "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${GT_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE GLINT_TEST_DATA_DIR="${dir}/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()
