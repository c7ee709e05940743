/*
 * Carries out the menu commands on the whole database: it asks for a path or a confirmation, calls
 * the core routine, shows what came of it and tells the host what to refresh. The session is the
 * shared state. Opening, closing and purging change it or its files inside the core routines,
 * while creating and saving elsewhere return first, and the handlers here then switch the session
 * to the new folder. That switch is made only after success, so a refused or failed command leaves
 * the run in its old database.
 */
#include "DatabaseCommands.h"

#include "ClosedPeriodNumDocUnit.h"
#include "Database.h"
#include "PeriodClosing.h"
#include "Purge.h"

#include "ledger/Session.h"
#include "ledger/UserDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString kProposedName = QStringLiteral("База Тарвел+");
const QString kErrorCaption = QStringLiteral("Ошибка!");

// The text of a message and, on a line of its own, the system's reason when there is one.
QString withReason(const QString& text, const QString& reason) {
    return reason.isEmpty() ? text : text + QStringLiteral("\r\n") + reason;
}

QString runModally(QFileDialog& dialog) {
    // A cancelled dialog gives an empty path, which the commands take as a reason to stop
    // silently. value(0) is also empty when nothing is selected, where an index would not be
    // allowed.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

DatabaseCommands::DatabaseCommands(Session& session, UserDialogs& dialogs, DatabaseCommandsHost& host,
                                   TfmClosedPeriodNumDoc& numDoc, QWidget& parent, const QString& openDataFilter)
    : QObject(&parent), m_session(session), m_dialogs(dialogs), m_host(host), m_numDoc(numDoc), m_choose(runModally) {
    SaveDialog1 = new QFileDialog(&parent);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);

    OpenDialog1 = new QFileDialog(&parent);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    // The filters arrive as one string joined by ";;", but setNameFilters wants a list: "A
    // (*.a);;B (*.b)" becomes two entries.
    OpenDialog1->setNameFilters(openDataFilter.split(QStringLiteral(";;")));
}

QString DatabaseCommands::chooseSave() {
    // Set again at each showing, since the commands may have moved the session to another folder.
    // An empty DataDir stands for the current directory.
    SaveDialog1->setDirectory(
        QFileInfo(m_session.DataDir.isEmpty() ? QStringLiteral(".") : m_session.DataDir).absoluteFilePath());
    // Creating and saving elsewhere take just the folder from the chosen path, so this name serves
    // to make the dialog acceptable: "/data/new/x" leads to "/data/new/", and no file called x is
    // made.
    SaveDialog1->selectFile(kProposedName);
    return m_choose(*SaveDialog1);
}

QString DatabaseCommands::chooseOpen() {
    OpenDialog1->setDirectory(
        QFileInfo(m_session.DataDir.isEmpty() ? QStringLiteral(".") : m_session.DataDir).absoluteFilePath());
    return m_choose(*OpenDialog1);
}

void DatabaseCommands::mmCreateDataClick() {
    const QString path = chooseSave();
    if (path.isEmpty())
        return;
    const QString dir = tarvel::directoryPart(path);
    QString error;
    // The new journal takes the name the session already uses, so DataDir is what has to change
    // below.
    switch (tarvel::CreateDatabase(dir, m_session.JournalFileName, &error)) {
    case tarvel::CreateResult::Exists:
        m_dialogs.information(error);
        return;
    case tarvel::CreateResult::Failed:
        m_dialogs.error(error);
        return;
    case tarvel::CreateResult::Created:
        break;
    }
    // For this run only: the settings keep the directory the program started with.
    m_session.DataDir = dir;
    // The lists still hold the old database's entries while the new files are empty. They are
    // cleared before the signal and the host call, so that whoever refreshes finds the new state.
    m_session.PlanCountList.clear();
    m_session.AnalitPlanList.clear();
    emit referenceListsChanged();
    m_host.journalChanged(false);
    m_dialogs.information(QStringLiteral("Создана новая база ") + dir +
                          QStringLiteral("\r\nПрограмма работает с ней до выхода."));
}

void DatabaseCommands::mmOpenDataClick() {
    const QString path = chooseOpen();
    if (path.isEmpty())
        return;
    // Problems do not stop the command: OpenDatabase has switched the session by the time it
    // returns them, so the windows must be refreshed in either case.
    for (const QString& problem : tarvel::OpenDatabase(m_session, path))
        m_dialogs.error(problem);
    emit referenceListsChanged();
    m_host.journalChanged(false);
}

