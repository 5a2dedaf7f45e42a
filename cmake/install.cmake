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
# The converter's former name, a link to it.
file(CREATE_LINK tervala-to-fftab ${CMAKE_BINARY_DIR}/tervala-nec-to-fftab SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/tervala-nec-to-fftab DESTINATION ${CMAKE_INSTALL_BINDIR})

# Example tables, written by the generator at build time.
include(${CMAKE_CURRENT_LIST_DIR}/examples.cmake)
install(FILES ${example_tables} DESTINATION ${CMAKE_INSTALL_DATADIR}/tervala/examples)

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

# Man pages, with the version and the installed folders filled in.
foreach(page IN ITEMS tervala.1 tervala-report.1)
    configure_file(${packaging_dir}/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/results_screen.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# Packages: `cpack` in the build folder writes tervala_VERSION_ARCH.deb and a .tar.gz.
set(CPACK_PACKAGE_NAME tervala)
set(CPACK_PACKAGE_VENDOR "The Tervala developers")
set(CPACK_PACKAGE_CONTACT "The Tervala developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "G/T calculator for antenna engineers")
set(CPACK_PACKAGE_DESCRIPTION
    "Tervala reads the far-field table of a receiving antenna, integrates its pattern against a "
    "sky/earth noise sphere tilted from 0 to 90 degrees and shows the average gain, the loss, "
    "pattern and total temperatures and G/T for every tilt in an 80 x 25 colour text window. "
    "tervala-report prints the same results for many tables at once as text, CSV or JSON, "
    "with an SVG plot and an HTML page, and adds a sky that varies with elevation, the "
    "receiving system's noise, nec2c frequency sweeps and coarser pattern grids.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
