# Build checks for our own targets; nothing here reaches the system libraries we link.
option(GLINT_WERROR "Treat compiler warnings as errors (CI turns this on)" OFF)
option(GLINT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(GLINT_TSAN_TESTS "Build the worker-pool tests once more under ThreadSanitizer (not with GLINT_SANITIZE)" ON)

if(GLINT_WERROR)
  # Only g++ is held to zero warnings: another compiler's extra warnings must not break a player's build.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Werror>)
endif()

if(GLINT_SANITIZE)
  # Undefined behaviour aborts instead of printing and going on, so it fails the test that hit it.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Every program gets the options and the leak suppressions, not only what ctest starts.
  add_library(glint_sanitizer_defaults OBJECT "${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp")
  target_compile_definitions(glint_sanitizer_defaults
    PRIVATE GLINT_LSAN_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  link_libraries($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:glint_sanitizer_defaults>)
endif()
