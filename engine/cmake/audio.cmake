# Sound: the Ogg Vorbis decoder reads through libvorbisfile.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET GLOBAL vorbisfile)
target_link_libraries(engine PRIVATE PkgConfig::VORBISFILE)
