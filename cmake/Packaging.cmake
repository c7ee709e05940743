# The Debian package: cpack -G DEB in the build directory.
set(CPACK_PACKAGE_NAME tarvel)
set(CPACK_PACKAGE_VENDOR Morvane)
set(CPACK_PACKAGE_CONTACT "Morvane <tarvel@morvane.ru>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Тарвел+: учет по двойной записи для обучения бухгалтерии")
set(CPACK_PACKAGE_DESCRIPTION "Журнал операций, план счетов и список контрагентов, пять отчетов за период, \
закрытие периода и общая папка данных для нескольких рабочих мест; учебная база торговой фирмы.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link are found by dpkg-shlibdeps; what Qt loads at run time (the platform
# plugins, the SQLite driver of the help collection, the translations) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6sql6-sqlite, qt6-translations-l10n, fonts-dejavu-core, adduser")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/dist/debian/postinst
                                       ${PROJECT_SOURCE_DIR}/dist/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
