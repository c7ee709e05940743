/*
 * Drives the period window the way a user would, typing into its named edits and clicking its
 * buttons, then checks what came out: session dates, recorded dialogs, emitted signals, status
 * text and the settings file. A fresh session, store, calendar and window are built for each run
 * of a test, so nothing carries over between tests or data rows. Most tests show the window, put
 * dd.mm.yy texts in the edits and click BitBtn1, which either refuses with one dialog and leaves
 * the window open, or applies the dates and hides it. The clock is fixed, so results do not depend
 * on the day of the run.
 */
#include "journal/CalendarUnit.h"
#include "journal/PeriodUnit.h"
#include "ledger/RegistryUnit.h"
#include "ledger/Session.h"

#include "ScriptedDialogs.h"
#include "TestUtil.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace testutil;

namespace {

// A store whose writes never arrive.
class LostStore : public tarvel::IniSettingsStore {
public:
    using IniSettingsStore::IniSettingsStore;
    // The base close still runs, and only its result is replaced. The false return is what has to
    // lead to the error dialog checked in settingsThatCannotBeStoredAreTold.
    bool close() override {
        IniSettingsStore::close();
        return false;
    }
};

// Compared letter for letter with the window's status texts. kReading is expected only when the
// journal is read again, while kBuilding and kReady are expected after an accepted OK even without
// a reread.
const QString kReady = QStringLiteral("Готово...");
const QString kReading = QStringLiteral("Чтение данных...");
const QString kBuilding = QStringLiteral("Построение журнала...");

} // namespace

// Qt Test calls the private slots by name. initTestCase runs once, init and cleanup run around
// each test and each data row, and a slot ending in _data supplies the rows for the slot it is
// named after.
class TestPeriod : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useRussianLocale(); }
    void init();
    void cleanup();

    void creationFillsTheEdits();
    void refusals_data();
    void refusals();
    void accepted_data();
    void accepted();
    void unreadableDate_data();
    void unreadableDate();
    void reloadOnlyWhenTheWorkingPeriodChanged();
    void theMainWindowsLoaderIsUsed();
    void workingPeriodForAdministratorOnly();
    void startLockedByPeriodClosing();
    void exitAppliesNothing_data();
    void exitAppliesNothing();
    void enterInADateFieldIsOk();
    void tabGoesInReadingOrder();
    void settingsThatCannotBeStoredAreTold();
    void centredOnTheScreen();

private:
    // Looks the widget up by objectName, so these strings must match the names set in the window.
    // findChild returns null for an unknown name, and callers use the result without checking it.
    QLineEdit* edit(const char* name) { return m_window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return m_window->findChild<QPushButton*>(QString::fromLatin1(name)); }
    void setTexts(const QString& ws, const QString& we, const QString& rs, const QString& re);
    QString journalPath() const { return m_session->journalPath(); }

    // Declared in order of dependency: the session points to the store, the calendar is built on
    // the session, and the window is built on the session and the dialogs and is given the
    // calendar. Keep a new member after whatever it refers to.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<tarvel::IniSettingsStore> m_store;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TfmCalendar> m_calendar;
    std::unique_ptr<TfmPeriod> m_window;
};

// Starts each test with all of 2002 as the working period and February 2002 as the reporting
// period. Period ends carry 23:59:59 so that the whole last day belongs to the period. Many tests
// change only one edit and rely on these values for the rest.
void TestPeriod::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<tarvel::IniSettingsStore>(m_dir->filePath(QStringLiteral("settings.ini")));
    m_session = std::make_unique<Session>();
    m_session->DataDir = m_dir->path() + QLatin1Char('/');
    m_session->AdminPassword = QStringLiteral("verifier");
    // A plain pointer: m_store keeps ownership and has to outlive the session's use of it.
    m_session->Settings = m_store.get();
    m_session->clock = [] { return QDateTime(QDate(2002, 3, 15), QTime(12, 0, 0)); };
    m_session->WorkStart = dt(QStringLiteral("01.01.2002"));
    m_session->WorkEnd = dt(QStringLiteral("31.12.2002 23:59:59"));
    m_session->ReportStart = dt(QStringLiteral("01.02.2002"));
    m_session->ReportEnd = dt(QStringLiteral("28.02.2002 23:59:59"));
    // Administrator mode is the default here because the working period's edits are disabled
    // without it. Tests of the restricted mode switch it off themselves.
    m_session->AdminMode = true;
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_calendar = std::make_unique<TfmCalendar>(*m_session);
    // Built only after the session dates are set, because creationFillsTheEdits expects the edits
    // to be filled without the window ever being shown.
    m_window = std::make_unique<TfmPeriod>(*m_session, *m_dialogs);
    m_window->setCalendar(m_calendar.get());
}

