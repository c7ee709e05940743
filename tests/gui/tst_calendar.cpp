/*
 * Tests the modal calendar both on its own and as the posting window opens it. Since a modal
 * showing blocks its caller, each test queues its clicks on a zero timer before the showing
 * begins; they then run inside the calendar's own event loop and have to end it. Three endings are
 * told apart: OK keeps the new date and reports true, "Выход" goes back to the date the showing
 * began with, and the close box keeps the moved date but passes nothing on. The clock is fixed at
 * 15 March 2002, the day the calendar starts from.
 */
#include "journal/CalendarUnit.h"
#include "journal/DebCredUnit.h"
#include "ledger/Session.h"

#include "ScriptedDialogs.h"
#include "TestUtil.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

#include <functional>
#include <memory>

class TestCalendar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testutil::useRussianLocale(); }
    void init();
    void cleanup();

    void controls();
    void showingSelectsMonthAndYear();
    void monthAndYearMoveTheDay_data();
    void monthAndYearMoveTheDay();
    void okGivesTheDateToThePostingWindow();
    void exitRestoresTheKeptDate();
    void closeBoxKeepsTheMovedDate();
    void besideTheAskingWindow();
    void escapeIsExit();
    void enterOnADayIsOk();
    void restoredWindowKeepsTheDateOfTheUse();

private:
    // Finds a control by its object name; null when there is none of that name and type, so a
    // renamed control breaks these tests at run time, not when compiling.
    template <typename T> T* child(const char* name) { return m_calendar->findChild<T*>(QString::fromLatin1(name)); }
    // Runs the action inside the calendar's modal showing, then the showing ends however the action ends it.
    bool pickWith(const std::function<void()>& action);

    std::unique_ptr<Session> m_session;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TfmCalendar> m_calendar;
};

void TestCalendar::init() {
    m_session = std::make_unique<Session>();
    m_session->clock = [] { return QDateTime(QDate(2002, 3, 15), QTime(9, 0, 0)); };
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_calendar = std::make_unique<TfmCalendar>(*m_session);
}

void TestCalendar::cleanup() {
    // The calendar was made with the session, so it goes before it.
    m_calendar.reset();
    m_dialogs.reset();
    m_session.reset();
}

// The action must close the calendar, since pick() returns only then. The result is pick()'s own:
// true for OK, false for the other endings.
bool TestCalendar::pickWith(const std::function<void()>& action) {
    bool wasShown = false;
    QTimer::singleShot(0, this, [&] {
        // Recorded here and checked after pick(), since by then the window is hidden again.
        wasShown = m_calendar->isVisible() && m_calendar->isModal();
        action();
    });
    const bool ok = m_calendar->pick();
    // QVERIFY ends in a plain return, which does not compile in a function returning bool; the
    // lambda gives it a void one. A failure therefore marks the test failed, but the result is
    // still returned.
    [&] { QVERIFY(wasShown); }();
    return ok;
}

void TestCalendar::controls() {
    QCOMPARE(m_calendar->windowTitle(), QStringLiteral("Календарь"));
    auto* months = child<QComboBox>("cbMonthes");
    QVERIFY(!months->isEditable());
    QCOMPARE(months->count(), 12);
    QCOMPARE(months->itemText(0), QStringLiteral("январь"));
    QCOMPARE(months->itemText(4), QStringLiteral("май"));
    QCOMPARE(months->itemText(11), QStringLiteral("декабрь"));
    // Set by the window and not taken from the locale: a Russian week starts on Monday.
    QCOMPARE(child<QCalendarWidget>("Calendar1")->firstDayOfWeek(), Qt::Sunday);
    QCOMPARE(child<QPushButton>("bbAbort")->text(), QStringLiteral("Выход"));
    QVERIFY(child<QPushButton>("bbOK"));
    QCOMPARE(m_calendar->date(), QDate(2002, 3, 15));
}

void TestCalendar::showingSelectsMonthAndYear() {
    m_calendar->setDate(QDate(1999, 11, 3));
    const bool ok = pickWith([&] {
        // The list counts months from 0, so November is 10.
        QCOMPARE(child<QComboBox>("cbMonthes")->currentIndex(), 10);
        QCOMPARE(child<QSpinBox>("SpinEdit1")->value(), 1999);
        QCOMPARE(child<QCalendarWidget>("Calendar1")->selectedDate(), QDate(1999, 11, 3));
        child<QPushButton>("bbOK")->click();
    });
    QVERIFY(ok);
    QCOMPARE(m_calendar->date(), QDate(1999, 11, 3));
}

