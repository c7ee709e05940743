// The start of the program and the return to the journal view: the commands of TfmMain that load.
#include "Main.h"

#include "JournalGridModel.h"
#include "LoggingUnit.h"
#include "MainMenu.h"
#include "ledger/JournalReload.h"
#include "ledger/PostingRules.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"
#include "ledger/Work.h"
#include "maintenance/Database.h"
#include "maintenance/TrainingDatabase.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

// Shows at most one notice in the life of the window, because FormCreate reads the settings twice
// and either read may bring one. An empty notice returns before the flag is set, so it does not
// use up the single showing.
void TfmMain::showReadNotice(const QString& notice) {
    if (notice.isEmpty() || m_noticeShown)
        return;
    m_noticeShown = true;
    m_dialogs.information(notice);
}

// The order of the steps matters. The settings come first, since the offer of a training base uses
// DataDir; the offer may then create the journal and replace the periods, so the journal is
// loaded, filled into the grid and laid out only after it.
void TfmMain::FormCreate() {
    m_session.AccountReportKind = tarvel::AccountReportKind::None;
    // Dates are always shown as "dd.mm.yy" (tarvel::formatDate); the title is the application's.

    const tarvel::ReadParamsOutcome first = m_logging->FormCreate(m_initialPassword);
    m_logging->showStep(QStringLiteral("Загрузка модуля..."));
    m_logging->showLoading();
    showReadNotice(first.notice);

    m_session.AdminMode = false;
    m_session.EditMode = tarvel::EditMode::NewPosting;
    m_session.PickTarget = tarvel::PickTarget::None;
    // The grid lets go of its rows before the list behind them is freed.
    m_model->clear();
    tarvel::FreeJournalList(m_session.JournalList);

    m_logging->showStep(QStringLiteral("Чтение данных настройки..."));
    const tarvel::ReadParamsOutcome read =
        tarvel::ReadParams(*m_session.Settings, m_session.today(), m_initialPassword, m_session.FirstRunDataDir);
    m_session.WorkStart = read.params.WorkStart;
    m_session.WorkEnd = read.params.WorkEnd;
    m_session.DataDir = read.params.DataDir;
    m_session.ReportStart = read.params.ReportStart;
    m_session.ReportEnd = read.params.ReportEnd;
    showReadNotice(read.notice);
    // Either read may be the one that reports a first run, so both flags count.
    if (first.firstRun || read.firstRun)
        offerTrainingDatabase();

    m_logging->showStep(QStringLiteral("Настройка периода..."));
    ShowReportPeriod();

    m_logging->showStep(QStringLiteral("Чтение данных..."));
    LoadLiveJournal();

    m_openDataFilter = QStringLiteral("База Тарвел+ (%1);;Все файлы (*)").arg(m_session.JournalFileName);

    m_logging->showStep(QStringLiteral("Подготовка журнала операций..."));
    FillJournalGrid(false);

    m_logging->showStep(QStringLiteral("Построение журнала операций..."));
    LayoutJournalGrid();

    m_logging->startNameEntry();
}