// Tears down in the reverse order of init, so no object outlives something it refers to. The
// temporary directory goes last because the store's file lies in it.
void TestPeriod::cleanup() {
    m_window.reset();
    m_calendar.reset();
    m_dialogs.reset();
    m_session.reset();
    m_store.reset();
    m_dir.reset();
}

// Takes working start, working end, reporting start and reporting end, the same order as the text
// lists in the data tables. It only fills the edits; the caller clicks BitBtn1 to have them
// checked.
void TestPeriod::setTexts(const QString& ws, const QString& we, const QString& rs, const QString& re) {
    edit("meStartData")->setText(ws);
    edit("meEndData")->setText(we);
    edit("meShowingStart")->setText(rs);
    edit("meShowingEnd")->setText(re);
}

void TestPeriod::creationFillsTheEdits() {
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Настройка периодов"));
    QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(edit("meStartData")->text(), QStringLiteral("01.01.02"));
    QCOMPARE(edit("meEndData")->text(), QStringLiteral("31.12.02"));
    QCOMPARE(edit("meShowingStart")->text(), QStringLiteral("01.02.02"));
    QCOMPARE(edit("meShowingEnd")->text(), QStringLiteral("28.02.02"));
    QCOMPARE(m_window->statusText(), kReady);
    QCOMPARE(button("BitBtn2")->text(), QStringLiteral("Выход"));
    for (const char* name : {"sbStartData", "sbEndData", "sbShowingStart", "sbShowingEnd"})
        QCOMPARE(button(name)->text(), QStringLiteral("..."));
    // An emptied edit still shows the separators of its input mask. displayText() is compared
    // because text() leaves out the blank positions.
    edit("meShowingEnd")->clear();
    QCOMPARE(edit("meShowingEnd")->displayText(), QStringLiteral("  .  .  "));
}

// Each row gives the four typed texts, the expected message, the edit that gets corrected and its
// new text. The correction is the limit that was broken: in the first row the start 01.06.02 lies
// after the end 01.01.02, so the start edit becomes 01.01.02.
void TestPeriod::refusals_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("corrected");
    QTest::addColumn<QString>("suggestion");
    QTest::newRow("working end before start")
        << QStringList{"01.06.02", "01.01.02", "01.03.02", "31.03.02"}
        << QStringLiteral("Начальная дата расчетного периода больше конечной!\r\nПравильно настройте рабочий период!")
        << "meStartData"
        << "01.01.02";
    QTest::newRow("reporting start before working start")
        << QStringList{"01.01.02", "31.12.02", "31.12.01", "31.03.02"}
        << QStringLiteral("Начальная дата отчетного периода меньше начала рабочего периода!\r\n"
                          "Правильно настройте отчетный период!")
        << "meShowingStart"
        << "01.01.02";
    // The typed 01.01.03 is one day past the working end, so the edit is set back to 31.12.02.
    QTest::newRow("reporting end after working end")
        << QStringList{"01.01.02", "31.12.02", "01.03.02", "01.01.03"}
        << QStringLiteral("Конечная дата отчетного периода больше конца рабочего периода!\r\n"
                          "Правильно настройте отчетный период!")
        << "meShowingEnd"
        << "31.12.02";
    QTest::newRow("reporting end before its start")
        << QStringList{"01.01.02", "31.12.02", "05.03.02", "01.03.02"}
        << QStringLiteral("Конечная дата отчетного периода меньше начальной!\r\nПравильно настройте отчетный период!")
        << "meShowingEnd"
        << "05.03.02";
    // The first failing check speaks; the later ones wait for the next OK.
    QTest::newRow("working check first")
        << QStringList{"01.06.02", "01.01.02", "05.03.02", "01.03.02"}
        << QStringLiteral("Начальная дата расчетного периода больше конечной!\r\nПравильно настройте рабочий период!")
        << "meStartData"
        << "01.01.02";
}

