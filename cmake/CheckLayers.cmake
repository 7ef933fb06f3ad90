# The layer order, checked on the sources and on the build:
#   cmake -DSOURCE_DIR=... -DLAYERS=platform,screen,... -DCOMPILE_COMMANDS=...
#         -P CheckLayers.cmake
# - every quoted include of a file in src/ names "layer/file" of its own layer
#   or of one below it, never a path with "." or ".." in it;
# - every source of src/ is compiled once, a layer library compiles only the
#   sources of its own folder, and the terminal library, the platform's part
#   that needs ncursesw, only platform sources.
# The include directories already refuse an upward include; these checks
# close the two ways around them, a relative path and a source compiled
# into another layer's library.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" LAYERS "${LAYERS}")
set(faults "")

function(layer_index layer result)
  list(FIND LAYERS "${layer}" index)
  set(${result} ${index} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
foreach(source ${sources})
  string(REGEX MATCH "^[^/]+" folder "${source}")
  layer_index("${folder}" own)
  if(own LESS 0 OR NOT source MATCHES "^[^/]+/[^/]+$")
    list(APPEND faults "src/${source}: not directly in a layer's folder")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
    string(REGEX MATCH "^[^/]+" target_folder "${included}")
    layer_index("${target_folder}" target)
    if(NOT included MATCHES "^[a-z_]+/[A-Za-z0-9_]+\\.h$" OR target LESS 0)
      list(APPEND faults "src/${source}: \"${included}\" is no layer's header")
    elseif(target GREATER own)
      list(APPEND faults "src/${source}: \"${included}\" points up, from ${folder} to ${target_folder}")
    endif()
  endforeach()
endforeach()

file(READ ${COMPILE_COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(compiled "")
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
  if(NOT relative MATCHES "^src/")
    continue()
  endif()
  if(relative IN_LIST compiled)
    list(APPEND faults "${relative}: compiled more than once")
  endif()
  list(APPEND compiled ${relative})
  string(JSON output ERROR_VARIABLE no_output GET "${commands}" ${i} output)
  if(no_output)
    string(JSON output GET "${commands}" ${i} command)
  endif()
  string(REGEX MATCH "CMakeFiles/([^/ ]+)\\.dir/" library "${output}")
  set(library "${CMAKE_MATCH_1}")
  string(REGEX MATCH "^src/([^/]+)/" folder "${relative}")
  set(folder "${CMAKE_MATCH_1}")
  set(library_layer "")
  if(library STREQUAL "torvelix_terminal")
    set(library_layer platform)
  elseif(library MATCHES "^torvelix_(.+)$" AND CMAKE_MATCH_1 IN_LIST LAYERS)
    set(library_layer "${CMAKE_MATCH_1}")
  endif()
  if(library_layer AND NOT library_layer STREQUAL folder)
    list(APPEND faults "${relative}: compiled into ${library}")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n" report)
  message(FATAL_ERROR "The layer order is broken:\n${report}")
endif()
list(LENGTH sources checked)
message(STATUS "Layer order kept by ${checked} files of ${LAYERS}")
