// tarvel-cli init --training: the training database read from the program's data and written into a
// new database.
#include "CliCommands.h"
#include "CliCommon.h"

#include "maintenance/Database.h"
#include "maintenance/TrainingDatabase.h"

#include <QCoreApplication>
#include <QDir>

namespace tarvel::cli {

int initTrainingDatabase(const QString& dataDir) {
    const QString source = TrainingDataDir(QCoreApplication::applicationDirPath());
    if (source.isEmpty())
        return refuse(QStringLiteral("Не найдены файлы учебной базы: ни data/training рядом с программой, ни "
                                     "share/tarvel/training"));
    try {
        // Read before the database is made, so that a damaged file leaves nothing behind.
        const TrainingData data = ReadTrainingData(source);
        QString error;
        if (CreateDatabase(dataDir, kJournalFileName, &error) != CreateResult::Created)
            return refuse(error);
        const QDate start = TrainingQuarterStart(QDate::currentDate());
        RetryingDialogs dialogs;
        int written = 0;
        try {
            written = WriteTrainingDatabase(data, dataDir, start, dialogs);
        } catch (const Error& e) {
            return refuse(
                e.text() +
                QStringLiteral("\nУдалите каталог %1 и повторите команду.").arg(QDir::toNativeSeparators(dataDir)));
        }
        out(QStringLiteral("Учебная база создана в каталоге %1: %2 проводок с %3 по %4\n")
                .arg(QDir::toNativeSeparators(dataDir))
                .arg(written)
                .arg(formatDate(start), formatDate(start.addMonths(3).addDays(-1))));
        return Ok;
    } catch (const Error& e) {
        return refuse(e.text());
    }
}

} // namespace tarvel::cli