void TestCalendar::monthAndYearMoveTheDay_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("monthIndex");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("month") << QDate(2002, 3, 15) << 6 << 2002 << QDate(2002, 7, 15);
    QTest::newRow("year") << QDate(2002, 3, 15) << 2 << 2010 << QDate(2010, 3, 15);
    // The day is cut to the length of the new month: 31 January moved to February 2002 gives the
    // 28th, not a date in March.
    QTest::newRow("31st into February") << QDate(2002, 1, 31) << 1 << 2002 << QDate(2002, 2, 28);
    // Here the month index is already 1, so it is the change of year that cuts the 29th to the
    // 28th.
    QTest::newRow("29 February into a common year") << QDate(2004, 2, 29) << 1 << 2005 << QDate(2005, 2, 28);
}

void TestCalendar::monthAndYearMoveTheDay() {
    QFETCH(QDate, from);
    QFETCH(int, monthIndex);
    QFETCH(int, year);
    QFETCH(QDate, expected);
    m_calendar->setDate(from);
    const bool ok = pickWith([&] {
        child<QComboBox>("cbMonthes")->setCurrentIndex(monthIndex);
        child<QSpinBox>("SpinEdit1")->setValue(year);
        // Checked before OK, so the grid has to follow the two fields at once and not only when
        // the date is accepted.
        QCOMPARE(child<QCalendarWidget>("Calendar1")->selectedDate(), expected);
        child<QPushButton>("bbOK")->click();
    });
    QVERIFY(ok);
    QCOMPARE(m_calendar->date(), expected);
}

void TestCalendar::okGivesTheDateToThePostingWindow() {
    TfmDoDebCred posting(*m_session, *m_dialogs);
    posting.setCalendar(m_calendar.get());
    posting.newPosting();
    auto* data = posting.findChild<QLineEdit*>(QStringLiteral("meData"));
    // pickWith() does not fit here, as the posting window itself calls the calendar. The timer is
    // queued before the click because click() returns only when the showing is over.
    QTimer::singleShot(0, this, [&] {
        child<QCalendarWidget>("Calendar1")->setSelectedDate(QDate(2002, 3, 7));
        child<QPushButton>("bbOK")->click();
    });
    posting.findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
    QCOMPARE(data->text(), QStringLiteral("07.03.02"));

    // Not set from the field: the next use starts from the calendar's own date.
    data->setText(QStringLiteral("01.01.02"));
    QTimer::singleShot(0, this, [&] {
        QCOMPARE(child<QCalendarWidget>("Calendar1")->selectedDate(), QDate(2002, 3, 7));
        child<QPushButton>("bbAbort")->click();
    });
    // The showing ends with "Выход", so the text typed into the field stays as it was.
    posting.findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
    QCOMPARE(data->text(), QStringLiteral("01.01.02"));
}

void TestCalendar::exitRestoresTheKeptDate() {
    const bool ok = pickWith([&] {
        // Both fields are moved, to September 2007, so that going back has to undo the month as
        // well as the year.
        child<QComboBox>("cbMonthes")->setCurrentIndex(8);
        child<QSpinBox>("SpinEdit1")->setValue(2007);
        child<QPushButton>("bbAbort")->click();
    });
    QVERIFY(!ok);
    QCOMPARE(m_calendar->date(), QDate(2002, 3, 15));
    QCOMPARE(child<QCalendarWidget>("Calendar1")->selectedDate(), QDate(2002, 3, 15));
}

void TestCalendar::closeBoxKeepsTheMovedDate() {
    TfmDoDebCred posting(*m_session, *m_dialogs);
    posting.setCalendar(m_calendar.get());
    posting.newPosting();
    auto* data = posting.findChild<QLineEdit*>(QStringLiteral("meData"));
    QTimer::singleShot(0, this, [&] {
        child<QComboBox>("cbMonthes")->setCurrentIndex(8);
        child<QSpinBox>("SpinEdit1")->setValue(2007);
        m_calendar->close();
    });
    posting.findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
    // The field still has the day the new posting began with, while the calendar itself has moved
    // on to 15 September 2007.
    QCOMPARE(data->text(), QStringLiteral("15.03.02"));
    QCOMPARE(m_calendar->date(), QDate(2007, 9, 15));

    // The next showing starts there, and "Выход" then goes back to it, not to the day before.
    const bool ok = pickWith([&] {
        QCOMPARE(child<QComboBox>("cbMonthes")->currentIndex(), 8);
        QCOMPARE(child<QSpinBox>("SpinEdit1")->value(), 2007);
        child<QComboBox>("cbMonthes")->setCurrentIndex(0);
        child<QPushButton>("bbAbort")->click();
    });
    QVERIFY(!ok);
    QCOMPARE(m_calendar->date(), QDate(2007, 9, 15));
}

