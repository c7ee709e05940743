// The database commands of the journal window: closing, the register and the purge, the file dialogs of
// create, open and save-as, and the archive, with their questions and messages.
#include "StartFixture.h"
#include "WhenShown.h"

#include "journal/JournalGridModel.h"
#include "journal/Main.h"
#include "journal/MainMenu.h"
#include "journal/PeriodUnit.h"
#include "maintenance/ClosedPeriodNumDocUnit.h"
#include "maintenance/Database.h"
#include "maintenance/DatabaseCommands.h"
#include "reference/PlanCountUnit.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using testutil::record;
using Kind = ScriptedDialogs::Kind;

// Triggers the menu commands and checks files, session and messages together. Modal windows are
// handled by whenShown() callbacks set before the trigger, file dialogs by choosePath(), and
// questions by f->dialogs.answers; where no answer is set, the tests expect the question to be
// taken as agreed.
class TestMaintenance : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<StartFixture> f;
    TfmMain& main() { return f->windows->main(); }
    MainMenu& menu() { return main().menu(); }
    // The folder ends with a slash, so file names are appended to it directly.
    QString data() const { return f->dataDir(); }
    // Taken from the fixture and not from the session, so it goes on naming the first database
    // after a command has moved the program to another folder. The create and save-as tests rely
    // on that to compare the old file with the new one.
    QString journal() const { return f->dataDir() + QStringLiteral("Journal.zelt"); }

    void start(const QList<TJournalRecord>& records) {
        testutil::useRussianLocale();
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), QString());
        f->setToday(QStringLiteral("15.03.2024"));
        f->writeJournal(records);
        // Accounts 50 and 51 are the ones the test postings use. The chart has two entries, the
        // number openDatabase later expects to find unchanged.
        testutil::writeFile(data() + QStringLiteral("PlanCount.bin"),
                            testutil::listBytes({QStringLiteral("50 = Касса"), QStringLiteral("51 = Банк")}));
        testutil::writeFile(data() + QStringLiteral("AnalitPlan.bin"),
                            testutil::listBytes({QStringLiteral("1 = Иванов")}));
        f->start();
        // The mode and the name are set before AdminLoggedIn(), which brings the menus in line
        // with them. The database commands sit in the submenu that this makes available.
        f->session.AdminMode = true;
        f->session.OperatorName = QStringLiteral("Админ");
        main().AdminLoggedIn();
        // Drops whatever the start has shown, so the tests count their messages from zero.
        f->dialogs.clear();
    }
    QStringList shownIds() {
        QStringList ids;
        const JournalGridModel& m = main().journalModel();
        // Stops before the blank row that follows the last posting; otherwise an empty id would
        // end every list.
        for (int row = 0; row < m.emptyRow(); ++row)
            ids << m.cellText(row, JournalGridModel::ColID);
        return ids;
    }
    QString caption() { return main().findChild<QLabel*>(QStringLiteral("lbCaption"))->text(); }
    // The next file dialog shown is that one, set up as the command sets it, and gives the path.
    void choosePath(const QString& dialogName, const QString& path) {
        // Both strings are captured by value because the chooser is called later, when the command
        // opens its dialog and this function has long returned.
        f->windows->databaseCommands().setFileChooser([dialogName, path](QFileDialog& dialog) {
            // An empty path stands for a cancelled dialog. A command that opens the wrong dialog
            // therefore does nothing, and the test fails at its next comparison.
            if (dialog.objectName() != dialogName)
                return QString();
            // The save dialog must also come with its preset file name. The last part after the
            // slash is compared, and with nothing selected value(0) gives an empty string, which
            // does not match.
            if (dialogName == QLatin1String("SaveDialog1") &&
                dialog.selectedFiles().value(0).section(QLatin1Char('/'), -1) != QStringLiteral("База Тарвел+"))
                return QString();
            return path;
        });
    }

    QString dataFolderShown() const {
        // Reaches the window through f->windows because main() is not const. A missing label gives
        // an empty text, which the comparisons then report.
        const auto* label = f->windows->main().findChild<QLabel*>(QStringLiteral("lbDataDir"));
        return label ? label->text() : QString();
    }

