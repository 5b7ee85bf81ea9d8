# Initial cache of the browser build (scripts/web passes it with -C): the game alone, no tests, tools
# or benchmarks, exceptions on (emscripten turns them off by default and a throw would abort).
set(SPRINGLINE_TESTS OFF CACHE BOOL "")
set(SPRINGLINE_BENCH OFF CACHE BOOL "")
# Clang 14 warns that the coroutines of libc++ 13 (std::experimental) are going away; they are what it has.
set(CMAKE_CXX_FLAGS "-fexceptions -Wno-deprecated-experimental-coroutine" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
