# The example tables, written by the generator at build time (under the emulator when
# cross-compiling): their paths are in example_tables for the install rules of the target.
set(example_zenith --pattern zenith --exponent 4 --efficiency 0.8)
set(example_horizon --pattern horizon --exponent 6 --efficiency 0.7)
set(example_isotropic --pattern isotropic)
set(examples_dir ${CMAKE_BINARY_DIR}/examples)
file(MAKE_DIRECTORY ${examples_dir})
set(example_tables)
foreach(example IN ITEMS zenith horizon isotropic)
    add_custom_command(OUTPUT ${examples_dir}/${example}.txt
        COMMAND fftab_gen -o ${examples_dir}/${example}.txt ${example_${example}}
        DEPENDS fftab_gen
        COMMENT "Writing the example table ${example}.txt"
        VERBATIM)
    list(APPEND example_tables ${examples_dir}/${example}.txt)
endforeach()
# Sky tables for tervala-report --sky-table, kept as data: each says where its numbers come from.
foreach(sky IN ITEMS sky_cold_microwave sky_vhf_galactic)
    add_custom_command(OUTPUT ${examples_dir}/${sky}.txt
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/examples/${sky}.txt
                ${examples_dir}/${sky}.txt
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/examples/${sky}.txt
        VERBATIM)
    list(APPEND example_tables ${examples_dir}/${sky}.txt)
endforeach()
add_custom_target(tervala_examples ALL DEPENDS ${example_tables})
