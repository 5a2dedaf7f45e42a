# The version header the programs' --version reads, generated from project(VERSION).
configure_file(${CMAKE_CURRENT_LIST_DIR}/tervala_version.h.in
    ${CMAKE_BINARY_DIR}/generated/tervala_version.h @ONLY)
foreach(program IN ITEMS tervala tervala-report fftab_gen nec_to_fftab)
    target_include_directories(${program} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endforeach()
