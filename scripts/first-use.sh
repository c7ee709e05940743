#!/usr/bin/env bash
# The first start in the current directory: when there is no Data/ here and no settings yet, makes the
# training database in Data/, sets it as the data folder (the program's own default is a folder of the
# user's, not this one) and sets the working period from the quarter's start and the reporting period
# from the quarter's last month, both to the end of the current month: today lies in both, so the first
# start greets with no period warning and a posting dated today is taken. Changes nothing on any later start.
# Usage: scripts/first-use.sh BUILD_DIR
set -euo pipefail
build=$1
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Morvane/Tarvel.ini"
if [ -e Data ] || [ -e "$settings" ]; then
    exit 0
fi

"$build/tarvel-cli" init Data --training >/dev/null
# The quarter init placed: the last full calendar quarter before today.
month=$(date +%Y-%m-01)
quarter=$(date -d "$month -$((($(date +%-m) - 1) % 3)) months" +%Y-%m-01)
start=$(date -d "$quarter -3 months" +%d.%m.%y)
last=$(date -d "$quarter -1 month" +%d.%m.%y)
end=$(date -d "$month +1 month -1 day" +%d.%m.%y)
# The settings command's notices (such as a missing initial password) are said once, in the line below;
# only a refusal is passed on.
if ! notice=$("$build/tarvel-cli" settings --data "$PWD/Data/" --work "$start" "$end" --report "$last" "$end" \
    2>&1 >/dev/null); then
    echo "$notice" >&2
    exit 1
fi
password="$build/tarvel-admin-password"
if [ -s "$password" ]; then
    where="начальный пароль администратора — в файле $password"
else
    where="начального пароля администратора нет (нет файла $password)"
fi
echo "Первый запуск: в Data/ создана учебная база, рабочий период $start–$end, отчетный $last–$end;" \
    "войдите под именем «Бухгалтер», чтобы изменять ее проводки; $where"
