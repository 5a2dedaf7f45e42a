# The sky by direction (sky/): site, time and pointing through ERFA, the radio sky map and the
# pattern integrated over it. It needs Debian's liberfa, cfitsio and chealpix, found with
# pkg-config; the Windows and web builds have none of them and go without the layer.
set(TERVALA_HAVE_SKY OFF)
if(WIN32 OR EMSCRIPTEN)
    message(STATUS "no sky by direction in this build (no ERFA, cfitsio or chealpix for it)")
    return()
endif()
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(TERVALA_SKY_LIBS IMPORTED_TARGET erfa cfitsio chealpix)
endif()
if(NOT TERVALA_SKY_LIBS_FOUND)
    message(STATUS "ERFA, cfitsio or chealpix not found: no sky by direction")
    return()
endif()
set(TERVALA_HAVE_SKY ON)

# The 408 MHz survey table built into the program, when the file is there. It is data fetched
# from a public repository and lives beside the project, not in it.
set(TERVALA_HASLAM_TABLE ${CMAKE_SOURCE_DIR}/../shared/data/haslam408/tsky.ascii CACHE FILEPATH
    "The 408 MHz all-sky table (16 fields of 5 characters) built into the program")
set(haslam_source ${CMAKE_BINARY_DIR}/generated/sky/builtin_haslam.cpp)
if(EXISTS ${TERVALA_HASLAM_TABLE})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TERVALA_HASLAM_TABLE})
    file(READ ${TERVALA_HASLAM_TABLE} haslam_hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," haslam_bytes "${haslam_hex}")
    set(TERVALA_HAVE_HASLAM_TABLE ON)
    message(STATUS "built-in sky map: ${TERVALA_HASLAM_TABLE}")
else()
    set(haslam_bytes "")
    set(TERVALA_HAVE_HASLAM_TABLE OFF)
    message(STATUS "no built-in sky map (${TERVALA_HASLAM_TABLE} not found): --site needs --sky-map")
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/builtin_haslam.cpp.in ${haslam_source} @ONLY)

tervala_sources(sky_sources sky)
tervala_layer(sky SOURCES ${sky_sources} DEPENDS analysis text core LINK PkgConfig::TERVALA_SKY_LIBS)
target_sources(tervala_sky PRIVATE ${haslam_source})
