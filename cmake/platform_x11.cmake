# The Linux desktop edge: the window through freeglut on X11, GL and the sound device through
# OpenAL Soft.
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(X11 REQUIRED)
pkg_check_modules(FREEGLUT REQUIRED IMPORTED_TARGET glut)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
file(GLOB desktop_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/x11/*.cpp
    ${CMAKE_SOURCE_DIR}/platform/openal/*.cpp)
add_library(tervala_platform_desktop OBJECT ${desktop_sources}
    ${CMAKE_SOURCE_DIR}/platform/gl/frame_renderer_gl.cpp)
target_compile_options(tervala_platform_desktop PRIVATE ${TERVALA_WARNINGS})
target_link_libraries(tervala_platform_desktop PUBLIC tervala_platform PkgConfig::FREEGLUT
    OpenGL::GL OpenGL::GLX ${OPENGL_glu_LIBRARY} X11::X11 PkgConfig::OPENAL)
