# The code is built in layers, lowest first: math, core, the rest of the engine, the game, the
# app. Each layer is an object library that links only the layers below it, and sees only their
# headers: every layer gets an include root of its own in the build folder, made of links to its
# source folders, so an include of a higher layer's header does not compile.

set(GAME_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# game_layer(NAME FOLDERS folder... [BELOW layer...] [EXCLUDE file...])
# FOLDERS are paths below src/; their sources (recursively) make the layer.
function(game_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "FOLDERS;BELOW;EXCLUDE")
  set(root ${GAME_LAYER_ROOTS}/${name})
  set(sources "")
  foreach(folder ${LAYER_FOLDERS})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(excluded ${LAYER_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${excluded})
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC game_options ${LAYER_BELOW})
endfunction()
