// The keyboard comes back to the window that asked, under a real window manager (Xvfb and openbox,
// started by the test): after a message box, after the calendar, and after the add dialog that a failed
// check of the posting window opened. The posting and period windows are tool windows, to which a window
// manager gives no focus back by itself.
#include "StartFixture.h"
#include "XSession.h"

#include "journal/CalendarUnit.h"
#include "journal/DebCredUnit.h"
#include "journal/LoggingUnit.h"
#include "journal/Main.h"
#include "journal/MainMenu.h"
#include "journal/PeriodUnit.h"
#include "reference/CorrectPlanCountUnit.h"
#include "reference/PlanCountUnit.h"
#include "widgets/MessageBoxDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>

using testutil::record;

namespace {

template <class T> T* child(const QObject* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    [&] { QVERIFY2(found, qPrintable(name)); }();
    return found;
}

// Presses a key in the next modal window of the given class, once it has the keyboard.
template <class Modal> std::shared_ptr<bool> answerNext(Qt::Key key) {
    auto pressed = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, key, pressed] {
        auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
        if (!modal || QApplication::activeWindow() != modal)
            return;
        timer->stop();
        timer->deleteLater();
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClick(target, key);
        *pressed = true;
    });
    timer->start();
    return pressed;
}

} // namespace

class TestFocusWm : public QObject {
    Q_OBJECT

    std::unique_ptr<StartFixture> f;
    std::unique_ptr<MessageBoxDialogs> boxes;
    std::unique_ptr<ProgramWindows> windows;

    TfmMain& main() { return windows->main(); }
    TfmDoDebCred& post() { return windows->doDebCred(); }
    QLineEdit* postEdit(const char* name) { return child<QLineEdit>(&post(), QString::fromLatin1(name)); }

    // The posting window open and active, the keyboard in the field.
    void openPosting(const char* field) {
        main().menu().ppmNew->trigger();
        QVERIFY(QTest::qWaitForWindowActive(&post()));
        QWidget* w = post().findChild<QWidget*>(QString::fromLatin1(field));
        QVERIFY(w);
        w->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w);
    }

    // The focus where it is to be, and still there once the window manager has done all it does.
    static void staysWith(QWidget* window, QWidget* field) {
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::qWait(400);
        QCOMPARE(QApplication::activeWindow(), window);
        QCOMPARE(QApplication::focusWidget(), field);
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        testutil::useRussianLocale();
    }

    void init() {
        f = std::make_unique<StartFixture>();
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), QString());
        f->writeJournal({record({.date = QStringLiteral("10.03.2024"),
                                 .debet = 50,
                                 .credit = 51,
                                 .sum = 100,
                                 .id = QStringLiteral("{P1}")})});
        testutil::writeFile(f->dataDir() + tarvel::kPlanCountFileName,
                            testutil::listBytes({"50 = Касса", "51 = Расчетный счет"}));
        testutil::writeFile(f->dataDir() + tarvel::kAnalitPlanFileName, testutil::listBytes({"1 = Ромашка"}));
        f->setToday(QStringLiteral("15.03.2024"));
        f->session.Settings = &f->store;
        boxes = std::make_unique<MessageBoxDialogs>();
        windows = std::make_unique<ProgramWindows>(
            f->session, *boxes, [] { return std::optional<QString>(QStringLiteral("начальный")); }, [] {});
        TfmLogging& logging = main().logging();
        QVERIFY(QTest::qWaitForWindowActive(&logging));
        typeText(child<QLineEdit>(&logging, QStringLiteral("edLogging")), QStringLiteral("Иванов"));
        QTest::keyClick(child<QLineEdit>(&logging, QStringLiteral("edLogging")), Qt::Key_Return);
        QTRY_VERIFY(main().isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&main()));
    }
    void cleanup() {
        windows.reset();
        boxes.reset();
        f.reset();
    }

    void afterAMessageBox() {
        openPosting("edComment");
        // No debit: the check says so in a message box.
        const auto answered = answerNext<QMessageBox>(Qt::Key_Return);
        QTest::keyClick(postEdit("edComment"), Qt::Key_Return);
        QVERIFY(*answered);
        staysWith(&post(), postEdit("edComment"));
    }

    void afterTheCalendar_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("OK") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void afterTheCalendar() {
        QFETCH(int, key);
        openPosting("SpeedButton1");
        const auto answered = answerNext<TfmCalendar>(Qt::Key(key));
        QTest::keyClick(child<QPushButton>(&post(), QStringLiteral("SpeedButton1")), Qt::Key_Space);
        QVERIFY(*answered);
        staysWith(&post(), child<QPushButton>(&post(), QStringLiteral("SpeedButton1")));
    }

    void afterTheAddDialog() {
        openPosting("edSum");
        postEdit("edDebet")->setText(QStringLiteral("99"));
        postEdit("edCredit")->setText(QStringLiteral("51"));
        postEdit("edSum")->setText(QStringLiteral("5"));
        const auto answered = answerNext<QMessageBox>(Qt::Key_Return);
        QTest::keyClick(postEdit("edSum"), Qt::Key_Return);
        QVERIFY(*answered);
        // The message is followed by the add dialog, which keeps the keyboard.
        QDialog* dialog = windows->planCount().correctDialog();
        QLineEdit* description = child<QLineEdit>(dialog, QStringLiteral("edPComment"));
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        QTRY_COMPARE(QApplication::focusWidget(), description);
        QTest::qWait(300);
        QCOMPARE(QApplication::activeWindow(), dialog);
        typeText(description, QStringLiteral("Прочие"));
        QTest::keyClick(description, Qt::Key_Return);
        QTRY_VERIFY(!dialog->isVisible());
        staysWith(&post(), postEdit("edSum"));
    }

    // A message followed by a window of its own (the period window for a date outside the working
    // period): that window keeps the keyboard.
    void windowOpenedAfterTheMessageKeepsIt() {
        openPosting("edSum");
        postEdit("meData")->setText(QStringLiteral("12.03.25"));
        postEdit("edDebet")->setText(QStringLiteral("50"));
        postEdit("edCredit")->setText(QStringLiteral("51"));
        postEdit("edSum")->setText(QStringLiteral("5"));
        const auto answered = answerNext<QMessageBox>(Qt::Key_Return);
        QTest::keyClick(postEdit("edSum"), Qt::Key_Return);
        QVERIFY(*answered);
        TfmPeriod& period = windows->period();
        QTRY_VERIFY(period.isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &period);
        QTest::qWait(400);
        QCOMPARE(QApplication::activeWindow(), &period);
    }

    void periodWindowAfterAMessageBox() {
        main().menu().mmPeriod->trigger();
        TfmPeriod& period = windows->period();
        QVERIFY(QTest::qWaitForWindowActive(&period));
        // An operator may not pick the working period's dates: a message says so.
        QPushButton* button = child<QPushButton>(&period, QStringLiteral("sbStartData"));
        button->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), button);
        const auto answered = answerNext<QMessageBox>(Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(*answered);
        staysWith(&period, button);
    }
};

int main(int argc, char** argv) {
    QTemporaryDir work;
    XSession x;
    const QByteArray display = x.start(work.path());
    if (display.isEmpty()) {
        std::fprintf(stderr, "FAIL: no display with a window manager: %s\n", qPrintable(x.error));
        return 1;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestFocusWm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_focuswm.moc"
