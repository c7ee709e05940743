// Start-up and login: the loading steps, the operator and administrator paths and every way of leaving.
#include "StartFixture.h"

#include "journal/AdminLoggedUnit.h"
#include "journal/JournalGridModel.h"
#include "journal/LoggingUnit.h"
#include "journal/Main.h"
#include "journal/MainMenu.h"
#include "ledger/PostingRules.h"
#include "ledger/ReferenceLists.h"
#include "maintenance/TrainingDatabase.h"
#include "widgets/ColumnWidths.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {
// Eight characters, so with the three blanks adminLogin_data adds it is still within the start-up
// edit's limit of 15. It holds letters in both cases; without them passwordInOtherCaseIsAName
// would type the password itself.
const QString kPassword = QStringLiteral("Тайна-7x");
}

// Drives the real windows through a StartFixture. The start-up window takes one text: the
// administrator password leads to the second window, where a name is asked for, and other text
// that is not blank becomes the operator name and opens the main window. The check behind OK
// finishes through the event loop, so tests wait with QTRY_ macros for its outcome.
class TestLogin : public QObject {
    Q_OBJECT

private:
    // Written into the settings by the tests that need an administrator. It is filled once in
    // initTestCase() and must not change afterwards, because the tests share it.
    QString m_verifier;
    // A new fixture for each test function and each data row: init() makes it and cleanup()
    // destroys it, so no session, settings or dialog entries pass from one test to the next.
    std::unique_ptr<StartFixture> f;

    // The accessors go through f->windows, so they may be used only once the windows exist, that
    // is after f->start() or after a test has filled f->windows itself.
    TfmMain& main() { return f->windows->main(); }
    TfmLogging& logging() { return main().logging(); }
    TfmAdminLogged& admin() { return f->windows->adminLogged(); }
    // Finds a child by object name and records a failure if there is none. QVERIFY2 leaves its
    // function with a plain return, which a function returning T* cannot contain, so it sits in a
    // lambda; the pointer, null or not, is returned after it.
    template <class T> T* in(QWidget& w, const char* name) {
        T* child = w.findChild<T*>(QString::fromLatin1(name));
        [&] { QVERIFY2(child, name); }();
        return child;
    }

