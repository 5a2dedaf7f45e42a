# The browser page (tools/build_web.sh): the report engine built to WebAssembly by Emscripten,
# embedded with the page's scripts in one self-contained tervala.html that needs no network.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_executable(tervala_engine ${CMAKE_SOURCE_DIR}/report/web/engine_entry.cpp)
target_compile_options(tervala_engine PRIVATE ${TERVALA_WARNINGS})
target_link_libraries(tervala_engine PRIVATE tervala_report)
set_target_properties(tervala_engine PROPERTIES SUFFIX .js)
# One factory, tervala_engine(), that the page calls on its own thread (to check values) and in
# its worker (to compute); the WebAssembly inside the script, and no file system of Emscripten's:
# files come from memory through the platform layer.
target_link_options(tervala_engine PRIVATE
    -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=tervala_engine -sENVIRONMENT=web,worker
    -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 -sEXPORTED_RUNTIME_METHODS=ccall)

set(page_parts page.html page.css page.js worker.js make_page.py)
list(TRANSFORM page_parts PREPEND ${CMAKE_SOURCE_DIR}/report/web/)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/tervala.html
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/report/web/make_page.py
        ${CMAKE_SOURCE_DIR}/report/web $<TARGET_FILE:tervala_engine> ${CMAKE_BINARY_DIR}/options.json
        ${CMAKE_BINARY_DIR}/tervala.html
    DEPENDS tervala_engine ${page_parts} ${CMAKE_BINARY_DIR}/options.json
    COMMENT "Writing the page tervala.html")
add_custom_target(tervala_page ALL DEPENDS ${CMAKE_BINARY_DIR}/tervala.html)
