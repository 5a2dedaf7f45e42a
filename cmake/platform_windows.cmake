# The Windows side of the build: the desktop edge on Win32, WGL and waveOut, and statically
# linked programs that need no DLL beyond those Windows ships, with their version resources and
# the calculator's icon.

# Windows 7 and later; Unicode interfaces throughout. (Definitions of a folder reach the
# targets made before them as well.)
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE NOMINMAX
    WIN32_LEAN_AND_MEAN)
# The C and C++ runtimes and winpthread inside each program, tools and tests included (wine
# finds no MinGW DLL either). The flags' last value in a folder is the one its targets use.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -static -static-libgcc -static-libstdc++")

target_link_libraries(tervala_platform PUBLIC winmm)

file(GLOB desktop_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/win32/desktop/*.cpp)
add_library(tervala_platform_desktop OBJECT ${desktop_sources}
    ${CMAKE_SOURCE_DIR}/platform/gl/frame_renderer_gl.cpp)
target_compile_options(tervala_platform_desktop PRIVATE ${TERVALA_WARNINGS})
target_link_libraries(tervala_platform_desktop PUBLIC tervala_platform opengl32 glu32 gdi32
    user32 winmm)

# Version resources, and the icon on the calculator.
set(icon ${CMAKE_BINARY_DIR}/generated/tervala.ico)
add_custom_command(OUTPUT ${icon}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/packaging/windows/make_icon.py ${icon}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/windows/make_icon.py
    COMMENT "Drawing the calculator's icon")
function(tervala_windows_resource target description icon_line)
    get_target_property(TERVALA_RC_NAME ${target} OUTPUT_NAME)
    if(NOT TERVALA_RC_NAME)
        set(TERVALA_RC_NAME ${target})
    endif()
    set(TERVALA_RC_DESCRIPTION ${description})
    set(TERVALA_RC_ICON "${icon_line}")
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/version.rc.in
        ${CMAKE_BINARY_DIR}/generated/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/${target}.rc)
endfunction()
tervala_windows_resource(tervala "Tervala G/T calculator" "1 ICON \"${icon}\"")
set_source_files_properties(${CMAKE_BINARY_DIR}/generated/tervala.rc PROPERTIES
    OBJECT_DEPENDS ${icon})
tervala_windows_resource(tervala-report "Tervala batch reports" "")

# The calculator is a window program (no console opens with it); the report tool is a console
# program. Both write LF line ends, as on Linux, and the calculator's messages reach the command
# prompt it was started from.
set_target_properties(tervala PROPERTIES WIN32_EXECUTABLE ON)
foreach(program tervala tervala-report)
    target_sources(${program} PRIVATE
        ${CMAKE_SOURCE_DIR}/platform/win32/programs/standard_streams.cpp)
endforeach()
