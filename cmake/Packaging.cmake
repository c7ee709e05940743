# The Debian package: cpack -G DEB in the build directory.
set(CPACK_PACKAGE_NAME tarvel)
set(CPACK_PACKAGE_VENDOR Morvane)
set(CPACK_PACKAGE_CONTACT "Morvane <tarvel@morvane.ru>")
# In English, as Debian keeps the descriptions of its packages (the Russian one is in the AppStream data);
# lines of at most 80 columns, shown as written.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "double-entry bookkeeping for learning and keeping accounts")
set(CPACK_PACKAGE_DESCRIPTION "Tarvel+ (Тарвел+) is a small double-entry bookkeeping program in Russian.
Operators record postings in an operations journal; the program keeps a chart
of accounts and a counterparty list and builds five reports for a period: the
turnover-balance sheet, the account statement, the turnover by account, the
counterparty card and the correspondence report, each of them printable.
An administrator closes periods, archives and purges the database. Several
workstations may share one data folder.
.
The first start offers a training database of a trading firm for the last
full calendar quarter, its taxes at the rates in force on their dates.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://morvane.ru/tarvel/)
# The libraries the programs link are found by dpkg-shlibdeps; what Qt loads at run time (the platform
# plugins, the SQLite driver of the help collection, the translations) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6sql6-sqlite, qt6-translations-l10n, fonts-dejavu-core, adduser")
# "Калькулятор" starts the first desktop calculator it finds; one is recommended, not required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "galculator | gnome-calculator | kcalc | qalculate-gtk | mate-calc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/dist/debian/postinst
                                       ${PROJECT_SOURCE_DIR}/dist/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