    // The usual start: working period the whole of 2024, report period March 2024, one posting by
    // another user inside it. The default date lies in March, so no notice about the date comes
    // up; the todayOutside tests pass dates beyond either end.
    void startWithPeriod(const QString& today = QStringLiteral("15.03.2024")) {
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), m_verifier);
        f->writeJournal({testutil::record({.date = QStringLiteral("10.03.2024"),
                                           .debet = 50,
                                           .credit = 51,
                                           .sum = 10,
                                           .id = QStringLiteral("A1"),
                                           .user = QStringLiteral("Петров")})});
        f->setToday(today);
        // Last on purpose: the settings, the journal and the date have to be in place before the
        // start-up reads them.
        f->start();
    }

    // Types into the start-up window and presses OK; waits until the password check is over.
    void logIn(const QString& text) {
        // Clearing first matters for hideInputShowsDots, which has already typed four characters;
        // without it the password would be appended to them and be taken for a name.
        auto* edit = in<QLineEdit>(logging(), "edLogging");
        edit->clear();
        typeText(edit, text);
        QTest::mouseClick(in<QPushButton>(logging(), "bbOk"), Qt::LeftButton);
        // Runs the event loop until the check is over. The next window may still be on its way
        // then, which is why callers wait for it separately.
        QTRY_VERIFY(!logging().verifying());
    }

    // Unlike logIn() this waits for nothing: the name is handled within the click, and adminLogin
    // checks the main window straight after it. The edit is not cleared, so the helper suits one
    // use per start.
    void adminName(const QString& text) {
        auto* edit = in<QLineEdit>(admin(), "edLogging");
        typeText(edit, text);
        QTest::mouseClick(in<QPushButton>(admin(), "bbOK"), Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        testutil::useRussianLocale();
        // Hashed once so that the same string goes into the settings and into the comparison with
        // session.AdminPassword in the loading test.
        m_verifier = tarvel::HashPassword(kPassword);
        // A failure here keeps Qt Test from running the test functions at all, instead of letting
        // each administrator test fail for a reason hard to trace.
        QVERIFY(!m_verifier.isEmpty());
    }
    void init() { f = std::make_unique<StartFixture>(); }
    void cleanup() { f.reset(); }

    // Builds TfmMain by itself instead of calling f->start(), because the steps are announced
    // while FormCreate() runs and a listener has to be connected between construction and that
    // call.
    void loadingShowsEveryStepWithInputDisabled() {
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), m_verifier);
        f->setToday(QStringLiteral("15.03.2024"));
        // Needed by hand here, since f->start() is not used and the window reads its periods and
        // password through the session.
        f->session.Settings = &f->store;
        TfmMain window(f->session, f->dialogs, [] { return std::nullopt; });
        QStringList steps;
        bool inputDuringLoading = false;
        auto* edit = window.logging().findChild<QLineEdit*>(QStringLiteral("edLogging"));
        auto* ok = window.logging().findChild<QPushButton*>(QStringLiteral("bbOk"));
        auto* caption = window.logging().findChild<QLabel*>(QStringLiteral("lbCaption"));
        // Sender and receiver live in one thread, so the lambda runs inside the signal and sees
        // the controls as they are at that step. The flag is gathered with |= so that one enabled
        // control at one step is enough to fail the test later.
        connect(&window.logging(), &TfmLogging::stepShown, this, [&](const QString& text) {
            QCOMPARE(edit->text(), text);
            steps << text;
            inputDuringLoading |= edit->isEnabled() || ok->isEnabled() || caption->isVisible();
        });
        // The whole loading happens inside this call; when it returns, the six steps are already
        // in the list and can be compared without waiting.
        window.FormCreate();

        QCOMPARE(steps, QStringList({QStringLiteral("Загрузка модуля..."), QStringLiteral("Чтение данных настройки..."),
                                     QStringLiteral("Настройка периода..."), QStringLiteral("Чтение данных..."),
                                     QStringLiteral("Подготовка журнала операций..."),
                                     QStringLiteral("Построение журнала операций...")}));
        QVERIFY(!inputDuringLoading);
        QVERIFY(window.logging().isVisible());
        QVERIFY(!window.isVisible());
        QVERIFY(edit->isEnabled() && ok->isEnabled() && caption->isVisible());
        QVERIFY(edit->text().isEmpty());
        // The limit can hold only after loading. The steps are shown in this same edit and are
        // longer, the last one 30 characters, and QLineEdit cuts its text to the maximum length,
        // so an earlier limit would spoil the comparison in the lambda above.
        QCOMPARE(edit->maxLength(), 15);
        QCOMPARE(f->session.DataDir, f->dataDir());
        QCOMPARE(f->session.AdminPassword, m_verifier);
        // The label shortens the year to two digits: 01.03.2024 in the settings reads 01.03.24
        // here.
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lbPeriod"))->text(),
                 QStringLiteral("период с 01.03.24 по 31.03.24"));
        QVERIFY(window.logging().windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(f->dialogs.entries.isEmpty());
    }

    void firstRunNoticeShownOnce() {
        // No settings and no initial password: both reads find no password, the user is told once; then
        // the offer of the training base, here refused: an empty database in the folder the offer named.
        f->setToday(QStringLiteral("15.03.2024"));
        f->session.Settings = &f->store;
        f->session.FirstRunDataDir = f->dataDir();
        // The one answer is for the question about the training base; the notice before it is
        // information and has nothing to decide.
        f->dialogs.answers = {false};
        // The windows are made directly, so this test supplies the callbacks itself. The last one
        // counts how often the program is asked to end, the counter the exit tests compare.
        f->windows = std::make_unique<ProgramWindows>(
            f->session, f->dialogs, [] { return std::nullopt; }, [this] { ++f->ended; });
        QCOMPARE(f->dialogs.entries.size(), 2);
        QCOMPARE(f->dialogs.entries[0].kind, ScriptedDialogs::Information);
        QVERIFY(f->dialogs.entries[0].text.contains(QStringLiteral("пароль администратора")));
        QCOMPARE(f->dialogs.entries[1].kind, ScriptedDialogs::Question);
        QCOMPARE(f->dialogs.entries[1].text, tarvel::TrainingOfferText(f->dataDir()));
        // With nothing stored, the report period starts on the current day.
        QCOMPARE(f->session.ReportStart, testutil::dt(QStringLiteral("15.03.2024")));
        QCOMPARE(f->session.DataDir, f->dataDir());
        QVERIFY(QFileInfo(f->dataDir() + tarvel::kJournalFileName).isFile());
        // Refusing leaves a journal file of zero bytes, which is a valid database without records.
        // The file's presence also keeps the offer from coming back, as the first row of
        // laterStartsAskNothing shows.
        QCOMPARE(QFileInfo(f->dataDir() + tarvel::kJournalFileName).size(), 0);
        QVERIFY(f->session.JournalList.isEmpty());
    }

    void firstStartMakesTheTrainingBase() {
        // 02.01.27: the quarter October-December 2026, the report from December, both to 31.01.27.
        f->setToday(QStringLiteral("02.01.2027"));
        f->dialogs.answers = {true};
        f->start();
        QCOMPARE(f->dialogs.entries.size(), 2);
        QCOMPARE(f->dialogs.entries[0].text, tarvel::TrainingOfferText(f->dataDir()));
        QVERIFY(f->dialogs.entries[0].text.contains(QStringLiteral("Создать учебную базу?")));
        QVERIFY(f->dialogs.entries[0].text.contains(f->dataDir()));
        QCOMPARE(f->dialogs.entries[1].kind, ScriptedDialogs::Information);
        const QString made = f->dialogs.entries[1].text;
        QVERIFY2(made.contains(QStringLiteral("войдите под именем «Бухгалтер»")), qPrintable(made));
        // The message names the quarter of the postings, which ends on 31.12.26. The working
        // period checked below runs a month further, to 31.01.27, so that the current day,
        // 02.01.27, falls inside it.
        QVERIFY2(made.contains(QStringLiteral("с 01.10.26 по 31.12.26")), qPrintable(made));

        QCOMPARE(tarvel::formatDateTime(f->session.WorkStart), QStringLiteral("01.10.26 00:00:00"));
        QCOMPARE(tarvel::formatDateTime(f->session.ReportStart), QStringLiteral("01.12.26 00:00:00"));
        // Ends of periods carry the last second of the day, so postings made at any time on
        // 31.01.27 still belong to the period; starts carry midnight.
        QCOMPARE(tarvel::formatDateTime(f->session.WorkEnd), QStringLiteral("31.01.27 23:59:59"));
        QCOMPARE(tarvel::formatDateTime(f->session.ReportEnd), QStringLiteral("31.01.27 23:59:59"));
        QCOMPARE(main().findChild<QLabel*>(QStringLiteral("lbPeriod"))->text(),
                 QStringLiteral("период с 01.12.26 по 31.01.27"));
        // The periods were stored, the base loaded, its chart read by the chart window.
        const tarvel::TParamIni stored = tarvel::ReadParams(f->store, f->session.today(), {}).params;
        // The store is read afresh and compared with the session, which shows that the periods
        // were written and not merely set in memory.
        QCOMPARE(stored.WorkStart, f->session.WorkStart);
        QCOMPARE(stored.ReportStart, f->session.ReportStart);
        QVERIFY(f->session.JournalList.count() >= 200);
        QVERIFY(made.contains(QString::number(f->session.JournalList.count())));
        QVERIFY(tarvel::AccountExists(f->session.PlanCountList, QStringLiteral("6802")));

        // The training postings are the operator's who logs in under that name.
        logIn(tarvel::kTrainingUser);
        QTRY_VERIFY(main().isVisible());
        QCOMPARE(f->session.OperatorName, QStringLiteral("Бухгалтер"));
        QCOMPARE(f->session.JournalList.at(0)->User.text(), f->session.OperatorName);
        // Lets anything queued by the login run before the count is taken. It stays at two because
        // 02.01.27 lies in the report period, so no notice about the date is added.
        QCoreApplication::processEvents();
        QCOMPARE(f->dialogs.entries.size(), 2);
    }

    // Either sign of earlier use is enough on its own to hold back the offer: a journal file
    // without settings, or settings without a journal file.
    void laterStartsAskNothing_data() {
        QTest::addColumn<bool>("settings");
        QTest::newRow("a database in the folder") << false;
        QTest::newRow("settings of an earlier start") << true;
    }
    void laterStartsAskNothing() {
        QFETCH(bool, settings);
        if (settings)
            f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                             QStringLiteral("31.03.2024"), m_verifier);
        else
            f->writeJournal({});
        f->setToday(QStringLiteral("15.03.2024"));
        f->start();
        QVERIFY(f->dialogs.entries.isEmpty());
        // Only the first row wrote a journal. In the second the start must not create one, so the
        // file exists exactly when there were no settings.
        QCOMPARE(QFileInfo::exists(f->dataDir() + tarvel::kJournalFileName), !settings);
        // A training base would have brought a chart of accounts, so its absence shows that none
        // was made silently.
        QVERIFY(!QFileInfo::exists(f->dataDir() + tarvel::kPlanCountFileName));
    }

    void hideInputShowsDots() {
        startWithPeriod();
        auto* edit = in<QLineEdit>(logging(), "edLogging");
        auto* hide = in<QCheckBox>(logging(), "cbHide");
        QCOMPARE(hide->text(), QStringLiteral("Скрыть ввод"));
        QVERIFY(!hide->isChecked());
        QVERIFY(hide->isEnabled());
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        typeText(edit, kPassword.left(4));
        // The box is ticked in the middle of typing: the display changes to dots, and the four
        // characters already there must survive.
        QTest::mouseClick(hide, Qt::LeftButton);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->text(), kPassword.left(4));
        // The one field keeps its name for a screen reader and its rule: the password logs in as the
        // administrator, with the dots on.
        QCOMPARE(edit->accessibleName(), QString());
        // With no accessible name of its own, the edit is announced by the label whose buddy it
        // is. Setting a name or breaking the buddy link would change what a screen reader says.
        QCOMPARE(in<QLabel>(logging(), "lbCaption")->buddy(), edit);
        logIn(kPassword);
        QTRY_VERIFY(admin().isVisible());
        // The password alone does not complete the login; the name is still to be given in the
        // second window. In operatorLogin the same flag is true.
        QVERIFY(!logging().loginCompleted());
    }

    void hideInputKeepsTheStepsReadable() {
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), m_verifier);
        f->setToday(QStringLiteral("15.03.2024"));
        f->session.Settings = &f->store;
        TfmMain window(f->session, f->dialogs, [] { return std::nullopt; });
        auto* edit = window.logging().findChild<QLineEdit*>(QStringLiteral("edLogging"));
        auto* hide = window.logging().findChild<QCheckBox*>(QStringLiteral("cbHide"));
        // Ticked before loading starts, so the steps are written while hiding is already asked
        // for.
        hide->setChecked(true);
        QList<QLineEdit::EchoMode> modes;
        connect(&window.logging(), &TfmLogging::stepShown, this, [&] { modes << edit->echoMode(); });
        window.FormCreate();
        // Proves that the mode was sampled at all six steps; with an empty list the check below
        // would pass without having looked at anything.
        QCOMPARE(modes.size(), 6);
        QVERIFY(!modes.contains(QLineEdit::Password));
        // Once the steps are over, the tick takes effect again without another click.
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
    }

    // The room the other columns take from the comment, without the operator column; the comment keeps
    // at least 1 on a narrow screen.
    int fixedColumns() {
        int sum = 0;
        // Every width is scaled on its own before adding, so rounding falls per column. If the
        // font left the widths unchanged, the sum would be 465 and the result 473; a viewport of
        // 1000 would then leave 527 for the comment.
        for (int width : {60, 65, 60, 60, 100, 60, 60})
            sum += tarvel::scaledWidth(width, main().journalGrid()->font());
        return sum + 8;
    }

    void operatorLogin() {
        startWithPeriod();
        // Made before the login, so a request sent while the main window opens is counted too.
        QSignalSpy period(&main(), &TfmMain::periodWindowRequested);
        logIn(QStringLiteral("  Сидоров  "));
        QTRY_VERIFY(main().isVisible());
        QVERIFY(!logging().isVisible());
        QVERIFY(logging().loginCompleted());
        QCOMPARE(f->session.OperatorName, QStringLiteral("Сидоров"));
        QVERIFY(!f->session.AdminMode);
        QVERIFY(!admin().isVisible());
        // The operator column is not removed from the model, only narrowed to nothing, so column
        // indexes stay the same in both modes.
        QCOMPARE(main().journalGrid()->columnWidth(JournalGridModel::ColUser), 0);
        // The viewport gets its final width through layout and resize events after the window is
        // shown, hence the retry. Both sides are read anew at each attempt.
        QTRY_COMPARE(main().journalGrid()->columnWidth(JournalGridModel::ColComment),
                     std::max(1, main().journalGrid()->viewport()->width() - fixedColumns()));
        QVERIFY(!main().menu().mmData->menuAction()->isVisible());
        QVERIFY(!main().menu().mmPassword->isVisible());
        // The request for the period window can arrive after the main window is visible, so
        // pending events are handled before its absence is claimed.
        QCoreApplication::processEvents();
        QCOMPARE(period.count(), 0);
        QVERIFY(f->dialogs.entries.isEmpty());
        QCOMPARE(f->ended, 0);
    }

    void verifyingRefusesASecondOk() {
        startWithPeriod();
        auto* edit = in<QLineEdit>(logging(), "edLogging");
        auto* ok = in<QPushButton>(logging(), "bbOk");
        typeText(edit, QStringLiteral("Сидоров"));
        QTest::mouseClick(ok, Qt::LeftButton);
        // Checked straight after the click, before anything waits on events, since this state
        // lasts only until the password check ends.
        QVERIFY(logging().verifying());
        QVERIFY(!ok->isEnabled());
        QVERIFY(edit->isReadOnly());
        // Return in the edit would be another way to OK. Neither it nor the typed letter may have
        // an effect while the first text is being checked, or the name could differ from what was
        // confirmed.
        QTest::keyClick(edit, Qt::Key_Return);
        typeText(edit, QStringLiteral("X"));
        QCOMPARE(edit->text(), QStringLiteral("Сидоров"));
        QTRY_VERIFY(main().isVisible());
        QCOMPARE(f->session.OperatorName, QStringLiteral("Сидоров"));
    }

    void blanksOnlyDoNothing() {
        startWithPeriod();
        // Trimmed, five blanks leave nothing: neither a name nor a password, so the window stays
        // open and no message appears.
        logIn(QStringLiteral("     "));
        QCoreApplication::processEvents();
        QVERIFY(logging().isVisible());
        QVERIFY(!main().isVisible());
        QVERIFY(!admin().isVisible());
        QVERIFY(!logging().loginCompleted());
        QVERIFY(f->session.OperatorName.isEmpty());
        QVERIFY(f->dialogs.entries.isEmpty());
        QCOMPARE(f->ended, 0);
    }

    void startupEditTakesAtMostFifteen() {
        startWithPeriod();
        auto* edit = in<QLineEdit>(logging(), "edLogging");
        // Nineteen letters typed, fifteen kept: the last four are refused by the edit, not cut off
        // at OK.
        typeText(edit, QStringLiteral("Константинопольский"));
        QCOMPARE(edit->text(), QStringLiteral("Константинополь"));
        QCOMPARE(edit->text().size(), 15);
    }

    void adminLogin_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("exact") << kPassword;
        QTest::newRow("surrounding blanks") << QStringLiteral("  ") + kPassword + QStringLiteral(" ");
    }
    void adminLogin() {
        QFETCH(QString, typed);
        startWithPeriod();
        logIn(typed);
        QTRY_VERIFY(admin().isVisible());
        QVERIFY(!logging().isVisible());
        QVERIFY(!main().isVisible());
        // Knowing the password does not switch the mode yet. It changes when the name is accepted,
        // so leaving the second window leaves the session without administrator rights.
        QVERIFY(!f->session.AdminMode);
        QCOMPARE(admin().windowTitle(), QStringLiteral("Администратор"));

        adminName(QStringLiteral("  Главный бухгалтер Иванова  "));
        QVERIFY(main().isVisible());
        QVERIFY(!admin().isVisible());
        QVERIFY(f->session.AdminMode);
        // Trimmed first, then cut to 15 characters: seven letters, a blank and seven more. Cutting
        // before trimming would count the two leading blanks and leave just 13 characters.
        QCOMPARE(f->session.OperatorName, QStringLiteral("Главный бухгалт"));
        const int operatorWidth = tarvel::scaledWidth(80, main().journalGrid()->font());
        QCOMPARE(main().journalGrid()->columnWidth(JournalGridModel::ColUser), operatorWidth);
        QVERIFY(main().menu().mmData->menuAction()->isVisible());
        QVERIFY(main().menu().mmPassword->isVisible());
        QCoreApplication::processEvents();
        // The comment gives the operator column its room.
        QTRY_COMPARE(main().journalGrid()->columnWidth(JournalGridModel::ColComment),
                     std::max(1, main().journalGrid()->viewport()->width() - fixedColumns() - operatorWidth));
        QCOMPARE(f->ended, 0);
        QVERIFY(f->dialogs.entries.isEmpty());
    }

    void adminBlankNameDoesNothing() {
        startWithPeriod();
        logIn(kPassword);
        QTRY_VERIFY(admin().isVisible());
        adminName(QStringLiteral("   "));
        QVERIFY(admin().isVisible());
        QVERIFY(!main().isVisible());
        QVERIFY(!f->session.AdminMode);
        QCOMPARE(f->ended, 0);
    }

    void passwordInOtherCaseIsAName() {
        startWithPeriod();
        // The check is sensitive to case, so the same letters in capitals are an ordinary operator
        // name and give no administrator mode.
        logIn(kPassword.toUpper());
        QTRY_VERIFY(main().isVisible());
        QVERIFY(!admin().isVisible());
        QVERIFY(!f->session.AdminMode);
        QCOMPARE(f->session.OperatorName, kPassword.toUpper());
    }

    void startupExitEndsProgram_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Выход") << "Выход";
        QTest::newRow("close box") << "close box";
        QTest::newRow("Esc") << "Esc";
    }
    void startupExitEndsProgram() {
        QFETCH(QString, how);
        startWithPeriod();
        if (how == "close box")
            logging().close();
        else if (how == "Esc")
            QTest::keyClick(in<QLineEdit>(logging(), "edLogging"), Qt::Key_Escape);
        else
            QTest::mouseClick(in<QPushButton>(logging(), "BitBtn2"), Qt::LeftButton);
        // Exactly one: a way out that both closes the window and reports the end on its own would
        // count two.
        QCOMPARE(f->ended, 1);
        QVERIFY(!logging().isVisible());
        QVERIFY(!main().isVisible());
    }

    void adminExitEndsProgram_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Выход") << "Выход";
        QTest::newRow("close box") << "close box";
        QTest::newRow("Esc") << "Esc";
    }
    void adminExitEndsProgram() {
        QFETCH(QString, how);
        startWithPeriod();
        logIn(kPassword);
        QTRY_VERIFY(admin().isVisible());
        QCOMPARE(f->ended, 0); // hiding the start-up window is no closing
        if (how == "close box")
            admin().close();
        else if (how == "Esc")
            QTest::keyClick(in<QLineEdit>(admin(), "edLogging"), Qt::Key_Escape);
        else
            QTest::mouseClick(in<QPushButton>(admin(), "bbExit"), Qt::LeftButton);
        QCOMPARE(f->ended, 1);
        QVERIFY(!main().isVisible());
        QVERIFY(!f->session.AdminMode);
    }

    void closingMainWindowEndsProgram_data() {
        QTest::addColumn<bool>("menu");
        QTest::newRow("mmClose") << true;
        QTest::newRow("close box") << false;
    }
    void closingMainWindowEndsProgram() {
        QFETCH(bool, menu);
        startWithPeriod();
        logIn(QStringLiteral("Сидоров"));
        QTRY_VERIFY(main().isVisible());
        // Guards the check at the end: the list has to hold something now for its emptiness after
        // closing to mean that it was released.
        QVERIFY(!f->session.JournalList.isEmpty());
        if (menu)
            main().menu().mmClose->trigger();
        else
            main().close();
        QCOMPARE(f->ended, 1);
        QVERIFY(f->session.JournalList.isEmpty());
        // One row remains with an empty list, the blank row the grid keeps after the last posting.
        QCOMPARE(main().journalModel().rowCount(), 1);
    }

    // Both ends of the report period belong to it. The neighbours on either side are the nearest
    // days outside; 2024 is a leap year, so the day before 1 March is 29 February.
    void todayOutsideReportPeriod_data() {
        QTest::addColumn<QString>("today");
        QTest::addColumn<bool>("outside");
        QTest::newRow("first day") << QStringLiteral("01.03.2024") << false;
        QTest::newRow("last day") << QStringLiteral("31.03.2024") << false;
        QTest::newRow("day before") << QStringLiteral("29.02.2024") << true;
        QTest::newRow("day after") << QStringLiteral("01.04.2024") << true;
    }
    void todayOutsideReportPeriod() {
        QFETCH(QString, today);
        QFETCH(bool, outside);
        startWithPeriod(today);
        QSignalSpy period(&main(), &TfmMain::periodWindowRequested);
        logIn(QStringLiteral("Сидоров"));
        QTRY_VERIFY(main().isVisible());
        if (outside) {
            // The notice and the request come by way of the event loop after the main window is
            // shown, so the count is awaited; a second request would make it differ from one.
            QTRY_COMPARE(period.count(), 1);
            QCOMPARE(f->dialogs.texts(), QStringList{tarvel::kDateOutsidePeriodText});
            QCOMPARE(f->dialogs.entries[0].kind, ScriptedDialogs::Information);
            QVERIFY(!logging().isVisible());
        } else {
            // Nothing can be waited for when nothing should happen, so the pending events are run
            // once and the counts are then expected to be zero.
            QCoreApplication::processEvents();
            QCOMPARE(period.count(), 0);
            QVERIFY(f->dialogs.entries.isEmpty());
        }
        // The window stays usable and the program goes on.
        QVERIFY(main().isVisible());
        QCOMPARE(f->ended, 0);
    }

    void todayOutsideAfterAdminLogin() {
        startWithPeriod(QStringLiteral("02.04.2024"));
        QSignalSpy period(&main(), &TfmMain::periodWindowRequested);
        logIn(kPassword);
        QTRY_VERIFY(admin().isVisible());
        // The date is judged once the administrator has given a name and the main window opens, by
        // the same rule as for an operator.
        adminName(QStringLiteral("Админ"));
        QTRY_COMPARE(period.count(), 1);
        QCOMPARE(f->dialogs.texts(), QStringList{tarvel::kDateOutsidePeriodText});
        QCOMPARE(f->ended, 0);
    }
};

// Supplies main() with an application object for the widgets. The .moc file is included after it
// because a class with Q_OBJECT declared in a .cpp file has its generated code compiled in that
// same file.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
