# Libraries of the graphics path: cairo and FreeType (through fontconfig) for coverage and text,
# libpng and libjpeg for image files and PNG output.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
target_link_libraries(trvplatform PRIVATE PkgConfig::CAIRO PkgConfig::FREETYPE
  PkgConfig::FONTCONFIG PkgConfig::LIBPNG PkgConfig::LIBJPEG)
# HTTP downloads (plat/http.h) on libcurl.
pkg_check_modules(LIBCURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(trvplatform PRIVATE PkgConfig::LIBCURL)
