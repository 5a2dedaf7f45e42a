# Folders are layers: each is a static library that links only the layers below it, and its
# headers are reachable only through the library. A layer's include root holds nothing but a link
# to its own folder, so `#include "console/..."` compiles in a file of a layer that links the
# console and fails everywhere else: an upward include does not compile.
set(TERVALA_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# tervala_layer(NAME SOURCES... [DEPENDS layer...] [LINK target...])
# Makes the library tervala_NAME from SOURCES (paths relative to the source tree).
function(tervala_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS;LINK")
    set(root ${TERVALA_LAYER_ROOT}/${name})
    if(NOT EXISTS ${root}/${name})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${name} ${root}/${name} SYMBOLIC)
    endif()
    list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
    add_library(tervala_${name} STATIC ${arg_SOURCES})
    target_include_directories(tervala_${name} PUBLIC ${root})
    target_compile_options(tervala_${name} PRIVATE ${TERVALA_WARNINGS})
    list(TRANSFORM arg_DEPENDS PREPEND tervala_)
    target_link_libraries(tervala_${name} PUBLIC ${arg_DEPENDS} ${arg_LINK})
endfunction()

# The sources of a folder (not of its subfolders).
function(tervala_sources out folder)
    file(GLOB found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    set(${out} ${found} PARENT_SCOPE)
endfunction()
