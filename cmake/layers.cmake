# Folders are layers: each is a static library that links only the layers below it, and its
# headers are reachable only through the library. A layer's include root holds nothing but a link
# to its own folder, so `#include "console/..."` compiles in a file of a layer that links the
# console and fails everywhere else: an upward include does not compile.
set(TERVALA_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# tervala_layer(NAME SOURCES... [FOLDER folder] [DEPENDS layer...] [LINK target...])
# Makes the library tervala_NAME from SOURCES (paths relative to the source tree). Its headers
# are those of FOLDER (NAME unless given: a layer inside a layer, such as report/input, names its
# folder), included as "FOLDER/header.h". The layer and the layers it depends on are recorded for
# the layer check (tools/check_layers.py).
function(tervala_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "SOURCES;DEPENDS;LINK")
    if(NOT arg_FOLDER)
        set(arg_FOLDER ${name})
    endif()
    set(root ${TERVALA_LAYER_ROOT}/${name})
    if(NOT EXISTS ${root}/${arg_FOLDER})
        get_filename_component(parent ${root}/${arg_FOLDER} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${arg_FOLDER} ${root}/${arg_FOLDER} SYMBOLIC)
    endif()
    list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
    add_library(tervala_${name} STATIC ${arg_SOURCES})
    target_include_directories(tervala_${name} PUBLIC ${root})
    target_compile_options(tervala_${name} PRIVATE ${TERVALA_WARNINGS})
    string(JOIN " " line ${name} ${arg_FOLDER} ${arg_DEPENDS})
    set_property(GLOBAL APPEND PROPERTY TERVALA_LAYERS "${line}")
    list(TRANSFORM arg_DEPENDS PREPEND tervala_)
    target_link_libraries(tervala_${name} PUBLIC ${arg_DEPENDS} ${arg_LINK})
endfunction()

# Writes the layers to FILE for the layer check, one line each: the name, the folder and the
# names of the layers it links.
function(tervala_write_layers file)
    get_property(layers GLOBAL PROPERTY TERVALA_LAYERS)
    list(JOIN layers "\n" text)
    file(GENERATE OUTPUT ${file} CONTENT "${text}\n")
endfunction()

# The sources of a folder (not of its subfolders).
function(tervala_sources out folder)
    file(GLOB found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    set(${out} ${found} PARENT_SCOPE)
endfunction()