// Asks nothing when the journal file already exists. Otherwise "yes" builds the training base and
// "no" goes through CreateDatabase; a reported failure of either does not stop the start, which
// goes on to load the journal.
void TfmMain::offerTrainingDatabase() {
    const QString dataDir = m_session.DataDir;
    // The two parts are joined as they stand, so DataDir must end with its separator.
    if (QFileInfo::exists(dataDir + m_session.JournalFileName))
        return;
    m_logging->hide();
    const bool training = m_dialogs.askYesNo(tarvel::TrainingOfferText(dataDir));
    if (!training) {
        QString error;
        if (tarvel::CreateDatabase(dataDir, m_session.JournalFileName, &error) != tarvel::CreateResult::Created)
            m_dialogs.error(error);
    } else {
        try {
            // A tarvel::Error thrown here skips the assignments below, and the session keeps the
            // periods it had read.
            const tarvel::TrainingMade made =
                tarvel::CreateTrainingDatabase(tarvel::TrainingDataDir(QCoreApplication::applicationDirPath()), dataDir,
                                               m_session.JournalFileName, m_session.today(), m_dialogs);
            // The periods of the base: today lies in both, so the first start greets with no warning.
            const tarvel::TrainingPeriods periods = tarvel::TrainingPeriodsFor(m_session.today());
            m_session.WorkStart = tarvel::dateToDateTime(periods.workStart);
            m_session.ReportStart = tarvel::dateToDateTime(periods.reportStart);
            // Both periods share one end, moved from midnight to the end of that day so that the
            // last day counts whole.
            m_session.WorkEnd = m_session.ReportEnd = tarvel::dateToDateTime(periods.end) + tarvel::kEndOfDay;
            if (!tarvel::WriteParams(*m_session.Settings, m_session.params()))
                m_dialogs.error(QStringLiteral("Не удалось сохранить настройки!\r\n"
                                               "Периоды учебной базы действуют только до выхода из программы."));
            m_dialogs.information(tarvel::TrainingMadeText(dataDir, made));
        } catch (const tarvel::Error& e) {
            m_dialogs.error(e.text());
        }
    }
    m_logging->showLoading();
    ShowReportPeriod();
}

// Clearing the model first matters here too: the load replaces the list that the rows came from.
void TfmMain::LoadLiveJournal() {
    m_model->clear();
    tarvel::loadLiveJournal(m_session, m_dialogs);
}

void TfmMain::ShowDeletedRecords() {
    m_model->clear();
    // The session now holds the deleted records instead of the live ones, which is why mmMainClick
    // has to load again and not just refill the grid.
    tarvel::loadJournal(m_session, m_dialogs, tarvel::LoadMode::Deleted);
    FillJournalGrid(true);
    lbCaption->setText(QStringLiteral("Реестр измененных или удаленных записей"));
    LayoutJournalGrid();
    MainMenu& m = *m_menu;
    m.setCommandEnabled(m.mmMain, true);
    // Disabling needs no check for a wired command, so it is done directly; enabling goes through
    // setCommandEnabled.
    for (QAction* a : {m.ppmNew, m.ppmEdit, m.ppmDelete, m.mmNewItem, m.mmEditItem, m.mmDeleteItem, m.mmArchive,
                       m.mmData->menuAction(), m.mmPassword})
        a->setEnabled(false);
}

// Both bounds are inclusive. Today is taken at midnight and ReportEnd at the end of its day, so
// with a period from the 1st to the 31st both the 1st and the 31st pass without a message.
void TfmMain::FormShow() {
    const TDateTime today = tarvel::dateToDateTime(m_session.today());
    if (today >= m_session.ReportStart && today <= m_session.ReportEnd)
        return;
    m_logging->hide();
    m_dialogs.information(tarvel::kDateOutsidePeriodText);
    emit periodWindowRequested();
}

void TfmMain::mmMainClick() {
    LoadLiveJournal();
    FillJournalGrid(false);
    lbCaption->setText(QStringLiteral("Журнал операций"));
    LayoutJournalGrid();
    MainMenu& m = *m_menu;
    m.mmMain->setEnabled(false);
    // This list is wider than the one ShowDeletedRecords turns off. Going through
    // setCommandEnabled keeps an item without a command disabled.
    for (QAction* a : {m.mmSyntReport, m.mmAnalitReport, m.mmMainDCJournal, m.ppmDelete, m.ppmEdit, m.ppmNew,
                       m.mmItem->menuAction(), m.mmArchive, m.mmData->menuAction(), m.mmPassword, m.mmSyntCorresp,
                       m.mmOpenData, m.mmCreateData, m.mmSaveDataAs, m.mmNewItem, m.mmEditItem, m.mmDeleteItem})
        m.setCommandEnabled(a, true);
}
