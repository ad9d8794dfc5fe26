cmake_minimum_required(VERSION 3.25)
# The include check: every quoted include of a folder's sources must name the folder itself or a
# folder its row of cmake/layers.txt lists, and game code includes no third-party header (those
# are wrapped in engine/). One line per wrong include; fails when there is any.
#   cmake -DGAME_ROOT=<repo> -P cmake/CheckIncludes.cmake
if(NOT GAME_ROOT)
  get_filename_component(GAME_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
game_read_layers(${GAME_ROOT}/cmake/layers.txt)

set(failures 0)
foreach(folder ${GAME_LAYER_FOLDERS})
  set(allowed ${folder} ${GAME_LAYER_DEPS_${folder}})
  file(GLOB_RECURSE sources ${GAME_ROOT}/${folder}/*.h ${GAME_ROOT}/${folder}/*.hpp ${GAME_ROOT}/${folder}/*.cpp)
  foreach(source ${sources})
    file(RELATIVE_PATH rel ${GAME_ROOT} ${source})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/([^\"]*)\"")
        set(target ${CMAKE_MATCH_1})
        # Only folders of this tree are layered; a path relative to the file is its own folder.
        if(IS_DIRECTORY ${GAME_ROOT}/${target} AND NOT target IN_LIST allowed)
          string(REPLACE ";" " " shown "${allowed}")
          message("include check: ${rel} includes \"${target}/${CMAKE_MATCH_2}\"; ${folder}/ may include only: ${shown}")
          math(EXPR failures "${failures} + 1")
        endif()
      # A header with a path or an extension is a library's, except the operating system's own.
      elseif(NOT folder STREQUAL "engine" AND line MATCHES "#[ \t]*include[ \t]*<([^>]*[/.][^>]*)>"
             AND NOT CMAKE_MATCH_1 MATCHES "^(unistd|fcntl|signal|errno|dirent|sys/[a-z_]+)\\.h$")
        message("include check: ${rel} includes the third-party header <${CMAKE_MATCH_1}>; wrap it in engine/")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "include check: ${failures} wrong include(s); the layers are in cmake/layers.txt")
endif()
message(STATUS "include check: every include follows cmake/layers.txt")
