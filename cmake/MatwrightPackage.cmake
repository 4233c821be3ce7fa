# The Debian package, made by CPack from the install rules:
# matwright_VERSION_amd64.deb. scripts/package.sh makes it from a Release
# build without tests or benchmarks.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME matwright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Matwright developers")
set(CPACK_PACKAGE_CONTACT "The Matwright developers <maintainers@matwright.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compile textures and materials for Source engine games")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs link, worked out by dpkg-shlibdeps; the window's
# fonts, which no binary names: Tahoma (registered from fonts-wine's own
# folder), Liberation Sans for the About dialog, DejaVu Sans Mono for the
# compiler's output.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-liberation2, fonts-dejavu-core")
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Matwright is a small desktop tool for people who make textures and
materials for games on the Source engine. From one window you pick a
source image in a materialsrc folder, a shader, material parameters and
compile options, and press Compile. Matwright then compiles the texture
(.vtf) and writes its material (.vmt), compiles the texture alone, or
writes a blended two-texture material itself.

The package includes vtex, a texture compiler that keeps the command line
of the Source SDK's, so that Matwright works without the SDK; it also
compiles whole materialsrc trees from a shell.")

include(CPack)
