# The engine's own plug-in "Common.ssp": the shader decoder that shaderpack loads beside itself.
add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/plugins/common ${CMAKE_CURRENT_BINARY_DIR}/plugins/common)
