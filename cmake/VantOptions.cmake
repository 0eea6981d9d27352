# Shared compile settings for every target of the project.
add_library(vant_warnings INTERFACE)
target_compile_options(vant_warnings INTERFACE -Wall -Wextra)
if(VANT_WERROR)
  target_compile_options(vant_warnings INTERFACE -Werror)
endif()
# g++ 12 at -O2 reports std::vector range inserts of a few bytes as overflows that cannot
# happen; real overflows are caught by the sanitizer build instead.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vant_warnings INTERFACE -Wno-stringop-overflow)
endif()

# The sanitizer and fuzz builds are there to run checks, not to be fast: -O1 with line tables
# only (the sanitizers' usual setting) compiles in about half the time of -O2 -g, and their
# reports still name every file and line. Given after the build type's flags, these win. At
# -O1 g++ knows fewer value ranges, so its guesses at snprintf truncation are left to the
# normal build.
if(VANT_SANITIZE OR VANT_BUILD_FUZZ)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-O1 -g1 -Wno-format-truncation)
  else()
    add_compile_options(-O1 -gline-tables-only)
  endif()
endif()

# Line tables only in an optimised build (VANT_LINE_TABLES): the test command's normal build runs
# tests and benchmarks and needs no more than file and line in a stack trace, and full debug
# information costs about a sixth of its compile time. A developer's build keeps it.
option(VANT_LINE_TABLES "Compile with line tables only instead of full debug information" OFF)
if(VANT_LINE_TABLES AND NOT (VANT_SANITIZE OR VANT_BUILD_FUZZ))
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-g1)
  else()
    add_compile_options(-gline-tables-only)
  endif()
endif()

if(VANT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VANT_BUILD_FUZZ)
  # Every library a fuzz target links is instrumented for coverage, and undefined behaviour
  # stops the target at once, as a crash does.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

# Linking with lld takes a fraction of the time of the default linker on these programs with
# their debug information.
# It also stores the programs' debug sections compressed, as -gz below does for objects.
find_program(VANT_LLD ld.lld)
if(VANT_LLD)
  add_link_options(-fuse-ld=lld -Wl,--compress-debug-sections=zlib)
endif()

# Disk: the test command keeps three builds side by side. Debug sections are stored compressed in
# objects and programs (debuggers, the sanitizers' symbolizer and backtraces read them as they
# are), and the sanitizer build's programs are linked position-dependent: their sanitizer data,
# a quarter of each program, then needs no run-time relocations. The game's own build keeps PIE.
add_compile_options(-gz)
if(VANT_SANITIZE)
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -no-pie")
endif()

# The game's narrow string literals are cp932 at run time, as its data files are.
# Only game code (and its tests) use it: the full <chrono> and <format> headers hold
# characters cp932 lacks, so game sources must not include them.
# Only g++ can do that; clang (used for the fuzz build alone) keeps them UTF-8.
add_library(vant_cp932 INTERFACE)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(vant_cp932 INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-finput-charset=UTF-8 -fexec-charset=CP932>)
endif()

# vant_glob_sources(<out> <dir>...): every source file below the folders.
function(vant_glob_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${dir}/*.cpp ${dir}/*.c ${dir}/*.h ${dir}/*.hpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