// A refusal must leave everything but the one corrected edit alone: the window stays open, no
// label signal goes out, and the session keeps the dates from init.
void TestPeriod::refusals() {
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    QFETCH(QString, corrected);
    QFETCH(QString, suggestion);
    QSignalSpy label(m_window.get(), &TfmPeriod::periodLabelChanged);
    m_window->show();
    setTexts(texts[0], texts[1], texts[2], texts[3]);
    button("BitBtn1")->click();
    // Comparing the whole list also proves that only one message was raised, even in the row where
    // both periods are reversed.
    QCOMPARE(m_dialogs->texts(), QStringList{message});
    QCOMPARE(m_dialogs->entries.at(0).kind, ScriptedDialogs::Information);
    QCOMPARE(edit(corrected.toLatin1().constData())->text(), suggestion);
    QVERIFY(m_window->isVisible());
    QCOMPARE(label.count(), 0);
    QCOMPARE(m_session->WorkStart, dt(QStringLiteral("01.01.2002")));
    QCOMPARE(m_session->ReportEnd, dt(QStringLiteral("28.02.2002 23:59:59")));
    // The store from init points at this path, so a missing file shows that the refusal came
    // before anything was saved.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("settings.ini"))));
}

// The expected dates show how typed days become moments: a start is taken at midnight and an end
// at 23:59:59, so 31.03.02 becomes 31.03.2002 23:59:59.
void TestPeriod::accepted_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("year and March") << QStringList{"01.01.02", "31.12.02", "01.03.02", "31.03.02"}
                                    << QStringList{"01.01.2002", "31.12.2002 23:59:59", "01.03.2002",
                                                   "31.03.2002 23:59:59"};
    // The limits are inclusive. Four equal days pass all the checks, and the period still runs
    // from 00:00:00 to 23:59:59 of that day.
    QTest::newRow("one day everywhere") << QStringList{"15.03.02", "15.03.02", "15.03.02", "15.03.02"}
                                        << QStringList{"15.03.2002", "15.03.2002 23:59:59", "15.03.2002",
                                                       "15.03.2002 23:59:59"};
    QTest::newRow("reporting equals working")
        << QStringList{"01.02.02", "28.02.02", "01.02.02", "28.02.02"}
        << QStringList{"01.02.2002", "28.02.2002 23:59:59", "01.02.2002", "28.02.2002 23:59:59"};
}

void TestPeriod::accepted() {
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    QSignalSpy label(m_window.get(), &TfmPeriod::periodLabelChanged);
    QSignalSpy journal(m_window.get(), &TfmPeriod::journalChanged);
    m_window->show();
    setTexts(texts[0], texts[1], texts[2], texts[3]);
    button("BitBtn1")->click();
    QCOMPARE(m_dialogs->texts(), QStringList());
    QCOMPARE(m_session->WorkStart, dt(expected[0]));
    QCOMPARE(m_session->WorkEnd, dt(expected[1]));
    QCOMPARE(m_session->ReportStart, dt(expected[2]));
    QCOMPARE(m_session->ReportEnd, dt(expected[3]));
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_window->statusText(), kReady);
    // Expected once in each row, including the first, where only the reporting period differs from
    // init. The signal therefore does not depend on a reread of the journal.
    QCOMPARE(journal.count(), 1);
    QCOMPARE(label.count(), 1);
    // The label uses the reporting dates as typed, with two-digit years: the first row gives
    // "период с 01.03.02 по 31.03.02".
    QCOMPARE(label.at(0).at(0).toString(), QStringLiteral("период с %1 по %2").arg(texts[2], texts[3]));

    // All six values are in the store.
    tarvel::IniSettingsStore reread(m_dir->filePath(QStringLiteral("settings.ini")));
    // The values are read back through a second store object opened on the same path. The callback
    // returns nullopt, so it cannot supply any of the values compared below.
    const tarvel::TParamIni p = tarvel::ReadParams(reread, m_session->today(), [] { return std::nullopt; }).params;
    QCOMPARE(p.WorkStart, dt(expected[0]));
    QCOMPARE(p.WorkEnd, dt(expected[1]));
    QCOMPARE(p.ReportStart, dt(expected[2]));
    QCOMPARE(p.ReportEnd, dt(expected[3]));
    QCOMPARE(p.DataDir, m_session->DataDir);
    QCOMPARE(p.AdminPassword, QStringLiteral("verifier"));
}

