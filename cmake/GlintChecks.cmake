# Build checks for our own targets; nothing here reaches the system libraries we link.
option(GLINT_WERROR "Treat compiler warnings as errors (CI turns this on)" OFF)
option(GLINT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(GLINT_WERROR)
  # Only g++ is held to zero warnings: another compiler's extra warnings must not break a player's build.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Werror>)
endif()

if(GLINT_SANITIZE)
  # Undefined behaviour aborts instead of printing and going on, so it fails the test that hit it.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The environment every test runs in.
set(GLINT_TEST_ENV "SDL_AUDIODRIVER=dummy")
if(GLINT_SANITIZE)
  list(APPEND GLINT_TEST_ENV
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()