void TestCalendar::enterOnADayIsOk() {
    m_calendar->setDate(QDate(2002, 3, 15));
    const bool ok = pickWith([&] {
        // The grid of days is a view inside QCalendarWidget with no name set here, so it is looked
        // up by type. It needs the focus, as the keys are meant for the grid and not for the month
        // or year field.
        auto* days = child<QCalendarWidget>("Calendar1")->findChild<QAbstractItemView*>();
        QVERIFY(days);
        days->setFocus();
        // Right moves the selection from the 15th to the 16th, and Return then accepts that day.
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
    });
    QVERIFY(ok);
    QCOMPARE(m_calendar->date(), QDate(2002, 3, 16));
    QVERIFY(!m_calendar->isVisible());
}

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"

void TestCalendar::besideTheAskingWindow() {
    // Asked from a window at the left or the right edge, the calendar opens beside it, on the screen.
    TfmDoDebCred posting(*m_session, *m_dialogs);
    posting.setCalendar(m_calendar.get());
    posting.newPosting();
    QVERIFY(QTest::qWaitForWindowActive(&posting));
    const QRect area = posting.screen()->availableGeometry();
    for (bool left : {true, false}) {
        // QRect::right() is the last column inside the area, hence the + 1: with columns 0 to 1279
        // and a frame 300 wide, the window goes to 980 and ends exactly at 1279.
        posting.move(left ? area.left() : area.right() + 1 - posting.frameGeometry().width(), area.top());
        // A window manager may carry out the move later, so the position is waited for; the
        // calendar is placed by where the window really stands.
        QTRY_COMPARE(posting.frameGeometry().top(), area.top());
        QRect shown;
        QTimer::singleShot(0, this, [&] {
            // Taken while the calendar is open, with its frame, since the checks below compare
            // whole windows on the screen.
            shown = m_calendar->frameGeometry();
            child<QPushButton>("bbAbort")->click();
        });
        posting.findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
        QVERIFY(!shown.intersects(posting.frameGeometry()));
        QVERIFY(area.contains(shown));
        // At the left edge the calendar has to open to the right of the window, at the right edge
        // to the left of it.
        QCOMPARE(shown.left() > posting.frameGeometry().left(), left);
    }

    // Asked from no window: the middle of the screen.
    QPoint centre;
    QTimer::singleShot(0, this, [&] {
        centre = m_calendar->geometry().center();
        child<QPushButton>("bbAbort")->click();
    });
    posting.hide();
    QCoreApplication::processEvents();
    if (QApplication::activeWindow())
        QSKIP("a window other than the calendar is active");
    m_calendar->pick();
    QVERIFY((centre - area.center()).manhattanLength() <= 8);
}

void TestCalendar::escapeIsExit() {
    const bool ok = pickWith([&] {
        child<QComboBox>("cbMonthes")->setCurrentIndex(8);
        // Sent to the year field and not to the window: the key has to work from the control that
        // has the focus.
        QTest::keyClick(child<QSpinBox>("SpinEdit1"), Qt::Key_Escape);
    });
    QVERIFY(!ok);
    QCOMPARE(m_calendar->date(), QDate(2002, 3, 15));
    // Enter in the year field is OK.
    QVERIFY(pickWith([&] {
        child<QSpinBox>("SpinEdit1")->setValue(2004);
        QTest::keyClick(child<QSpinBox>("SpinEdit1"), Qt::Key_Return);
    }));
    QCOMPARE(m_calendar->date(), QDate(2004, 3, 15));
}

void TestCalendar::restoredWindowKeepsTheDateOfTheUse() {
    // The system shows the window again (after a minimise) in the middle of a use: "Выход" still goes
    // back to the date the use began with.
    const QDate before = m_calendar->date();
    const bool ok = pickWith([&] {
        child<QComboBox>("cbMonthes")->setCurrentIndex(8);
        QShowEvent restored;
        // Marks the event as coming from the window system. That is how a restore differs from the
        // show event of a new use, at which the date to go back to is noted.
        QSpontaneKeyEvent::setSpontaneous(&restored);
        // notify(), since sendEvent() would take the mark off.
        QCoreApplication::instance()->notify(m_calendar.get(), &restored);
        child<QPushButton>("bbAbort")->click();
    });
    QVERIFY(!ok);
    // Had the restore been taken for a new use, "Выход" would give 15 September 2002, the date
    // moved to just before it.
    QCOMPARE(m_calendar->date(), before);
}
