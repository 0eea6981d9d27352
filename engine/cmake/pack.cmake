# The pack archives: authenticated encryption from libsodium and per-entry zstd compression.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VANT_PACK_SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(VANT_PACK_ZSTD REQUIRED IMPORTED_TARGET libzstd)
target_link_libraries(engine PRIVATE PkgConfig::VANT_PACK_SODIUM PkgConfig::VANT_PACK_ZSTD)
