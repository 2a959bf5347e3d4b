# The Debian package: `cpack -G DEB` in the build folder (scripts/package)
# makes tagmill_<version>_amd64.deb of everything the install rules name.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tagmill)
set(CPACK_PACKAGE_VENDOR Tagmill)
set(CPACK_PACKAGE_CONTACT "Tagmill developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "print certificates of conformity for Chinese herbal medicine pieces")
set(CPACK_PACKAGE_DESCRIPTION
  "Tagmill prints the certificates of conformity (合格证) that go on packed\n\
Chinese herbal medicine pieces (中药饮片): one sheet of sixteen labels, four\n\
across and four down, seven lines of text each. The interface is in\n\
Simplified Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The shared libraries the programs link come from dpkg-shlibdeps; what they
# load at run time is named here: Qt's Chinese translations, the faces that
# stand in for 宋体 and 楷体 on the sheet, the windows' Song face for Chinese
# and Latin alike (Noto Serif CJK, whose everyday characters the package
# brings in a file of its own), and DejaVu for the alignment page's notes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-translations-l10n, fonts-arphic-uming, fonts-arphic-ukai, fonts-noto-cjk, fonts-dejavu-core")

include(CPack)
