# The sample data. Every file listed in sample_data.json is made into a folder per pack under
# <build>/data/<pack>/ (pictures, sounds, music, models and the formation file by vantdatagen,
# fonts by fontbake, anime files by the anime writer), then vantpack packs each folder into
# <build>/bin/<pack>, beside the game. Each step reruns only when its inputs change, and a step
# whose result is unchanged leaves its file alone, so the packs are rebuilt only when needed.
option(VANT_BUILD_DATA "Generate the sample data and build the two packs" ON)
if(NOT VANT_BUILD_DATA)
  return()
endif()

set(VANT_DATA_OUT ${CMAKE_BINARY_DIR}/data)
set(VANT_DATA_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/sample_data.json)
set(VANT_DATA_PACKS Vant_Data Vant_Rpg)
# The command-line tool of the anime writer (tools/anime): `<tool> <source.json> <out.bin>`.
set(VANT_ANIME_TOOL animec CACHE STRING "Target of the anime writer's command-line tool")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VANT_DATA_MANIFEST})
file(READ ${VANT_DATA_MANIFEST} manifest)

# A key of a manifest entry, or "" when the entry has none.
function(vant_data_get out entry key)
  string(JSON value ERROR_VARIABLE missing GET "${entry}" ${key})
  if(missing)
    set(value "")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The characters of the game's own texts and of the data sources, which every font carries.