// The message quotes the text as the mask displays it, with blanks for missing digits, so "01.0"
// is reported as '01.0 .  '.
void TestPeriod::unreadableDate_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "meShowingEnd"
                           << "" << QStringLiteral("'  .  .  ' не является допустимой датой");
    QTest::newRow("incomplete") << "meStartData"
                                << "01.0" << QStringLiteral("'01.0 .  ' не является допустимой датой");
    // This text fills the mask completely, so it has to be turned down by the conversion to a
    // date.
    QTest::newRow("no such day") << "meEndData"
                                 << "30.02.02" << QStringLiteral("'30.02.02' не является допустимой датой");
}

void TestPeriod::unreadableDate() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    m_window->show();
    edit(field.toLatin1().constData())->setText(text);
    button("BitBtn1")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{message});
    // A date that cannot be read is an Error, while the range refusals in refusals() are
    // Information.
    QCOMPARE(m_dialogs->entries.at(0).kind, ScriptedDialogs::Error);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_session->WorkEnd, dt(QStringLiteral("31.12.2002 23:59:59")));
}

void TestPeriod::reloadOnlyWhenTheWorkingPeriodChanged() {
    // Both postings lie in the file only; JournalList starts empty. Whether records turn up in the
    // list therefore tells whether the file was read.
    writeJournal(journalPath(),
                 {record({.date = QStringLiteral("15.02.2002 10:00:00"), .debet = 60, .credit = 51, .sum = 100}),
                  record({.date = QStringLiteral("10.03.2002 10:00:00"), .debet = 60, .credit = 51, .sum = 40})});
    QSignalSpy status(m_window.get(), &TfmPeriod::statusChanged);

    // The list stands for what was loaded before; a reread would replace it.
    m_window->show();
    // The working dates equal those from init and only the reporting period moves to March, so the
    // list must stay empty and the reading status must not appear.
    setTexts(QStringLiteral("01.01.02"), QStringLiteral("31.12.02"), QStringLiteral("01.03.02"),
             QStringLiteral("31.03.02"));
    button("BitBtn1")->click();
    QCOMPARE(m_session->JournalList.count(), 0);
    QCOMPARE(status.count(), 2);
    QCOMPARE(status.at(0).at(0).toString(), kBuilding);
    QCOMPARE(status.at(1).at(0).toString(), kReady);

    status.clear();
    m_window->show();
    // Accepted only because the first pass already moved the reporting start to 01.03.02. With the
    // 01.02.02 from init, the reporting period would begin before the working one and be refused.
    edit("meStartData")->setText(QStringLiteral("01.03.02"));
    button("BitBtn1")->click();
    QCOMPARE(m_dialogs->texts(), QStringList());
    QCOMPARE(status.count(), 3);
    QCOMPARE(status.at(0).at(0).toString(), kReading);
    QCOMPARE(status.at(1).at(0).toString(), kBuilding);
    QCOMPARE(status.at(2).at(0).toString(), kReady);
    // The February posting is summed into opening records of the new start's eve; March stands alone.
    bool march = false, opening = false;
    // The working period now starts on 01.03.2002, so the posting of 15.02 must not appear under
    // its own date. Its sum is carried by records dated 28.02.2002, and the posting of 10.03 keeps
    // its date and time.
    for (const TJournalRecord* r : m_session->JournalList) {
        march = march || r->Data == dt(QStringLiteral("10.03.2002 10:00:00"));
        opening = opening || r->Data == dt(QStringLiteral("28.02.2002"));
        QVERIFY(r->Data != dt(QStringLiteral("15.02.2002 10:00:00")));
    }
    QVERIFY(march);
    QVERIFY(opening);

    // The flag is cleared on the next showing: a change of the reporting period alone reads nothing.
    m_session->JournalList.clear();
    status.clear();
    m_window->show();
    edit("meShowingEnd")->setText(QStringLiteral("20.03.02"));
    button("BitBtn1")->click();
    QCOMPARE(m_session->JournalList.count(), 0);
    QCOMPARE(status.count(), 2);
}

