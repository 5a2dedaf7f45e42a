# Installs one man page (run by `cmake --install`): page_in filled in with the version and the
# folders under the prefix installed to, gzipped without a time stamp so that packages built
# twice are alike.
foreach(dir IN ITEMS datadir docdir mandir)
    if(IS_ABSOLUTE "${${dir}}")
        set(full_${dir} "${${dir}}")
    else()
        set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
    endif()
endforeach()
set(TERVALA_DATADIR "${full_datadir}")
set(TERVALA_DOCDIR "${full_docdir}")
# A page whose options come from the option table gets them written at build time.
if(EXISTS "${options_file}")
    file(READ "${options_file}" TERVALA_REPORT_OPTIONS)
endif()
configure_file("${page_in}" "${page_out}" @ONLY)
execute_process(COMMAND gzip -9 -n -c "${page_out}" OUTPUT_FILE "${page_out}.gz"
    RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
    message(FATAL_ERROR "gzip ${page_out}: ${gzip_result}")
endif()
file(INSTALL "${page_out}.gz" DESTINATION "${full_mandir}/man1")