file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/code/*.cpp ${CMAKE_SOURCE_DIR}/code/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/*.json ${CMAKE_CURRENT_SOURCE_DIR}/*.txt)
list(JOIN text_sources "\n" text_list)
file(GENERATE OUTPUT ${VANT_DATA_OUT}/chars/text_sources.txt CONTENT "${text_list}\n")
set(game_chars ${VANT_DATA_OUT}/chars/game_chars.txt)
add_custom_command(OUTPUT ${game_chars}
  COMMAND vantdatagen chars ${game_chars} ${VANT_DATA_OUT}/chars/text_sources.txt
  DEPENDS vantdatagen ${text_sources} ${VANT_DATA_OUT}/chars/text_sources.txt
  COMMENT "Gathering the characters of the game's texts"
  VERBATIM)

# A font entry: baked by fontbake. Its pages sit beside it as <Name>_<n>.tga; how many there
# are depends on the characters, so they are named by a pattern in the pack's list and the pack
# depends on the ".sff", which fontbake writes after its pages.
function(vant_data_font entry out outputs_var names_var)
  foreach(key size charset gameChars)
    vant_data_get(${key} "${entry}" ${key})
  endforeach()
  if(NOT size OR NOT charset)
    message(FATAL_ERROR "sample_data.json: font ${out} needs \"size\" and \"charset\"")
  endif()
  set(args --charset ${charset})
  if(gameChars)
    list(APPEND args --chars ${game_chars})
  endif()
  string(JSON arg_count ERROR_VARIABLE no_args LENGTH "${entry}" args)
  if(NOT no_args AND arg_count GREATER 0)
    math(EXPR last "${arg_count} - 1")
    foreach(i RANGE ${last})
      string(JSON arg GET "${entry}" args ${i})
      list(APPEND args ${arg})
    endforeach()
  endif()
  get_filename_component(name ${out} NAME_WE)
  vant_bake_font(sample_font_${name} OUTPUT ${out} SIZE ${size} ARGS ${args})
  if(gameChars)
    add_custom_command(OUTPUT ${out} APPEND DEPENDS ${game_chars})
  endif()
  set(${outputs_var} ${out} PARENT_SCOPE)
  set(${names_var} ${name}_*.tga PARENT_SCOPE)
endfunction()

# An anime entry: compiled from its JSON source by the anime writer once that tool exists.
function(vant_data_anime entry out outputs_var)
  vant_data_get(source "${entry}" source)
  if(NOT TARGET ${VANT_ANIME_TOOL})
    message(STATUS "Sample data: ${out} waits for the anime writer (${VANT_ANIME_TOOL})")
    set(${outputs_var} "" PARENT_SCOPE)
    return()
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VANT_DATA_OUT}
    COMMAND ${VANT_ANIME_TOOL} ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${out}
    DEPENDS ${VANT_ANIME_TOOL} ${CMAKE_CURRENT_SOURCE_DIR}/${source}
    COMMENT "Compiling anime file ${out}"
    VERBATIM)
  set(${outputs_var} ${out} PARENT_SCOPE)
endfunction()

# Any other entry: one run of vantdatagen.
function(vant_data_generated entry key out outputs_var)
  vant_data_get(source "${entry}" source)
  set(depends vantdatagen ${VANT_DATA_MANIFEST})
  if(source)
    list(APPEND depends ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  endif()
  # A voice also follows its speaker table and the espeak-ng that speaks it.
  vant_data_get(make "${entry}" make)
  if(make STREQUAL "voice")
    vant_data_get(speakers "${entry}" speakers)
    if(NOT speakers)
      set(speakers voices/speakers.json)
    endif()
    list(APPEND depends ${CMAKE_CURRENT_SOURCE_DIR}/${speakers} ${VANT_ESPEAK_NG})
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND vantdatagen make ${VANT_DATA_MANIFEST} ${key} ${out}
    DEPENDS ${depends}
    COMMENT "Generating ${key}"
    VERBATIM)
  set(${outputs_var} ${out} PARENT_SCOPE)
endfunction()

string(JSON file_count LENGTH "${manifest}" files)
math(EXPR last_file "${file_count} - 1")
foreach(i RANGE ${last_file})
  string(JSON entry GET "${manifest}" files ${i})
  foreach(key pack path make)
    vant_data_get(${key} "${entry}" ${key})
  endforeach()
  if(NOT pack IN_LIST VANT_DATA_PACKS OR NOT path OR NOT make)
    message(FATAL_ERROR "sample_data.json: entry ${i} needs \"pack\" (${VANT_DATA_PACKS}), \"path\" and \"make\"")
  endif()
  set(out ${VANT_DATA_OUT}/${pack}/${path})
  set(extra_names)
  if(make STREQUAL "font")
    vant_data_font("${entry}" ${out} outputs page_pattern)
    get_filename_component(folder ${path} DIRECTORY)
    if(folder)
      set(page_pattern ${folder}/${page_pattern})
    endif()
    set(extra_names ${page_pattern})
  elseif(make STREQUAL "anime")
    vant_data_anime("${entry}" ${out} outputs)
  else()
    vant_data_generated("${entry}" ${pack}/${path} ${out} outputs)
  endif()
  list(APPEND ${pack}_outputs ${outputs})
  foreach(output ${outputs})
    file(RELATIVE_PATH name ${VANT_DATA_OUT}/${pack} ${output})
    list(APPEND ${pack}_names ${name})
  endforeach()
  list(APPEND ${pack}_names ${extra_names})
endforeach()

# The packs: the folder of each is pruned of files no longer listed, then packed. vantpack takes
# the build's password (VANT_PACK_PASSWORD, compiled into it), never one from the environment.
set(pack_files)
foreach(pack ${VANT_DATA_PACKS})
  list(JOIN ${pack}_names "\n" names)
  file(GENERATE OUTPUT ${VANT_DATA_OUT}/${pack}.list CONTENT "${names}\n")
  set(pack_file ${CMAKE_BINARY_DIR}/bin/${pack})
  add_custom_command(OUTPUT ${pack_file}
    COMMAND vantdatagen prune ${VANT_DATA_OUT}/${pack} ${VANT_DATA_OUT}/${pack}.list
    COMMAND ${CMAKE_COMMAND} -E env --unset=VANT_PACK_PASSWORD
            $<TARGET_FILE:vantpack> build ${VANT_DATA_OUT}/${pack} ${pack_file} --compress
    DEPENDS vantdatagen vantpack ${${pack}_outputs} ${VANT_DATA_OUT}/${pack}.list
    COMMENT "Packing ${pack}"
    VERBATIM)
  list(APPEND pack_files ${pack_file})
endforeach()

add_custom_target(sample_data ALL DEPENDS ${pack_files})
if(TARGET vantgame)
  add_dependencies(vantgame sample_data)
endif()
