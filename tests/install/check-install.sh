#!/usr/bin/env bash
# The installed layout: cmake --install into a temporary prefix; the installed tarvel-cli, started from
# another directory, finds the training database in share; the menu entry and AppStream data are valid.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/usr" >/dev/null
for f in bin/tarvel bin/tarvel-cli share/applications/ru.morvane.Tarvel.desktop \
         share/icons/hicolor/scalable/apps/ru.morvane.Tarvel.svg share/metainfo/ru.morvane.Tarvel.metainfo.xml \
         share/man/man1/tarvel-cli.1.gz share/tarvel/training/Postings.txt share/tarvel/Help/tarvel.qhc \
         share/tarvel/Help/tarvel.qch; do
    [ -s "$tmp/usr/$f" ] || { echo "not installed: $f"; exit 1; }
done
gzip -t "$tmp/usr/share/man/man1/tarvel-cli.1.gz"
desktop-file-validate "$tmp/usr/share/applications/ru.morvane.Tarvel.desktop"
appstreamcli validate --no-net "$tmp/usr/share/metainfo/ru.morvane.Tarvel.metainfo.xml" >/dev/null

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
"$tmp/usr/bin/tarvel-cli" --help | grep -q "init КАТАЛОГ"
"$tmp/usr/bin/tarvel-cli" init Учебная --training | grep -q "^Учебная база создана в каталоге Учебная/"
[ "$(stat -c %s Учебная/Journal.zelt)" -gt 30000 ]
echo "installed layout checked"
