# Everything comes from the packages in scripts/packages.txt.
find_package(PkgConfig REQUIRED)
find_package(box2d REQUIRED)
find_package(GTest REQUIRED)

pkg_check_modules(fmt REQUIRED IMPORTED_TARGET fmt)
pkg_check_modules(glm REQUIRED IMPORTED_TARGET glm)
pkg_check_modules(sqlite REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(sodium REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(httplib REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(curl REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(pugixml REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(sdl REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer)
# The sound libraries behind SDL ask for feature macros that clash with the precompiled header.
list(FILTER sdl_CFLAGS_OTHER EXCLUDE REGEX "_XOPEN_SOURCE|_DEFAULT_SOURCE")
set_property(TARGET PkgConfig::sdl PROPERTY INTERFACE_COMPILE_OPTIONS ${sdl_CFLAGS_OTHER})
pkg_check_modules(gles REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(freetype REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(deflate REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(bullet REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(rsvg REQUIRED IMPORTED_TARGET librsvg-2.0)

set(ORVALEN_HEADER_VERSIONS "${fmt_VERSION} ${glm_VERSION} ${GTest_VERSION}")

# SDL2_mixer passes on the feature macros of its own dependencies, which would contradict the
# precompiled header.
set_property(TARGET PkgConfig::sdl PROPERTY INTERFACE_COMPILE_OPTIONS "")
