# The windowed backend: SDL2 for the window, events, sound and input, OpenGL 3.3 core for drawing.
# Built only when both are found; without them the engine runs headless alone.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VANT_SDL2 IMPORTED_TARGET sdl2)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL)
if(VANT_SDL2_FOUND AND OPENGL_FOUND)
  vant_glob_sources(VANT_SDL_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/sdl)
  target_sources(engine PRIVATE ${VANT_SDL_SOURCES})
  target_link_libraries(engine PUBLIC PkgConfig::VANT_SDL2 OpenGL::GL)
  # Public: the tests and benchmarks of the window backend build only with it.
  target_compile_definitions(engine PUBLIC VANT_HAVE_SDL=1)
  set(VANT_HAVE_SDL ON CACHE INTERNAL "The SDL backend is built")
else()
  message(STATUS "SDL2 or OpenGL missing: the engine is built headless only")
  set(VANT_HAVE_SDL OFF CACHE INTERNAL "The SDL backend is built")
endif()
