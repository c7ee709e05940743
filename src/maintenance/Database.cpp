/*
 * Creates, opens, saves elsewhere and archives a database, which is a journal and two list files
 * in one folder. The paths come from the Session; opening also switches the session to another
 * folder, while the two copying functions take it as const and leave that to their caller. Results
 * come back as a status, a list of texts or a FileCopy for each file, and the one question asked
 * directly here is whether to replace an existing database. The journal is copied under a lock,
 * and a failure to copy it does not keep the lists from being copied.
 */
#include "Database.h"

#include "JournalRewrite.h"
#include "NewFile.h"
#include "PeriodClosing.h"

#include "ledger/FileLock.h"
#include "ledger/FileUtil.h"
#include "ledger/Loading.h"
#include "ledger/ReferenceLists.h"
#include "ledger/RegistryUnit.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvel {

using namespace fileutil;

namespace {

FileCopy copyList(const QString& source, const QString& target) {
    FileCopy copy;
    copy.done = copyFileSafely(source, target, &copy.error);
    return copy;
}

// `made` tells whether the file is there to be removed again, also when a later step failed.
bool createEmpty(const QString& path, bool* made, QString* error) {
    // O_EXCL makes the open fail when the name has appeared since the caller looked. Such a file
    // is neither emptied nor reported in `made`, so the caller's clean-up leaves it alone.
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
    // The separator is kept so that a file name can be appended directly: "/a/b/J.zelt" has its
    // last one at index 4, and left(5) gives "/a/b/". Without a separator the index is -1 and the
    // result is empty, which stands for the current directory.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

CreateResult CreateDatabase(const QString& dataDir, const QString& journalFileName, QString* error) {
    const QStringList files{dataDir + journalFileName, dataDir + kAnalitPlanFileName, dataDir + kPlanCountFileName};
    // The three names are looked up before anything is made, so a refusal leaves the folder
    // untouched.
    for (const QString& path : files) {
        const QFileInfo info(path);
        if (entryExists(path)) {
            setError(error, QStringLiteral("В каталоге %1 уже есть база данных (файл %2).\r\n"
                                           "Новая база не создана: выберите пустой каталог.")
                                .arg(QDir::toNativeSeparators(dataDir), info.fileName()));
            return CreateResult::Exists;
        }
    }
    // An empty dataDir makes the file paths above relative; the folder to make sure of is then the
    // current one.
    if (!makeDirectory(dataDir.isEmpty() ? QStringLiteral(".") : dataDir, error))
        return CreateResult::Failed;
    QStringList made;
    const auto undo = [&made] {
        // Removing files may change errno; the caller gets back the value left by the step that
        // failed.
        const int saved = errno;
        for (const QString& path : made)
            removeFile(path);
        errno = saved;
    };
    for (const QString& path : files) {
        bool there = false;
        const bool created = createEmpty(path, &there, error);
        // Noted before the result is looked at: a file that was made but could not be synced or
        // closed must be removed too.
        if (there)
            made << path;
        if (!created) {
            undo();
            return CreateResult::Failed;
        }
    }
    // undo removes the files listed in `made`; folders made up to then stay.
    for (const QString& sub : {kArchiveDirName, kClosedDirName}) {
        if (!makeDirectory(dataDir + sub, error)) {
            undo();
            return CreateResult::Failed;
        }
    }
    // Syncing a file does not secure its name in the folder. The three files share one folder, so
    // syncing that of the first covers them.
    if (!syncDirectoryOf(files.first())) {
        setError(error, systemError(QStringLiteral("Не удается записать на диск"), dataDir));
        undo();
        return CreateResult::Failed;
    }
    return CreateResult::Created;
}

QStringList OpenDatabase(Session& session, const QString& chosenFile) {
    QStringList problems;
    // The session is switched before anything is read, because the list paths and params() below
    // are taken from it. For "/a/b/J.zelt" DataDir becomes "/a/b/", five characters, and mid(5)
    // leaves "J.zelt" as the name.
    session.DataDir = directoryPart(chosenFile);
    session.JournalFileName = chosenFile.mid(session.DataDir.size());
    // Each list has its own try, so a chart that cannot be read does not keep the counterparties
    // from loading. The session stays switched even when problems are returned.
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

QString replaceDatabaseText(const QString& targetDir) {
    return QStringLiteral("В каталоге %1 уже есть база данных. Заменить ее?").arg(QDir::toNativeSeparators(targetDir));
}

DatabaseCopy SaveDatabaseAs(const Session& session, const QString& targetDir, UserDialogs& dialogs) {
    DatabaseCopy copy;
    const QString source = session.journalPath();
    const QString target = targetDir + kJournalFileName;
    // Saved into its own folder, the journal is copied over itself under its one lock.
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    // canonicalFilePath resolves links and is empty for a file that does not exist. Without the
    // first test two missing journals would compare equal and pass for the same file.
    const bool itself = !canonicalSource.isEmpty() && canonicalSource == QFileInfo(target).canonicalFilePath();
    if (!itself) {
        bool holds = false;
        // One question covers the three names: a folder that holds just one of them already counts
        // as a database.
        for (const QString& name : {kJournalFileName, session.PlanCountFileName, session.AnalitPlanFileName})
            holds = holds || entryExists(targetDir + name);
        if (holds && !dialogs.question(replaceDatabaseText(targetDir))) {
            copy.declined = true;
            return copy;
        }
    }

    const std::unique_ptr<FileLock> lock = lockWithRetry(source, dialogs, kJournalUnavailableText, &copy.journal.error);
    std::unique_ptr<FileLock> targetLock;
    if (lock && !itself) {
        targetLock = lockWithRetry(target, dialogs, kJournalUnavailableText, &copy.journal.error, nullptr,
                                   FileLock::Journal::Write);
        struct stat st {};
        // Putting a new file under this name would leave the other name on the old content, and
        // the two would part. The count is read from the locked descriptor, not from the path.
        // Dropping targetLock makes the condition below skip the journal copy.
        if (targetLock && targetLock->locked() && ::fstat(targetLock->journalFd(), &st) == 0 && st.st_nlink > 1) {
            copy.journal.error = hardLinkedText(target, qint64(st.st_nlink));
            targetLock.reset();
        }
    }
    if (lock && (itself || targetLock))
        copy.journal.done = copyFileSafely(source, target, &copy.journal.error);
    // The lists are copied even when the journal was not. Locks that were obtained last until the
    // function returns, so they are still held here.
    copy.planCount = copyList(session.planCountPath(), targetDir + session.PlanCountFileName);
    copy.analitPlan = copyList(session.analitPlanPath(), targetDir + session.AnalitPlanFileName);
    return copy;
}

QString archiveJournalPath(const QString& dataDir, const QDate& today) {
    // A second archive on the same day gets the same name. ArchiveDatabase builds this name
    // itself, relative to the folder it holds open, so the two must change together.
    return dataDir + kArchiveDirName + formatDate(today) + QStringLiteral(".zelt");
}

DatabaseCopy ArchiveDatabase(const Session& session, UserDialogs& dialogs) {
    DatabaseCopy copy;
    // Archive/ is never followed through a link, and nothing is made where there is no data folder.
    Folder archive;
    QString error;
    if (!archive.open(session.DataDir, kArchiveFolderName, Folder::CreateMissing, &error)) {
        // The one reason goes into all three results, because the caller reports each file by
        // itself.
        for (FileCopy* c : {&copy.journal, &copy.planCount, &copy.analitPlan})
            c->error = error;
        return copy;
    }
    const QString journal = session.journalPath();
    bool cancelled = false;
    const std::unique_ptr<FileLock> lock =
        lockWithRetry(journal, dialogs, kJournalUnavailableText, &copy.journal.error, &cancelled);
    if (lock)
        copy.journal.done =
            copyFileInto(journal, archive, formatDate(session.today()) + QStringLiteral(".zelt"), &copy.journal.error);
    else if (cancelled)
        copy.journal.error = QStringLiteral("Журнал %1 занят на другом рабочем месте.").arg(journal);
    copy.planCount.done =
        copyFileInto(session.planCountPath(), archive, session.PlanCountFileName, &copy.planCount.error);
    copy.analitPlan.done =
        copyFileInto(session.analitPlanPath(), archive, session.AnalitPlanFileName, &copy.analitPlan.error);
    return copy;
}

} // namespace tarvel
