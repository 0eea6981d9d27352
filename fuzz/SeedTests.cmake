# Every fuzz target's entry built with the build's own compiler and a plain driver
# (fuzz/SeedMain.cpp), one test each that runs the target's seeds: the inputs that once found a
# fault stay tried by the normal and the sanitizer builds. Included from tests/CMakeLists.txt.
file(GLOB VANT_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
foreach(src ${VANT_FUZZ_TARGETS})
  get_filename_component(target ${src} NAME_WE)
  string(REPLACE "fuzz_" "" name ${target})
  add_executable(seed_${name} ${src} ${CMAKE_SOURCE_DIR}/fuzz/SeedMain.cpp)
  target_link_libraries(seed_${name} PRIVATE vantcore engine platform)
  target_include_directories(seed_${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz
    ${CMAKE_SOURCE_DIR}/engine/src/core ${CMAKE_SOURCE_DIR}/engine/src)
  if(name STREQUAL "wave")
    target_link_libraries(seed_${name} PRIVATE wave_decoder)
  endif()
  add_test(NAME fuzz_seeds.${name} COMMAND seed_${name} ${CMAKE_SOURCE_DIR}/fuzz/seeds/${name})
  set_tests_properties(fuzz_seeds.${name} PROPERTIES LABELS fuzz_seeds)
endforeach()
