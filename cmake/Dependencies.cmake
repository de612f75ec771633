find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(Freetype REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(X11 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
include(GoogleTest)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)

# Debian ships Guichan 0.8.2 without a pkg-config file. Its static archive holds stripped objects
# (no symbols to link against), so the shared library is linked.
find_path(GUICHAN_INCLUDE_DIR guichan.hpp REQUIRED)
find_library(GUICHAN_SHARED_LIBRARY NAMES libguichan.so guichan REQUIRED)
add_library(Guichan::guichan SHARED IMPORTED GLOBAL)
set_target_properties(Guichan::guichan PROPERTIES
  IMPORTED_LOCATION ${GUICHAN_SHARED_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${GUICHAN_INCLUDE_DIR})
