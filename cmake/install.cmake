# What `cmake --install` lays out and what CPack packs (.deb and .tar.gz): the programs under
# names that fit a shared bin/, the desktop entry and icons, man pages, example tables made by
# the generator, README and LICENSE.
include(GNUInstallDirs)

# The calculator knows it is installed by its bin/ folder with ../share/tervala beside it
# (platform/folders.h); other folder names would make it look for tables in bin/.
if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
    message(WARNING "An installed tervala finds its tables in the folder it was started from only "
        "when it is installed in bin/ beside share/tervala.")
endif()


install(TARGETS tervala tervala-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The table tools keep their short names in the build tree, where the tests run them.
install(PROGRAMS $<TARGET_FILE:fftab_gen> DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME tervala-fftab-gen)
install(PROGRAMS $<TARGET_FILE:to_fftab> DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME tervala-to-fftab)
# Installed as files, not targets, they are stripped here when the install strips (--strip, and
# CPack's CPACK_STRIP_FILES).
foreach(program IN ITEMS tervala-fftab-gen tervala-to-fftab)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\"
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endforeach()
# The converter's former name, a link to it (and to its man page, below).
file(CREATE_LINK tervala-to-fftab ${CMAKE_BINARY_DIR}/tervala-nec-to-fftab SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/tervala-nec-to-fftab DESTINATION ${CMAKE_INSTALL_BINDIR})

# Example tables, written by the generator at build time.
include(${CMAKE_CURRENT_LIST_DIR}/examples.cmake)
install(FILES ${example_tables} DESTINATION ${CMAKE_INSTALL_DATADIR}/tervala/examples)
install(FILES ${example_sky_tables} DESTINATION ${CMAKE_INSTALL_DATADIR}/tervala/examples/sky)

# Desktop entry and icons: the scalable SVG, and PNG sizes where rsvg-convert can draw them.
set(packaging_dir ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${packaging_dir}/tervala.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/tervala.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(TERVALA_RSVG_CONVERT rsvg-convert)
if(TERVALA_RSVG_CONVERT)
    set(icons)
    foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
        set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/tervala.png)
        file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/icons/${size}x${size})
        add_custom_command(OUTPUT ${icon}
            COMMAND ${TERVALA_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon}
                    ${packaging_dir}/tervala.svg
            DEPENDS ${packaging_dir}/tervala.svg
            VERBATIM)
        list(APPEND icons ${icon})
        install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(tervala_icons ALL DEPENDS ${icons})
else()
    message(STATUS "rsvg-convert (librsvg2-bin) not found: only the scalable icon is installed")
endif()

# Man pages of the four programs, filled in and gzipped when installed: the folders they name
# are those of the prefix installed to (`cmake --install build --prefix DIR` names DIR).
foreach(page IN ITEMS tervala tervala-report tervala-fftab-gen tervala-to-fftab)
    install(CODE "
        set(PROJECT_VERSION ${PROJECT_VERSION})
        set(page_in ${packaging_dir}/${page}.1.in)
        set(page_out ${CMAKE_BINARY_DIR}/man/${page}.1)
        set(datadir ${CMAKE_INSTALL_DATADIR})
        set(docdir ${CMAKE_INSTALL_DOCDIR})
        set(mandir ${CMAKE_INSTALL_MANDIR})
        set(options_file ${CMAKE_BINARY_DIR}/man/${page}.options)
        include(${CMAKE_CURRENT_LIST_DIR}/install_man_page.cmake)")
endforeach()
file(CREATE_LINK tervala-to-fftab.1.gz ${CMAKE_BINARY_DIR}/tervala-nec-to-fftab.1.gz SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/tervala-nec-to-fftab.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# A packager sets the maintainer who answers for the package.
set(TERVALA_PACKAGE_MAINTAINER "The Tervala developers <tervala@example.org>"
    CACHE STRING "The .deb's Maintainer: a name and an e-mail address")

# The package's copyright file: LICENSE in Debian's machine-readable form, the programs' licence
# and, after the dashed line, that of the glyph tables.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license_text)
string(REGEX MATCH "^(.*)\n-+\n(.*)$" _ "${license_text}")
set(expat_text "${CMAKE_MATCH_1}")
set(glyph_text "${CMAKE_MATCH_2}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${expat_text}")
set(copyright_holder "${CMAKE_MATCH_1}")
# A licence's text as a field's indented lines, a blank line as " .".
function(copyright_field text out)
    string(STRIP "${text}" text)
    string(REGEX REPLACE "\n\n+" "\n.\n" text "${text}")
    string(REGEX REPLACE "\n" "\n " text "${text}")
    set(${out} " ${text}" PARENT_SCOPE)
endfunction()
# The MIT text without its title and copyright line.
string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" expat_text "${expat_text}")
copyright_field("${expat_text}" expat_field)
copyright_field("${glyph_text}" glyph_field)
file(WRITE ${CMAKE_BINARY_DIR}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: Tervala\n"
    "\n"
    "Files: *\n"
    "Copyright: ${copyright_holder}\n"
    "License: Expat\n"
    "${expat_field}\n"
    "\n"
    "Files: console/glyph_tables.cpp\n"
    "Copyright: 2015-2016 VileR\n"
    "License: CC-BY-SA-4.0\n"
    "${glyph_field}\n")
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package's changelog, in Debian's form: one entry for the version. Its date is the build's
# (SOURCE_DATE_EPOCH when set, for builds that must be alike).
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/changelog
    "tervala (${PROJECT_VERSION}) unstable; urgency=medium\n"
    "\n"
    "  * Tervala ${PROJECT_VERSION}.\n"
    "\n"
    " -- ${TERVALA_PACKAGE_MAINTAINER}  ${changelog_date}\n")
install(CODE "
    execute_process(COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/changelog
        OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")")
# What the README links to: its pictures, the report tool's reference and the JSON schema.
install(FILES ${CMAKE_SOURCE_DIR}/docs/results_screen.png ${CMAKE_SOURCE_DIR}/docs/tilt.svg
    ${CMAKE_SOURCE_DIR}/docs/REPORT_REFERENCE.md ${CMAKE_SOURCE_DIR}/docs/report.schema.json
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# Packages: `cpack` in the build folder writes tervala_VERSION_ARCH.deb and a .tar.gz.
set(CPACK_PACKAGE_NAME tervala)
set(CPACK_PACKAGE_VENDOR "The Tervala developers")
set(CPACK_PACKAGE_CONTACT "${TERVALA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TERVALA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "G/T calculator for antenna engineers")
# One string (a list would join its parts with semicolons), in lines that fit 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tervala reads the far-field table of a receiving antenna, integrates its\n"
    "pattern against a sky/earth noise sphere tilted from 0 to 90 degrees and\n"
    "shows the average gain, the loss, pattern and total temperatures and G/T\n"
    "for every tilt in an 80 x 25 colour text window.\n"
    "tervala-report prints the same results for many tables at once as text,\n"
    "CSV or JSON, with an SVG plot and an HTML page, and adds a sky that varies\n"
    "with elevation, the receiving system's noise, nec2c frequency sweeps and\n"
    "coarser pattern grids.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TERVALA_HDF5_PACKAGE)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ${TERVALA_HDF5_PACKAGE}) # loaded for nf2ff files only
endif()
include(CPack)
