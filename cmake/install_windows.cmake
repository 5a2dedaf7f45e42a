# What the Windows ZIP holds, the archive a user downloads and unzips: the calculator, the batch
# tool and the converter at its top, the read-me and licence as text and example tables, written at
# build time by the generator (under the emulator when cross-compiling), all text in CR LF.
# `cmake --build build-windows --target package` writes it.
install(TARGETS tervala tervala-report to_fftab RUNTIME DESTINATION .)

include(${CMAKE_CURRENT_LIST_DIR}/examples.cmake)
install(FILES ${example_tables} DESTINATION examples)
install(FILES ${example_sky_tables} DESTINATION examples/sky)

# Text files with CR LF line ends, which every Windows editor shows as lines. The read-me takes
# the programs' --help from the programs themselves (under the emulator when cross-compiling).
string(REPLACE ";" "|" readme_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/README.txt
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_SOURCE_DIR}/packaging/windows/README.txt
        -DOUTPUT=${CMAKE_BINARY_DIR}/README.txt -DVERSION=${PROJECT_VERSION}
        -DCALCULATOR=$<TARGET_FILE:tervala> -DREPORT=$<TARGET_FILE:tervala-report>
        -DCONVERTER=$<TARGET_FILE:to_fftab>
        "-DEMULATOR=${readme_emulator}" -P ${CMAKE_SOURCE_DIR}/cmake/windows_readme.cmake
    DEPENDS tervala tervala-report to_fftab ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt
        ${CMAKE_SOURCE_DIR}/cmake/windows_readme.cmake
    COMMENT "Writing the read-me with the programs' --help"
    VERBATIM)
add_custom_target(tervala_readme ALL DEPENDS ${CMAKE_BINARY_DIR}/README.txt)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY
    NEWLINE_STYLE WIN32)
install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Tervala)
set(CPACK_PACKAGE_VENDOR "The Tervala developers")
set(CPACK_PACKAGE_FILE_NAME Tervala-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