private slots:
    void init() { f = std::make_unique<StartFixture>(); }
    void cleanup() { f.reset(); }

    void documentNumberDialog() {
        start({});
        TfmClosedPeriodNumDoc& dialog = f->windows->closedPeriodNumDoc();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Закрытие отчетного периода"));
        QVERIFY(dialog.windowFlags() & Qt::Tool);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Введите номер документа, на основании которого закрывается отчетный период"));
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("bbExit"))->text(), QStringLiteral("Выход"));
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edNumDoc"));
        // This is QLineEdit's own default, so the document number has no limit set by the program.
        QCOMPARE(edit->maxLength(), 32767);

        // Set up before exec(), which does not return until the dialog is closed; the callback
        // does the typing and the click from inside its event loop.
        whenShown(QStringLiteral("fmClosedPeriodNumDoc"), [](QWidget* w) {
            typeText(w->findChild<QLineEdit*>(QStringLiteral("edNumDoc")), QStringLiteral("Приказ №5"));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.ClosingDocNumber(), QStringLiteral("Приказ №5"));

        // "Выход" keeps the number stored and the text typed.
        whenShown(QStringLiteral("fmClosedPeriodNumDoc"), [](QWidget* w) {
            typeText(w->findChild<QLineEdit*>(QStringLiteral("edNumDoc")), QStringLiteral("-2"));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bbExit")), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(dialog.ClosingDocNumber(), QStringLiteral("Приказ №5"));
        // The edit keeps its text between showings, so the typed -2 lands after the old number.
        // The stored number is changed by OK alone, which is why the two differ here.
        QCOMPARE(edit->text(), QStringLiteral("Приказ №5-2"));
    }

    void closingDialogue() {
        const TJournalRecord march = record({.date = QStringLiteral("10.03.2024"),
                                             .debet = 50,
                                             .credit = 51,
                                             .sum = 100,
                                             .id = QStringLiteral("{MARCH}")});
        const TJournalRecord april = record({.date = QStringLiteral("10.04.2024"),
                                             .debet = 51,
                                             .credit = 50,
                                             .sum = 40,
                                             .id = QStringLiteral("{APRIL}")});
        start({march, april});
        // April is in the journal file but outside the report period, which ends on 31.03.24, so
        // the grid lists the March posting alone.
        QCOMPARE(shownIds(), QStringList{QStringLiteral("{MARCH}")});

        bool startLocked = false;
        // Both callbacks are registered ahead of the trigger because the command opens the two
        // windows one after the other and comes back only when it is finished.
        whenShown(QStringLiteral("fmPeriod"), [&](QWidget* w) {
            // Noted now and checked after the command: during a closing the start of the period
            // may not be edited, just its end.
            startLocked = !w->findChild<QLineEdit*>(QStringLiteral("meStartData"))->isEnabled() &&
                          !w->findChild<QPushButton*>(QStringLiteral("sbStartData"))->isEnabled();
            auto* end = w->findChild<QLineEdit*>(QStringLiteral("meEndData"));
            // The edit already holds a date, so it is selected for the digits to replace it. The
            // six digits are read as day, month and year, giving the 31.03.24 of the question
            // below.
            end->selectAll();
            typeText(end, QStringLiteral("310324"));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        });
        whenShown(QStringLiteral("fmClosedPeriodNumDoc"), [](QWidget* w) {
            typeText(w->findChild<QLineEdit*>(QStringLiteral("edNumDoc")), QStringLiteral("АКТ-5"));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
        });
        menu().mmClosePeriod->trigger();

        QVERIFY(startLocked);
        // The order matters as much as the wording: the advice before the period window, the
        // question once the number is given, and the result at the end.
        QCOMPARE(
            f->dialogs.texts(),
            QStringList({QStringLiteral("Настройте конечную дату закрываемого периода!\r\n"
                                        "Вместе с концом рабочего периода перенесите и конец отчетного: "
                                        "он не может быть позже конца рабочего."),
                         QStringLiteral("Закрыть отчетный период по 31.03.24 включительно?"),
                         QStringLiteral("Период c 01.01.24 по 31.03.24 закрыт!\r\nСмените даты отчетного периода!")}));
        QCOMPARE(f->dialogs.entries.at(2).caption, QStringLiteral("OK!"));
        QCOMPARE(f->dialogs.entries.at(2).kind, Kind::Information);

        // The carry-forward records stand in the reloaded list and are not shown.
        QCOMPARE(f->session.JournalList.count(), 2);
        // Both records left in the list are carry-forward entries, and each bears the document
        // number typed in the dialog, so it travels from the dialog into the journal.
        for (const TJournalRecord* r : f->session.JournalList) {
            QVERIFY(r->isCarryForward());
            QCOMPARE(r->NumDoc.text(), QStringLiteral("АКТ-5"));
        }
        QVERIFY(shownIds().isEmpty());
        // The file holds one record more than the list: the two carry-forward entries and the
        // April posting, which lies past the new end of the period and is kept for later.
        QCOMPARE(testutil::readJournal(journal()).size(), 3);
        // The closed part goes to a file named after the current day, 15.03.24, not after the end
        // of the closed period. It holds the March posting.
        QCOMPARE(testutil::readJournal(data() + QStringLiteral("Closed/15.03.24.zelt")).size(), 1);

        // Shown again from the menu, the period window has its start back.
        TfmPeriod& period = f->windows->period();
        // Opened this way the window does not block: trigger() returns and the test can look at it
        // directly, without a callback.
        menu().mmPeriod->trigger();
        QTRY_VERIFY(period.isVisible());
        // The lock on the start belongs to the closing alone. The same window object serves both
        // uses, so the lock has to be lifted for the next showing.
        QVERIFY(period.findChild<QLineEdit*>(QStringLiteral("meStartData"))->isEnabled());
        QVERIFY(period.findChild<QPushButton*>(QStringLiteral("sbStartData"))->isEnabled());
        period.hide();
    }

    // "Выход" in the number dialog, or Cancel in the question, changes nothing.
    void closingGivenUp_data() {
        QTest::addColumn<bool>("numberGiven");
        QTest::newRow("Выход") << false;
        QTest::newRow("Cancel") << true;
    }
    void closingGivenUp() {
        QFETCH(bool, numberGiven);
        start({record({.date = QStringLiteral("10.03.2024"), .debet = 50, .credit = 51, .sum = 100})});
        const QByteArray before = testutil::readFile(journal());
        // Leaving the period window by this button does not stop the closing: the number dialog
        // follows all the same, with the period as it was.
        whenShown(QStringLiteral("fmPeriod"), [](QWidget* w) {
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        });
        whenShown(QStringLiteral("fmClosedPeriodNumDoc"), [numberGiven](QWidget* w) {
            QTest::mouseClick(
                w->findChild<QPushButton*>(numberGiven ? QStringLiteral("bbOK") : QStringLiteral("bbExit")),
                Qt::LeftButton);
        });
        // Used in the second row only. In the first the number dialog is left before the question
        // is asked.
        f->dialogs.answers = {false};
        menu().mmClosePeriod->trigger();
        // The first message is the advice about the end date; the second, present only when a
        // number was confirmed, is the question that gets the refusal.
        QCOMPARE(f->dialogs.entries.size(), numberGiven ? 2 : 1);
        QCOMPARE(testutil::readFile(journal()), before);
        // The folder for closed periods must not appear either, so a closing that was given up
        // leaves no trace on disk.
        QVERIFY(!QFileInfo::exists(data() + QStringLiteral("Closed")));
    }

    // A closing that cannot write says which file and why, and leaves the journal as it was.
    void closingFailureIsTold() {
        start({record({.date = QStringLiteral("10.03.2024"), .debet = 50, .credit = 51, .sum = 100})});
        // A plain file under the folder's name makes the folder impossible to open on any
        // platform, without touching access rights.
        testutil::writeFile(data() + QStringLiteral("Closed"), "not a folder");
        const QByteArray before = testutil::readFile(journal());
        whenShown(QStringLiteral("fmPeriod"), [](QWidget* w) {
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        });
        whenShown(QStringLiteral("fmClosedPeriodNumDoc"), [](QWidget* w) {
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
        });
        menu().mmClosePeriod->trigger();
        // Advice, question, error: the failure comes after the user has agreed, and no message of
        // success follows it.
        QCOMPARE(f->dialogs.entries.size(), 3);
        const ScriptedDialogs::Entry& told = f->dialogs.entries.at(2);
        QCOMPARE(told.kind, Kind::Error);
        // The beginning and the end of the text are fixed; whatever stands between them is left
        // open by the test.
        QVERIFY2(told.text.startsWith(QStringLiteral("Не удается открыть папку ") + data() +
                                      QStringLiteral("Closed/: это не папка")),
                 qPrintable(told.text));
        QVERIFY(told.text.endsWith(QStringLiteral("\r\nПериод не закрыт, журнал не изменен.")));
        QCOMPARE(testutil::readFile(journal()), before);
    }

    void registerAndBack() {
        // Marked as deleted and dated in March, yet it must not show in the register: it has no
        // credit account and carries a special sign in place of a user name.
        TJournalRecord carried = record({.date = QStringLiteral("05.03.2024"),
                                         .debet = 50,
                                         .sum = 1,
                                         .id = QStringLiteral("{CARRIED}"),
                                         .user = QStringLiteral("±"),
                                         .deleted = true});
        // Four records for four cases: live, marked within the report period, marked before it,
        // and the special one above. The register should list the second alone.
        start({record({.date = QStringLiteral("10.03.2024"),
                       .debet = 50,
                       .credit = 51,
                       .sum = 3,
                       .id = QStringLiteral("{LIVE}")}),
               record({.date = QStringLiteral("09.03.2024"),
                       .debet = 50,
                       .credit = 51,
                       .sum = 2,
                       .id = QStringLiteral("{MARKED}"),
                       .deleted = true}),
               record({.date = QStringLiteral("09.02.2024"),
                       .debet = 50,
                       .credit = 51,
                       .sum = 1,
                       .id = QStringLiteral("{FEBRUARY}"),
                       .deleted = true}),
               carried});
        MainMenu& m = menu();
        // Remembered because this report is the exception: it keeps its state in the register
        // while the other report items are switched off.
        const bool scrollReport = m.mmScrollReport->isEnabled();
        const QList<QAction*> offInRegister{m.ppmNew,        m.ppmEdit,         m.ppmDelete,    m.mmNewItem,
                                            m.mmEditItem,    m.mmDeleteItem,    m.mmArchive,    m.mmData->menuAction(),
                                            m.mmPassword,    m.mmMainDCJournal, m.mmSyntReport, m.mmAnalitReport,
                                            m.mmSyntCorresp, m.mmOpenData,      m.mmCreateData, m.mmSaveDataAs};
        QHash<QAction*, bool> before;
        // The states are saved one by one, so that going back is checked against what was there
        // before and not against an assumption that all items were enabled.
        for (QAction* a : offInRegister)
            before[a] = a->isEnabled();

        m.mmDeletedItems->trigger();
        QCOMPARE(caption(), QStringLiteral("Реестр измененных или удаленных записей"));
        auto* label = main().findChild<QLabel*>(QStringLiteral("lbCaption"));
        // The longer caption changes the width of the label, so it has to be centred again. With a
        // window 800 wide and a label 300 wide it would start at 250.
        QCOMPARE(label->x(), (main().width() - label->width()) / 2);
        QCOMPARE(shownIds(), QStringList{QStringLiteral("{MARKED}")});
        QVERIFY(m.mmMain->isEnabled());
        for (QAction* a : offInRegister)
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        QCOMPARE(m.mmScrollReport->isEnabled(), scrollReport);
        QVERIFY(m.mmPeriod->isEnabled() && m.mmPlanCount->isEnabled());

        m.mmMain->trigger();
        QCOMPARE(caption(), QStringLiteral("Журнал операций"));
        QCOMPARE(shownIds(), QStringList{QStringLiteral("{LIVE}")});
        QVERIFY(!m.mmMain->isEnabled());
        // The return to the journal must undo the switching off for the whole list, including the
        // submenu's action.
        for (QAction* a : offInRegister)
            QCOMPARE(a->isEnabled(), before.value(a));
    }

    void purge() {
        const TJournalRecord live = record({.date = QStringLiteral("10.03.2024"), .debet = 50, .credit = 51, .sum = 3});
        start({record({.date = QStringLiteral("09.03.2024"), .debet = 50, .credit = 51, .sum = 2, .deleted = true}),
               live});
        menu().mmClearData->trigger();
        QCOMPARE(f->dialogs.texts(), QStringList({QStringLiteral("Очистить базу от удаленных и измененных проводок?"),
                                                  QStringLiteral("База данных очищена!")}));
        // Comparing bytes shows two things at once: the marked record is gone, and the live one
        // was written back without any change.
        QCOMPARE(testutil::readFile(journal()), testutil::recordBytes(live));
        QCOMPARE(shownIds(), QStringList{live.ID.text()});

        f->dialogs.clear();
        f->dialogs.answers = {false};
        // Puts a marked record straight into the file, so a purge carried out in spite of the
        // refusal would alter it and be noticed.
        testutil::writeJournal(journal(), {record({.date = QStringLiteral("09.03.2024"), .deleted = true})});
        const QByteArray before = testutil::readFile(journal());
        menu().mmClearData->trigger();
        QCOMPARE(f->dialogs.entries.size(), 1);
        QCOMPARE(testutil::readFile(journal()), before);
    }

    void createDatabase() {
        start({record({.date = QStringLiteral("10.03.2024"), .debet = 50, .credit = 51, .sum = 3})});
        const QString dir = f->dir.path() + QStringLiteral("/Новая/");
        testutil::makeDir(dir);
        // The file name only points to the folder. The database gets its own fixed file names, and
        // the check further down makes sure that no file with the chosen name is created.
        choosePath(QStringLiteral("SaveDialog1"), dir + QStringLiteral("База Тарвел+"));
        QVERIFY(f->windows->databaseCommands().SaveDialog1->nameFilters().size() <= 1);
        menu().mmCreateData->trigger();
        // Said, with the folder the program now works in.
        QCOMPARE(f->dialogs.texts(), QStringList{QStringLiteral("Создана новая база ") + dir +
                                                 QStringLiteral("\r\nПрограмма работает с ней до выхода.")});
        f->dialogs.clear();
        QCOMPARE(f->session.DataDir, dir);
        // The journal window names the database it works in.
        QCOMPARE(dataFolderShown(),
                 QStringLiteral("База: ") + QDir::toNativeSeparators(dir + QStringLiteral("Journal.zelt")));
        // A new database starts without charts: the entries loaded from the first one must leave
        // the session, and the chart window has to be emptied along with it.
        QVERIFY(f->session.PlanCountList.isEmpty() && f->session.AnalitPlanList.isEmpty());
        QCOMPARE(f->windows->planCount().findChild<QListWidget*>()->count(), 0);
        QVERIFY(shownIds().isEmpty());
        // The complete contents, sorted by name, so a missing file or an extra one fails alike.
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({QStringLiteral("AnalitPlan.bin"), QStringLiteral("Archive"), QStringLiteral("Closed"),
                              QStringLiteral("Journal.zelt"), QStringLiteral("Journal.zelt.lck"),
                              QStringLiteral("PlanCount.bin")}));
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("База Тарвел+")));
        // For this run only.
        QCOMPARE(tarvel::ReadParams(f->store, QDate(2024, 3, 15), {}).params.DataDir, data());

        // The old database is one already: refused, nothing changed.
        const QByteArray oldJournal = testutil::readFile(journal());
        // This folder already holds a database, and the command has to turn it down with a message
        // instead of writing over it.
        choosePath(QStringLiteral("SaveDialog1"), data() + QStringLiteral("База Тарвел+"));
        menu().mmCreateData->trigger();
        QCOMPARE(f->dialogs.entries.size(), 1);
        QCOMPARE(f->dialogs.entries.at(0).kind, Kind::Information);
        QVERIFY(f->dialogs.entries.at(0).text.contains(QDir::toNativeSeparators(data())));
        // After the refusal the program goes on in the database created a moment ago, not in the
        // one that was chosen.
        QCOMPARE(f->session.DataDir, dir);
        QCOMPARE(testutil::readFile(journal()), oldJournal);
    }

    void openDatabase() {
        start({});
        const QString dir = f->dir.path() + QStringLiteral("/other/");
        testutil::makeDir(dir);
        // The file has a name other than the usual one, to show that the program follows the file
        // chosen and not just its folder.
        testutil::writeJournal(dir + QStringLiteral("Old.zelt"), {record({.date = QStringLiteral("11.03.2024"),
                                                                          .debet = 50,
                                                                          .credit = 51,
                                                                          .sum = 3,
                                                                          .id = QStringLiteral("{OLD}")})});
        QVERIFY(f->windows->databaseCommands().OpenDialog1->nameFilters().size() == 2);
        choosePath(QStringLiteral("OpenDialog1"), dir + QStringLiteral("Old.zelt"));
        menu().mmOpenData->trigger();
        // A successful opening says nothing, while creating a database does report the new folder.
        QVERIFY(f->dialogs.entries.isEmpty());
        QCOMPARE(f->session.DataDir, dir);
        QCOMPARE(f->session.JournalFileName, QStringLiteral("Old.zelt"));
        QCOMPARE(shownIds(), QStringList{QStringLiteral("{OLD}")});
        // No chart there: the one loaded before stays.
        QCOMPARE(f->session.PlanCountList.size(), 2);
        // The folder opened is stored for later starts. This is where opening differs from
        // creating, which leaves the stored folder as it was.
        QCOMPARE(tarvel::ReadParams(f->store, QDate(2024, 3, 15), {}).params.DataDir, dir);
    }

    void saveAs() {
        start({record({.date = QStringLiteral("10.03.2024"), .debet = 50, .credit = 51, .sum = 3})});
        const QString target = f->dir.path() + QStringLiteral("/copy/");
        testutil::makeDir(target);
        choosePath(QStringLiteral("SaveDialog1"), target + QStringLiteral("База Тарвел+"));
        menu().mmSaveDataAs->trigger();
        QCOMPARE(f->dialogs.texts(), QStringList{QStringLiteral("Все данные сохранены!")});
        // Saving under another folder moves the program there: from now on it works in the copy,
        // and journal() still names the original.
        QCOMPARE(f->session.DataDir, target);
        QCOMPARE(dataFolderShown(),
                 QStringLiteral("База: ") + QDir::toNativeSeparators(target + QStringLiteral("Journal.zelt")));
        QCOMPARE(testutil::readFile(target + QStringLiteral("Journal.zelt")), testutil::readFile(journal()));

        // A copy that fails says so, and the program stays in the database it was in.
        f->dialogs.clear();
        // Removed from the folder the program now works in, which is the source of the next copy;
        // the one missing file makes that copy incomplete.
        QFile::remove(target + QStringLiteral("AnalitPlan.bin"));
        const QString second = f->dir.path() + QStringLiteral("/second/");
        testutil::makeDir(second);
        choosePath(QStringLiteral("SaveDialog1"), second + QStringLiteral("База Тарвел+"));
        menu().mmSaveDataAs->trigger();
        // Two messages: an error naming the file that could not be saved, then a note saying in
        // which database the program remains.
        QCOMPARE(f->dialogs.entries.size(), 2);
        QCOMPARE(f->dialogs.entries.at(0).kind, Kind::Error);
        QVERIFY(f->dialogs.entries.at(0).text.startsWith(QStringLiteral("Не удалось сохранить AnalitPlan.bin\r\n")));
        QCOMPARE(f->dialogs.entries.at(1).kind, Kind::Information);
        QCOMPARE(f->dialogs.entries.at(1).text, QStringLiteral("Программа осталась в базе ") + target);
        QCOMPARE(dataFolderShown(),
                 QStringLiteral("База: ") + QDir::toNativeSeparators(target + QStringLiteral("Journal.zelt")));
        QCOMPARE(f->session.DataDir, target);

        // Into a folder that holds a database: asked first; declined, nothing is copied or said.
        f->dialogs.clear();
        // Text that is no journal at all, so a single byte written over it would show in the
        // comparison below.
        testutil::writeFile(second + QStringLiteral("Journal.zelt"), "other books");
        f->dialogs.answers = {false};
        choosePath(QStringLiteral("SaveDialog1"), second + QStringLiteral("База Тарвел+"));
        menu().mmSaveDataAs->trigger();
        QCOMPARE(f->dialogs.texts(), QStringList{tarvel::replaceDatabaseText(second)});
        QCOMPARE(testutil::readFile(second + QStringLiteral("Journal.zelt")), QByteArray("other books"));
        QCOMPARE(f->session.DataDir, target);

        // Cancelled: nothing at all.
        f->dialogs.clear();
        // An empty path is what the chooser gives for a cancelled dialog; the command must end
        // there, before any question.
        choosePath(QStringLiteral("SaveDialog1"), QString());
        menu().mmSaveDataAs->trigger();
        QVERIFY(f->dialogs.entries.isEmpty());
    }

    void archive() {
        start({record({.date = QStringLiteral("10.03.2024"), .debet = 50, .credit = 51, .sum = 3})});
        menu().mmArchive->trigger();
        QCOMPARE(f->dialogs.texts(), QStringList({QStringLiteral("Создать архивную копию базы данных?"),
                                                  QStringLiteral("Архивная копия базы данных создана.")}));
        // The copy is named after the current day and has to match the journal byte for byte.
        QCOMPARE(testutil::readFile(data() + QStringLiteral("Archive/15.03.24.zelt")), testutil::readFile(journal()));

        f->dialogs.clear();
        // With the chart gone, a second archive on the same day runs into one failing part. The
        // command still goes through to its closing message, which then says that the result is
        // incomplete.
        QFile::remove(data() + QStringLiteral("PlanCount.bin"));
        menu().mmArchive->trigger();
        QCOMPARE(f->dialogs.entries.size(), 3);
        QVERIFY(f->dialogs.entries.at(1).text.startsWith(
            QStringLiteral("Невозможно создать архивную копию плана счетов!\r\n")));
        QCOMPARE(f->dialogs.entries.at(2).text, QStringLiteral("База данных создана не полностью!"));
        // Entry 0 is the question; the two after it are both errors with the same caption.
        for (int i : {1, 2}) {
            QCOMPARE(f->dialogs.entries.at(i).kind, Kind::Error);
            QCOMPARE(f->dialogs.entries.at(i).caption, QStringLiteral("Ошибка!"));
        }

        f->dialogs.clear();
        f->dialogs.answers = {false};
        menu().mmArchive->trigger();
        // After a refusal the question is the sole entry, so neither success nor failure is
        // reported.
        QCOMPARE(f->dialogs.entries.size(), 1);
    }
};

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