// The counter stands in for a real load. Moving the reporting end must not call the loader, and
// moving the working end to 30.11.02 must call it exactly once.
void TestPeriod::theMainWindowsLoaderIsUsed() {
    int loads = 0;
    m_window->setJournalLoader([&] { ++loads; });
    m_window->show();
    edit("meShowingEnd")->setText(QStringLiteral("20.02.02"));
    button("BitBtn1")->click();
    QCOMPARE(loads, 0);
    m_window->show();
    edit("meEndData")->setText(QStringLiteral("30.11.02"));
    button("BitBtn1")->click();
    QCOMPARE(loads, 1);
    QCOMPARE(m_session->WorkEnd, dt(QStringLiteral("30.11.2002 23:59:59")));
}

void TestPeriod::workingPeriodForAdministratorOnly() {
    m_session->AdminMode = false;
    m_window->show();
    QVERIFY(!edit("meStartData")->isEnabled());
    QVERIFY(!edit("meEndData")->isEnabled());
    QVERIFY(edit("meShowingStart")->isEnabled());
    QVERIFY(edit("meShowingEnd")->isEnabled());

    bool calendarShown = false;
    // Queued before the click, so that if the calendar opened and held up click(), this would run
    // inside its event loop and close it instead of leaving the test hanging.
    QTimer::singleShot(0, this, [&] {
        calendarShown = m_calendar->isVisible();
        m_calendar->reject();
    });
    button("sbEndData")->click();
    QCOMPARE(m_dialogs->texts(),
             QStringList{QStringLiteral("Настройка рабочего периода возможна\r\nтолько в режиме администрирования!")});
    // Lets the queued check run now, while the click's effect still stands and before the next
    // timer reuses calendarShown.
    QCoreApplication::processEvents();
    QVERIFY(!calendarShown);
    QCOMPARE(edit("meEndData")->text(), QStringLiteral("31.12.02"));

    // The reporting period's buttons work for everyone.
    m_calendar->setDate(QDate(2002, 3, 20));
    // Has to be queued before the click: the calendar is confirmed from inside the click, and the
    // chosen date is expected in the edit as soon as click() returns.
    QTimer::singleShot(0, this, [&] {
        calendarShown = m_calendar->isVisible();
        m_calendar->findChild<QPushButton*>(QStringLiteral("bbOK"))->click();
    });
    button("sbShowingEnd")->click();
    QVERIFY(calendarShown);
    QCOMPARE(edit("meShowingEnd")->text(), QStringLiteral("20.03.02"));

    // The window is hidden and shown again because the enabled state is expected to follow
    // AdminMode at the next showing.
    m_window->hide();
    m_session->AdminMode = true;
    m_window->show();
    QVERIFY(edit("meStartData")->isEnabled());
    QVERIFY(edit("meEndData")->isEnabled());
}

// The lock holds even in administrator mode, which init switches on, and covers the start only. It
// disables the "..." button too, whereas without administrator mode sbEndData can still be clicked
// and answers with a message.
void TestPeriod::startLockedByPeriodClosing() {
    m_window->setStartLocked(true);
    m_window->show();
    QVERIFY(!edit("meStartData")->isEnabled());
    QVERIFY(!button("sbStartData")->isEnabled());
    QVERIFY(edit("meEndData")->isEnabled());
    m_window->hide();
    m_window->setStartLocked(false);
    m_window->show();
    QVERIFY(edit("meStartData")->isEnabled());
    QVERIFY(button("sbStartData")->isEnabled());
}