void DatabaseCommands::mmSaveDataAsClick() {
    const QString path = chooseSave();
    if (path.isEmpty())
        return;
    const QString target = tarvel::directoryPart(path);
    // The session still points at the old folder here, and the copy reads its files from there.
    const tarvel::DatabaseCopy copy = tarvel::SaveDatabaseAs(m_session, target, m_dialogs);
    if (copy.declined)
        return;
    const auto report = [this](const tarvel::FileCopy& c, const QString& name) {
        if (!c.done)
            m_dialogs.error(withReason(QStringLiteral("Не удалось сохранить ") + name, c.error));
    };
    report(copy.journal, m_session.JournalFileName);
    report(copy.planCount, m_session.PlanCountFileName);
    report(copy.analitPlan, m_session.AnalitPlanFileName);
    // Only a whole copy becomes the database of the run; after a failed one the old database stays.
    if (!copy.complete()) {
        m_dialogs.information(QStringLiteral("Программа осталась в базе ") + m_session.DataDir);
        return;
    }
    m_dialogs.information(QStringLiteral("Все данные сохранены!"));
    // The journal was copied under kJournalFileName whatever it was called before, so the name
    // changes together with the folder. Its records are the same, so the host hears of a new
    // folder and not of a changed journal.
    m_session.DataDir = target;
    m_session.JournalFileName = tarvel::kJournalFileName;
    m_host.dataFolderChanged();
}

void DatabaseCommands::mmArchiveClick() {
    if (!m_dialogs.question(QStringLiteral("Создать архивную копию базы данных?")))
        return;
    const tarvel::DatabaseCopy copy = tarvel::ArchiveDatabase(m_session, m_dialogs);
    const auto report = [this](const tarvel::FileCopy& c, const QString& text) {
        if (!c.done)
            m_dialogs.error(kErrorCaption, withReason(text, c.error));
    };
    // Each file that failed gets its own message, and the summary follows. A failed list therefore
    // does not hide that the journal was archived.
    report(copy.journal, QStringLiteral("Невозможно создать архивную копию базы данных!"));
    report(copy.planCount, QStringLiteral("Невозможно создать архивную копию плана счетов!"));
    report(copy.analitPlan, QStringLiteral("Невозможно создать архивную копию аналитических кодов!"));
    if (copy.complete())
        m_dialogs.information(QStringLiteral("Архивная копия базы данных создана."));
    else
        m_dialogs.error(kErrorCaption, QStringLiteral("База данных создана не полностью!"));
}

void DatabaseCommands::mmClosePeriodClick() {
    // The period window refuses a working period that ends before the reporting period: both ends move.
    m_dialogs.information(QStringLiteral("Настройте конечную дату закрываемого периода!\r\n"
                                         "Вместе с концом рабочего периода перенесите и конец отчетного: "
                                         "он не может быть позже конца рабочего."));
    // This call returns nothing, so leaving the period window does not end the command. The user
    // can still stop at the number dialog or at the question, which names the WorkEnd in force
    // after that window.
    m_host.choosePeriodEnd();

    if (m_numDoc.exec() != QDialog::Accepted)
        return;
    if (!m_dialogs.question(QStringLiteral("Закрыть отчетный период по ") + tarvel::formatDate(m_session.WorkEnd) +
                            QStringLiteral(" включительно?")))
        return;
    closePeriod();
}

void DatabaseCommands::closePeriod() {
    // The status decides whether the closing took place; the error text alone does not. NoJournal
    // and Cancelled end here without a further message.
    const tarvel::ClosingOutcome outcome = tarvel::ClosePeriod(m_session, m_numDoc.ClosingDocNumber(), m_dialogs);
    switch (outcome.status) {
    case tarvel::ClosingOutcome::NoJournal:
    case tarvel::ClosingOutcome::Cancelled:
        return;
    case tarvel::ClosingOutcome::Failed:
        // The added line promises an unchanged journal, so ClosePeriod may return Failed only
        // where that holds.
        m_dialogs.error(outcome.error + QStringLiteral("\r\nПериод не закрыт, журнал не изменен."));
        return;
    case tarvel::ClosingOutcome::Closed:
        break;
    }
    m_host.journalChanged(false);
    // After Closed an error text is a warning about something besides the closing, which stands.
    // It is shown in addition to the success message, not instead of it.
    if (!outcome.error.isEmpty())
        m_dialogs.error(outcome.error);
    m_dialogs.information(QStringLiteral("OK!"), tarvel::closedPeriodText(m_session.WorkStart, m_session.WorkEnd) +
                                                     QStringLiteral("\r\nСмените даты отчетного периода!"));
}

void DatabaseCommands::mmDeletedItemsClick() {
    m_host.showDeletedRecords();
}

void DatabaseCommands::mmClearDataClick() {
    if (!m_dialogs.question(QStringLiteral("Очистить базу от удаленных и измененных проводок?")))
        return;
    const tarvel::PurgeOutcome outcome = tarvel::PurgeJournal(m_session.journalPath(), m_dialogs);
    switch (outcome.status) {
    case tarvel::PurgeOutcome::NoJournal:
    case tarvel::PurgeOutcome::Cancelled:
        return;
    case tarvel::PurgeOutcome::Failed:
        // As with closing a period, Failed must mean that the journal was left as it was, because
        // the user is told so.
        m_dialogs.error(outcome.error + QStringLiteral("\r\nЖурнал не изменен."));
        return;
    case tarvel::PurgeOutcome::Purged:
        break;
    }
    // The table shows the same live records as before; it stays on the same posting.
    m_host.journalChanged(true);
    if (!outcome.error.isEmpty())
        m_dialogs.error(outcome.error);
    m_dialogs.information(QStringLiteral("База данных очищена!"));
}
