# The 3D side reads models (glTF 2.0 binaries) with tinygltf, which Debian ships as a shared library.
find_package(TinyGLTF REQUIRED)
target_link_libraries(engine PRIVATE TinyGLTF::TinyGLTF)
