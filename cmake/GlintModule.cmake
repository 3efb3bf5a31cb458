# The layers of src/: the engine, then the game's subsystems by number. A library may use only
# lower layers (or its own unit), and the modes 6 to 8 never use each other.
set(GLINT_LAYER_engine 0)
set(GLINT_LAYER_core 1)
set(GLINT_LAYER_data 2)
set(GLINT_LAYER_modes/diamond 3)
set(GLINT_LAYER_shell 4)
set(GLINT_LAYER_economy 5)
set(GLINT_LAYER_modes/drawpuzzle 6)
set(GLINT_LAYER_modes/blockpuzzle 7)
set(GLINT_LAYER_modes/stitch 8)
set(GLINT_LAYER_modes/level 8)

# The unit of a folder path under src/: "engine", "core", ..., "modes/stitch".
function(glint_unit_of rel out)
  if(rel MATCHES "^engine(/|$)")
    set(unit engine)
  elseif(rel MATCHES "^(modes/[^/]+)")
    set(unit "${CMAKE_MATCH_1}")
  elseif(rel MATCHES "^([^/]+)")
    set(unit "${CMAKE_MATCH_1}")
  endif()
  set(${out} "${unit}" PARENT_SCOPE)
endfunction()

# Stops the configuration when target links a library its layer may not use. Run once every
# target exists (deferred to the end of the configuration), over all its links.
function(glint_check_deps target)
  get_target_property(unit ${target} GLINT_UNIT)
  set(mine "${GLINT_LAYER_${unit}}")
  get_target_property(links ${target} LINK_LIBRARIES)
  if(NOT links)
    set(links "")
  endif()
  foreach(dep ${links})
    if(NOT TARGET ${dep})
      continue()
    endif()
    get_target_property(dep_unit ${dep} GLINT_UNIT)
    if(NOT dep_unit OR dep_unit STREQUAL unit)
      continue()
    endif()
    set(theirs "${GLINT_LAYER_${dep_unit}}")
    if(mine GREATER_EQUAL 6 AND theirs GREATER_EQUAL 6)
      message(FATAL_ERROR "${target} (${unit}) may not link ${dep} (${dep_unit}): the modes 6 to 8 never use each other")
    elseif(theirs GREATER_EQUAL mine)
      message(FATAL_ERROR "${target} (${unit}, layer ${mine}) may not link ${dep} (${dep_unit}, layer ${theirs}): "
                          "a layer uses only those before it")
    endif()
  endforeach()
endfunction()

# glint_module(NAME DIR [DEPS ...]): a static library from every .cpp below DIR.
#
# Its include root is a folder of its own in the build tree holding one symbolic link, to DIR
# under its path inside src/ (build/include/glint_core/core -> src/core). Users see that root
# through the link, so "#include "data/Dao.h"" compiles only where glint_data is linked, and a
# library that links only lower layers cannot include a later one.
function(glint_module name dir)
  cmake_parse_arguments(GM "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    # An area still being written: an empty library keeps the tree configurable.
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "")
    set(srcs "${stub}")
  endif()
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/src" "${dir}")
  string(REGEX REPLACE "/$" "" rel "${rel}")
  glint_unit_of("${rel}" unit)
  if(NOT DEFINED GLINT_LAYER_${unit})
    message(FATAL_ERROR "${name}: ${dir} is in no layer of src/")
  endif()

  set(root "${CMAKE_BINARY_DIR}/include/${name}")
  get_filename_component(parent "${root}/${rel}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT IS_SYMLINK "${root}/${rel}")
    file(CREATE_LINK "${dir}" "${root}/${rel}" SYMBOLIC)
  endif()

  add_library(${name} STATIC ${srcs})
  set_target_properties(${name} PROPERTIES GLINT_UNIT "${unit}")
  target_include_directories(${name} PUBLIC "${root}")
  target_link_libraries(${name} PUBLIC ${GM_DEPS})
  target_compile_definitions(${name} PUBLIC GLINT_ASSETS_DIR="${GLINT_ASSETS_DIR}")
  # Deferred arguments are expanded at call time, so the name goes in as text now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL glint_check_deps [[${name}]])")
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
