#include "Database.h"

#include "NewFile.h"
#include "PeriodClosing.h"

#include "ledger/FileLock.h"
#include "ledger/FileUtil.h"
#include "ledger/Loading.h"
#include "ledger/ReferenceLists.h"
#include "ledger/RegistryUnit.h"
#include "ledger/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tarvel {

using namespace fileutil;

namespace {

// The journal read under its lock, so that no append of another instance is copied half.
FileCopy copyJournal(const QString& source, const QString& target, UserDialogs& dialogs) {
    FileCopy copy;
    const std::unique_ptr<FileLock> lock = lockWithRetry(source, dialogs, kJournalUnavailableText, &copy.error);
    if (lock)
        copy.done = copyFileSafely(source, target, &copy.error);
    return copy;
}

FileCopy copyList(const QString& source, const QString& target) {
    FileCopy copy;
    copy.done = copyFileSafely(source, target, &copy.error);
    return copy;
}

// `made` tells whether the file is there to be removed again, also when a later step failed.
bool createEmpty(const QString& path, bool* made, QString* error) {
    Fd fd(openFile(path, O_WRONLY | O_CREAT | O_EXCL));
    *made = fd.valid();
    if (!fd.valid() || !syncFile(fd.get()) || !fd.close()) {
        setError(error, systemError(QStringLiteral("Не удается создать"), path));
        return false;
    }
    return true;
}

bool makeDirectory(const QString& dir, QString* error) {
    if (makePath(dir))
        return true;
    setError(error, systemError(QStringLiteral("Не удается создать папку"), dir));
    return false;
}

} // namespace

QString directoryPart(const QString& path) {
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

CreateResult CreateDatabase(const QString& dataDir, const QString& journalFileName, QString* error) {
    const QStringList files{dataDir + journalFileName, dataDir + kAnalitPlanFileName, dataDir + kPlanCountFileName};
    for (const QString& path : files) {
        const QFileInfo info(path);
        if (entryExists(path)) {
            setError(error, QStringLiteral("В каталоге %1 уже есть база данных (файл %2).\r\n"
                                           "Новая база не создана: выберите пустой каталог.")
                                .arg(QDir::toNativeSeparators(dataDir), info.fileName()));
            return CreateResult::Exists;
        }
    }
    if (!makeDirectory(dataDir.isEmpty() ? QStringLiteral(".") : dataDir, error))
        return CreateResult::Failed;
    QStringList made;
    const auto undo = [&made] {
        const int saved = errno;
        for (const QString& path : made)
            removeFile(path);
        errno = saved;
    };
    for (const QString& path : files) {
        bool there = false;
        const bool created = createEmpty(path, &there, error);
        if (there)
            made << path;
        if (!created) {
            undo();
            return CreateResult::Failed;
        }
    }
    for (const QString& sub : {kArchiveDirName, kClosedDirName}) {
        if (!makeDirectory(dataDir + sub, error)) {
            undo();
            return CreateResult::Failed;
        }
    }
    if (!syncDirectoryOf(files.first())) {
        setError(error, systemError(QStringLiteral("Не удается записать на диск"), dataDir));
        undo();
        return CreateResult::Failed;
    }
    return CreateResult::Created;
}

QStringList OpenDatabase(Session& session, const QString& chosenFile) {
    QStringList problems;
    session.DataDir = directoryPart(chosenFile);
    session.JournalFileName = chosenFile.mid(session.DataDir.size());
    try {
        LoadPlanCount(session.PlanCountList, session.planCountPath());
    } catch (const Error& e) {
        problems << e.text();
    }
    try {
        LoadAnalitPlan(session.AnalitPlanList, session.analitPlanPath());
    } catch (const Error& e) {
        problems << e.text();
    }
    SortAnalitPlan(session.AnalitPlanList);

    if (session.Settings && !WriteParams(*session.Settings, session.params()))
        problems << QStringLiteral("Не удалось сохранить настройки!\r\n"
                                   "Каталог данных действует только до выхода из программы.");
    return problems;
}

DatabaseCopy SaveDatabaseAs(const Session& session, const QString& targetDir, UserDialogs& dialogs) {
    DatabaseCopy copy;
    copy.journal = copyJournal(session.journalPath(), targetDir + kJournalFileName, dialogs);
    copy.planCount = copyList(session.planCountPath(), targetDir + session.PlanCountFileName);
    copy.analitPlan = copyList(session.analitPlanPath(), targetDir + session.AnalitPlanFileName);
    return copy;
}

QString archiveJournalPath(const QString& dataDir, const QDate& today) {
    return dataDir + kArchiveDirName + formatDate(today) + QStringLiteral(".zelt");
}

DatabaseCopy ArchiveDatabase(const Session& session, UserDialogs& dialogs) {
    const QString archive = session.DataDir + kArchiveDirName;
    // A directory that cannot be made shows in each copy's reason.
    makePath(archive);
    DatabaseCopy copy;
    copy.journal = copyJournal(session.journalPath(), archiveJournalPath(session.DataDir, session.today()), dialogs);
    copy.planCount = copyList(session.planCountPath(), archive + session.PlanCountFileName);
    copy.analitPlan = copyList(session.analitPlanPath(), archive + session.AnalitPlanFileName);
    return copy;
}

} // namespace tarvel
