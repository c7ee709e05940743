// tarvel-cli settings: the six settings of this machine shown, and the periods and the data directory
// changed, through the same store the program reads.
#include "CliCommands.h"
#include "CliCommon.h"
#include "CommandLine.h"

#include "ledger/PeriodRules.h"
#include "ledger/RegistryUnit.h"
#include "ledger/TextCodec.h"

#include <QCoreApplication>

namespace tarvel::cli {

namespace {

// All six values go into one arg() call, which fills the places in a single pass, so a data
// directory that itself holds "%1" is printed as it is. Of the administrator's password only
// whether one is set gets out, never its text.
QString settingsText(const TParamIni& p) {
    return QStringLiteral("Начало рабочего периода: %1\n"
                          "Конец рабочего периода: %2\n"
                          "Каталог данных: %3\n"
                          "Пароль администратора: %4\n"
                          "Начало отчетного периода: %5\n"
                          "Конец отчетного периода: %6\n")
        .arg(formatDate(p.WorkStart), formatDate(p.WorkEnd), p.DataDir,
             p.AdminPassword.isEmpty() ? QStringLiteral("не задан") : QStringLiteral("задан"),
             formatDate(p.ReportStart), formatDate(p.ReportEnd));
}

} // namespace

int settingsCommand(const QStringList& args) {
    Options options;
    if (const auto code = readCommandLine(commandSpec(QStringLiteral("settings")), args, &options))
        return *code;

    IniSettingsStore store(IniSettingsStore::defaultFileName());
    const QString passwordFile = initialPasswordFileName(QCoreApplication::applicationDirPath());
    // The stored values are the starting point: each option below overwrites its own fields in a
    // copy, and whatever was not named is written back as it was read.
    const ReadParamsOutcome read =
        ReadParams(store, QDate::currentDate(), [&passwordFile] { return readInitialPassword(passwordFile); });
    // A notice does not stop the command. Its line breaks become blanks so that it stays on one
    // line.
    if (!read.notice.isEmpty())
        err(QString(read.notice).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    TParamIni params = read.params;

    if (options.has(QStringLiteral("data"))) {
        const QString dir = dataDirOption(options);
        if (dir.isEmpty())
            return refuse(QStringLiteral("Не указан каталог данных"));
        if (!cp1251::canEncode(dir))
            return refuse(
                QStringLiteral("Каталог данных содержит знаки, которых нет в кодировке Windows-1251: %1").arg(dir));
        params.DataDir = dir;
    }
    QString error;
    // A refusal here or further down returns before WriteParams, so a good --data next to a bad
    // --work changes nothing in the store.
    if (options.has(QStringLiteral("work")) &&
        !readPeriod(options, QStringLiteral("work"), &params.WorkStart, &params.WorkEnd, &error))
        return refuse(error);
    if (options.has(QStringLiteral("report")) &&
        !readPeriod(options, QStringLiteral("report"), &params.ReportStart, &params.ReportEnd, &error))
        return refuse(error);
    // The four dates are checked together as they would be stored: a new --work alone is still
    // held against the report period read from the store. The check runs for a plain showing too.
    const PeriodFault fault = CheckPeriods(dateOf(params.WorkStart), dateOf(params.WorkEnd), dateOf(params.ReportStart),
                                           dateOf(params.ReportEnd));
    if (fault != PeriodFault::None)
        return refuse(periodFaultText(fault).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));

    const bool change = options.has(QStringLiteral("data")) || options.has(QStringLiteral("work")) ||
                        options.has(QStringLiteral("report"));
    // Without any of the three options the command only shows the settings, and WriteParams is not
    // called.
    if (change && !WriteParams(store, params))
        return refuse(QStringLiteral("Не удалось сохранить настройки в %1").arg(IniSettingsStore::defaultFileName()));
    out(settingsText(params));
    return Ok;
}

} // namespace tarvel::cli
