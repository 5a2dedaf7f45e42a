# Writes the Windows ZIP's read-me (run with cmake -P at build time): the template with the
# version and the programs' own --help texts, run from the programs just built, so that what the
# read-me says of options and exit codes is what the programs say. CR LF line ends, which every
# Windows editor shows as lines.
#   -DTEMPLATE=README.txt -DOUTPUT=... -DVERSION=... -DCALCULATOR=tervala.exe
#   -DREPORT=tervala-report.exe -DCONVERTER=tervala-to-fftab.exe
#   [-DEMULATOR=wine_run.sh|prefix] (| between its words)
string(REPLACE "|" ";" emulator "${EMULATOR}")
foreach(program CALCULATOR REPORT CONVERTER)
    execute_process(COMMAND ${emulator} ${${program}} --help
        OUTPUT_VARIABLE help RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR help STREQUAL "")
        message(FATAL_ERROR "${${program}} --help failed (${status})")
    endif()
    string(REPLACE "\r\n" "\n" help "${help}")
    # A program that names itself as called says its name, not the build's path to it.
    get_filename_component(name ${${program}} NAME_WE)
    string(REPLACE "${${program}}" "${name}" help "${help}")
    string(REGEX REPLACE "[A-Za-z]:\\\\[^ \n]*\\\\${name}(\\.exe)?" "${name}" help "${help}")
    string(REGEX REPLACE "\n+$" "" help "${help}")
    set(${program}_HELP "${help}")
endforeach()
set(PROJECT_VERSION ${VERSION})
file(READ ${TEMPLATE} text)
string(CONFIGURE "${text}" text @ONLY)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
