#!/usr/bin/env bash
# The installed layout: cmake --install into a temporary prefix; the installed tarvel-cli, started from
# another directory, finds the training database in share; the menu entry and AppStream data are valid;
# the man page and the usage name the same arguments.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/usr" >/dev/null
for f in bin/tarvel bin/tarvel-cli share/applications/ru.morvane.Tarvel.desktop \
         share/icons/hicolor/scalable/apps/ru.morvane.Tarvel.svg share/metainfo/ru.morvane.Tarvel.metainfo.xml \
         share/icons/hicolor/48x48/apps/ru.morvane.Tarvel.png share/icons/hicolor/64x64/apps/ru.morvane.Tarvel.png \
         share/icons/hicolor/128x128/apps/ru.morvane.Tarvel.png share/icons/hicolor/256x256/apps/ru.morvane.Tarvel.png \
         share/man/man1/tarvel.1.gz share/man/man1/tarvel-cli.1.gz share/doc/tarvel/copyright \
         share/doc/tarvel/changelog.gz share/tarvel/training/Postings.txt share/tarvel/training/YearEnd.txt \
         share/tarvel/training/Rates.txt share/tarvel/Help/tarvel.qhc share/tarvel/Help/tarvel.qch; do
    [ -s "$tmp/usr/$f" ] || { echo "not installed: $f"; exit 1; }
done
for f in man/man1/tarvel.1.gz man/man1/tarvel-cli.1.gz doc/tarvel/changelog.gz; do
    gzip -t "$tmp/usr/share/$f"
done
grep -q '^License: GPL-3.0-or-later$' "$tmp/usr/share/doc/tarvel/copyright"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$tmp/usr/share/metainfo/ru.morvane.Tarvel.metainfo.xml"
corr="ИСТОЧНИК КОРРЕСПОНДЕНТ"
zcat "$tmp/usr/share/man/man1/tarvel-cli.1.gz" | grep -q "corr.*$corr" || { echo "man tarvel-cli: not $corr"; exit 1; }
"$tmp/usr/bin/tarvel-cli" report --help | grep -q "corr РЕЖИМ $corr" || { echo "usage: not $corr"; exit 1; }
desktop-file-validate "$tmp/usr/share/applications/ru.morvane.Tarvel.desktop"
appstreamcli validate --no-net "$tmp/usr/share/metainfo/ru.morvane.Tarvel.metainfo.xml" >/dev/null

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
"$tmp/usr/bin/tarvel-cli" --help | grep -q "init КАТАЛОГ"
"$tmp/usr/bin/tarvel-cli" init Учебная --training | grep -q "^Учебная база создана в каталоге Учебная/"
[ "$(stat -c %s Учебная/Journal.zelt)" -gt 30000 ]
echo "installed layout checked"