void TestPeriod::exitAppliesNothing_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Выход") << false;
    QTest::newRow("Esc") << true;
}

void TestPeriod::exitAppliesNothing() {
    QFETCH(bool, escape);
    QSignalSpy label(m_window.get(), &TfmPeriod::periodLabelChanged);
    m_window->show();
    edit("meShowingEnd")->setText(QStringLiteral("10.02.02"));
    // The key goes to the edit, not to the window, so this covers Esc pressed while typing in a
    // field.
    if (escape)
        QTest::keyClick(edit("meShowingEnd"), Qt::Key_Escape);
    else
        button("BitBtn2")->click();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_session->ReportEnd, dt(QStringLiteral("28.02.2002 23:59:59")));
    QCOMPARE(label.count(), 0);
    // The edit keeps what was typed into it.
    m_window->show();
    // Showing the window again does not refill the edits from the session, so the rejected
    // 10.02.02 is still there although ReportEnd remains 28.02.2002.
    QCOMPARE(edit("meShowingEnd")->text(), QStringLiteral("10.02.02"));
}

void TestPeriod::enterInADateFieldIsOk() {
    m_window->show();
    edit("meShowingEnd")->setText(QStringLiteral("20.02.02"));
    // Return in the field must do the whole work of BitBtn1: apply the date, extended to 23:59:59,
    // and hide the window.
    QTest::keyClick(edit("meShowingEnd"), Qt::Key_Return);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_session->ReportEnd, dt(QStringLiteral("20.02.2002 23:59:59")));
}

void TestPeriod::tabGoesInReadingOrder() {
    // Tab skips disabled widgets, so the working period's edits must be enabled for all ten stops
    // to be reached.
    m_session->AdminMode = true;
    m_window->show();
    // Without an active window focusWidget() can be null, and the loop uses it directly.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    edit("meStartData")->setFocus();
    QStringList order;
    // The name is noted before Tab is pressed, so ten rounds cover four edits, four "..." buttons
    // and the two bottom buttons. Where the last Tab leads is not checked.
    for (int i = 0; i < 10; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"meStartData", "sbStartData", "meEndData", "sbEndData", "meShowingStart",
                                 "sbShowingStart", "meShowingEnd", "sbShowingEnd", "BitBtn1", "BitBtn2"}));
}

void TestPeriod::settingsThatCannotBeStoredAreTold() {
    LostStore lost(m_dir->filePath(QStringLiteral("lost.ini")));
    // Replaces the store from init for this test. The session holds only a pointer, so lost must
    // stay alive through the click that saves.
    m_session->Settings = &lost;
    m_window->show();
    edit("meShowingEnd")->setText(QStringLiteral("20.02.02"));
    button("BitBtn1")->click();
    QCOMPARE(m_dialogs->entries.size(), 1);
    QCOMPARE(m_dialogs->entries.at(0).kind, ScriptedDialogs::Error);
    // The periods hold for this run all the same.
    QCOMPARE(m_session->ReportEnd, dt(QStringLiteral("20.02.2002 23:59:59")));
}

// Supplies main() and runs the slots in the order the class declares them, so a test defined below
// this line runs as well. The moc include is needed because the Q_OBJECT class is declared in a
// .cpp file.
QTEST_MAIN(TestPeriod)
#include "tst_period.moc"

void TestPeriod::centredOnTheScreen() {
    // Also when it was moved away before, and when a window it belongs to stands elsewhere.
    m_window->move(0, 0);
    // Showing must override the move to the corner. The geometry is compared only once the window
    // is exposed, when its place on the screen is settled.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The available area leaves out taskbars and the like. The distance below is horizontal plus
    // vertical, so offsets of 5 and 3 pixels pass and 5 and 4 do not.
    const QPoint screen = m_window->screen()->availableGeometry().center();
    // A few pixels for the frame.
    QVERIFY((m_window->geometry().center() - screen).manhattanLength() <= 8);
    // The second round shows that centring happens again on a later showing, not just on the
    // first.
    m_window->close();
    m_window->move(0, 0);
    m_window->show();
    QVERIFY((m_window->geometry().center() - screen).manhattanLength() <= 8);
}
