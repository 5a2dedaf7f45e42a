# The example tables, written by the generator at build time (under the emulator when
# cross-compiling), in examples/ of the build folder: far-field tables at its top, sky tables in
# examples/sky/, so that examples/*.txt names far-field tables only. Their paths are in
# example_tables and example_sky_tables for the install rules of the target.
set(example_zenith --pattern zenith --exponent 4 --efficiency 0.8)
set(example_horizon --pattern horizon --exponent 6 --efficiency 0.7)
set(example_isotropic --pattern isotropic)
# For Windows the tables end their lines in CR LF, as every Windows editor expects; the readers
# take either.
set(example_line_ends)
if(WIN32)
    set(example_line_ends --crlf)
endif()
set(examples_dir ${CMAKE_BINARY_DIR}/examples)
file(MAKE_DIRECTORY ${examples_dir} ${examples_dir}/sky)
set(example_tables)
foreach(example IN ITEMS zenith horizon isotropic)
    add_custom_command(OUTPUT ${examples_dir}/${example}.txt
        COMMAND fftab_gen -o ${examples_dir}/${example}.txt ${example_${example}}
                ${example_line_ends}
        DEPENDS fftab_gen
        COMMENT "Writing the example table ${example}.txt"
        VERBATIM)
    list(APPEND example_tables ${examples_dir}/${example}.txt)
endforeach()
# Sky tables for tervala-report --sky-table, kept as data: each says where its numbers come from.
set(example_sky_tables)
foreach(sky IN ITEMS sky_cold_microwave sky_vhf_galactic)
    add_custom_command(OUTPUT ${examples_dir}/sky/${sky}.txt
        COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/packaging/examples/sky/${sky}.txt
                -DOUTPUT=${examples_dir}/sky/${sky}.txt -DCR_LF=${WIN32}
                -P ${CMAKE_CURRENT_LIST_DIR}/copy_text.cmake
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/examples/sky/${sky}.txt
                ${CMAKE_CURRENT_LIST_DIR}/copy_text.cmake
        VERBATIM)
    list(APPEND example_sky_tables ${examples_dir}/sky/${sky}.txt)
endforeach()
add_custom_target(tervala_examples ALL DEPENDS ${example_tables} ${example_sky_tables})
