// Help, the notes window, the About box and the calculator: the collection built with the program, F1 in
// the windows, the items of their menus.
#include "StartFixture.h"

#include "auxiliary/About.h"
#include "auxiliary/AuxiliaryCommands.h"
#include "auxiliary/Calculator.h"
#include "auxiliary/HelpCollection.h"
#include "auxiliary/HelpContexts.h"
#include "auxiliary/HelpViewer.h"
#include "auxiliary/MemoUnit.h"
#include "journal/DebCredUnit.h"
#include "journal/Main.h"
#include "journal/MainMenu.h"
#include "journal/PeriodUnit.h"
#include "reference/PlanCountUnit.h"

#include <QAction>
#include <QApplication>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Checks the help collection, the notes, the About box and the calculator command, some tests
// through the running program's windows and others on objects built by hand. init() gives a test
// its own StartFixture. Tests that need the whole program call start(), which prepares settings
// and the day before it builds the windows, and then read the result through shownPage(). Tests of
// the collection itself skip start(): they look the collection up from the test's own directory,
// make a working copy in a temporary directory and open a HelpViewer on it.
class TestHelp : public QObject {
    Q_OBJECT

private:
    // Dropped in cleanup(), so that windows of one test do not turn up in the next one's scan of
    // QApplication::topLevelWidgets().
    std::unique_ptr<StartFixture> f;

    // Settings and the current day go in first, because the windows are built by f->start() at the
    // end. No journal is written here; these tests do not need postings.
    ProgramWindows& start() {
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), QString());
        f->setToday(QStringLiteral("15.03.2024"));
        return f->start();
    }
    // Gives an empty name when there is no viewer yet or when it is hidden, so comparing with a
    // page name checks two things at once: that the help is on screen and that it shows that page.
    QString shownPage() {
        HelpViewer* viewer = f->windows->auxiliary().helpViewer();
        return viewer && viewer->isVisible() ? viewer->currentUrl().fileName() : QString();
    }

private slots:
    void init() { f = std::make_unique<StartFixture>(); }
    void cleanup() { f.reset(); }

    // The program's directory holds the collection that the build made; every context has its topic.
    void everyContextHasItsTopic_data() {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("page");
        // Pairs a context number with the file name of its page. The page name also serves as the
        // row's tag, so a failure names the topic at once.
        const std::pair<int, const char*> topics[] = {{helpcontext::About, "about.html"},
                                                      {helpcontext::Period, "period.html"},
                                                      {helpcontext::PlanCount, "plancount.html"},
                                                      {helpcontext::AnalitPlan, "analitplan.html"},
                                                      {helpcontext::Main, "journal.html"},
                                                      {helpcontext::DCReport, "dcreport.html"},
                                                      {helpcontext::Report, "report.html"},
                                                      {helpcontext::AnalitReport, "analitreport.html"},
                                                      {helpcontext::CorReport, "correport.html"},
                                                      {helpcontext::AnalitPlanItem, "analitplanitem.html"},
                                                      {helpcontext::PlanItem, "planitem.html"},
                                                      {helpcontext::SCorresp, "scorresp.html"},
                                                      {helpcontext::DoDebCred, "posting.html"},
                                                      {helpcontext::Memo, "memo.html"},
                                                      {helpcontext::ScrollReport, "scrollreport.html"}};
        // A context added to helpcontext::all without a row here stops the test. Only the lengths
        // are compared, so a new context needs its row written by hand.
        QCOMPARE(std::size(topics), std::size(helpcontext::all));
        for (const auto& [context, page] : topics)
            QTest::newRow(page) << context << QString::fromLatin1(page);
    }
    void everyContextHasItsTopic() {
        QFETCH(int, context);
        QFETCH(QString, page);
        const QString collection = tarvel::help::findCollection(QCoreApplication::applicationDirPath(), QString());
        QVERIFY(!collection.isEmpty());
        // Declared before the viewer and therefore destroyed after it: the directory with the
        // working copy has to outlive the help engine that has the copy open.
        QTemporaryDir cache;
        const std::unique_ptr<HelpViewer> viewer =
            HelpViewer::open(tarvel::help::workingCopy(collection, cache.path()));
        QVERIFY(viewer);
        // The context number is turned into a URL without showing anything. Only the last part of
        // the URL is compared, so the collection's namespace and folder play no part.
        const QUrl url = viewer->topicUrl(context);
        QCOMPARE(url.fileName(), page);
        // The page is in the collection, with its title.
        QVERIFY(viewer->engine().fileData(url).contains("<h1>"));
    }

    // After F1 and "Содержание" the contents tree marks the page shown, not the one before it.
    void contentsMarkThePageShown() {
        QTemporaryDir cache;
        const QString collection = tarvel::help::findCollection(QCoreApplication::applicationDirPath(), QString());
        const std::unique_ptr<HelpViewer> viewer =
            HelpViewer::open(tarvel::help::workingCopy(collection, cache.path()));
        QVERIFY(viewer);
        viewer->show();
        QHelpContentWidget* contents = viewer->engine().contentWidget();
        // Reads the tree's current entry and returns the file name of its page; without an entry
        // the name is empty and matches no page. It is a lambda so that QTRY_COMPARE can ask again
        // while the tree, which Qt fills in the background, catches up.
        const auto marked = [&] {
            const QModelIndex current = contents->currentIndex();
            QHelpContentItem* item = viewer->engine().contentModel()->contentItemAt(current);
            return item ? item->url().fileName() : QString();
        };
        // The return to the first topic matters: a tree lagging one page behind would mark
        // report.html when period.html is shown for the second time.
        for (const int context : {helpcontext::Period, helpcontext::Report, helpcontext::Period}) {
            QVERIFY(viewer->showTopic(context));
            QTRY_COMPARE(marked(), viewer->topicUrl(context).fileName());
        }
        // The expected page is taken from the viewer itself, since what counts here is that tree
        // and page agree. A topic shown afterwards must move the mark again.
        viewer->showContents();
        QTRY_COMPARE(marked(), viewer->currentUrl().fileName());
        QVERIFY(viewer->showTopic(helpcontext::Report));
        QTRY_COMPARE(marked(), QStringLiteral("report.html"));
    }

    void searchFindsTheBalancePages() {
        QTemporaryDir cache;
        const QString collection = tarvel::help::findCollection(QCoreApplication::applicationDirPath(), QString());
        const std::unique_ptr<HelpViewer> viewer =
            HelpViewer::open(tarvel::help::workingCopy(collection, cache.path()));
        QVERIFY(viewer);
        // The spy is attached before the search starts, so a search that finishes quickly cannot
        // slip past it.
        QSignalSpy done(viewer->engine().searchEngine(), &QHelpSearchEngine::searchingFinished);
        viewer->showSearch(QStringLiteral("сальдо"));
        // Waits up to 30 seconds instead of the usual five, as the full-text search may first have
        // to index a fresh copy of the collection.
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 30000);
        QStringList pages;
        QHelpSearchEngine* search = viewer->engine().searchEngine();
        // Asks for the whole range from 0 to the number of hits, so the checks below do not depend
        // on how the hits are ranked.
        for (const QHelpSearchResult& r : search->searchResults(0, search->searchResultCount()))
            pages << r.url().fileName();
        QVERIFY2(pages.contains(QStringLiteral("dcreport.html")), qPrintable(pages.join(u' ')));
        QVERIFY(pages.contains(QStringLiteral("periods.html")));
        // The page without the word has to be missing; otherwise a search that returned the whole
        // collection would pass as well.
        QVERIFY(!pages.contains(QStringLiteral("memo.html")));
    }

    void missingCollectionOpensNothing() {
        QTemporaryDir empty;
        // Built by hand, without ProgramWindows. The notes and the About box are declared before
        // the commands object that is given them, so they are destroyed after it.
        TfmMemo memo;
        Session session;
        TAboutBox about(session);
        AuxiliaryCommands aux(memo, about, empty.path());
        // Both ways into the help are tried on a directory that holds no collection. Neither may
        // create a viewer, and the loop below also rules out a message box or another window.
        aux.showHelp(helpcontext::Main);
        aux.showContents();
        QVERIFY(!aux.helpViewer());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    // F1 with or without a modifier, in a control of the window or in the window.
    void f1OpensTheWindowsTopic_data() {
        // The window is given by its objectName, which the test looks up among the top-level
        // widgets. The modifiers travel as int and are cast back before the key is sent.
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("page");
        QTest::newRow("posting") << "fmDoDebCred" << int(Qt::NoModifier) << "posting.html";
        QTest::newRow("posting, Shift") << "fmDoDebCred" << int(Qt::ShiftModifier) << "posting.html";
        QTest::newRow("chart, Ctrl") << "fmPlanCount" << int(Qt::ControlModifier) << "plancount.html";
        QTest::newRow("chart") << "fmPlanCount" << int(Qt::NoModifier) << "plancount.html";
        QTest::newRow("counterparties, Alt") << "fmAnalitPlan" << int(Qt::AltModifier) << "analitplan.html";
        QTest::newRow("journal, Shift") << "fmMain" << int(Qt::ShiftModifier) << "journal.html";
        QTest::newRow("periods") << "fmPeriod" << int(Qt::NoModifier) << "period.html";
        QTest::newRow("notes, Shift") << "fmMemo" << int(Qt::ShiftModifier) << "memo.html";
        QTest::newRow("sheet") << "fmDCReport" << int(Qt::NoModifier) << "dcreport.html";
        QTest::newRow("statement") << "fmReport" << int(Qt::NoModifier) << "report.html";
        QTest::newRow("card") << "fmAnalitReport" << int(Qt::NoModifier) << "analitreport.html";
        QTest::newRow("correspondence") << "fmCorReport" << int(Qt::NoModifier) << "correport.html";
        QTest::newRow("turnover") << "fmScrollReport" << int(Qt::NoModifier) << "scrollreport.html";
        QTest::newRow("account dialog") << "fmPlanItem" << int(Qt::ShiftModifier) << "planitem.html";
        QTest::newRow("counterparty dialog") << "fmAnalitPlanItem" << int(Qt::NoModifier) << "analitplanitem.html";
        QTest::newRow("correspondence dialog") << "fmSCorresp" << int(Qt::NoModifier) << "scorresp.html";
    }
    void f1OpensTheWindowsTopic() {
        QFETCH(QString, window);
        QFETCH(int, modifiers);
        QFETCH(QString, page);
        start();
        QWidget* w = nullptr;
        // Windows that were created but never shown are in this list too, which is why they can be
        // found by name before show(). The dialogs are also opened with show(), not exec(), so the
        // test is not held up in a modal loop.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == window)
                w = top;
        QVERIFY(w);
        w->show();
        // Being exposed is enough: QTest sends the key straight to the widget, so the window need
        // not be the active one.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The key goes where the focus is; the controls leave F1 to their window.
        QWidget* target = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(target, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(shownPage(), page);
        // Help must open without a message on the way; the fixture's scripted dialogs would have
        // recorded one.
        QCOMPARE(f->dialogs.entries.size(), 0);
    }

    // The About box is modal: its help belongs to it, or the box would block it. Afterwards the help is a
    // window of its own again.
    void f1InTheAboutBoxWhileItIsModal() {
        ProgramWindows& w = start();
        QString page;
        QWidget* owner = nullptr;
        // Queued before the menu item is triggered, because trigger() does not return while the
        // modal box is open. The timer fires inside the box's own event loop, and accept() at the
        // end lets trigger() return.
        QTimer::singleShot(0, &w.about(), [&] {
            QTest::keyClick(&w.about(), Qt::Key_F1, Qt::ShiftModifier);
            // The results are only stored here and compared after the box has closed. A failing
            // QCOMPARE in the lambda would leave just the lambda, skip accept() and keep the box
            // open.
            page = shownPage();
            owner = w.auxiliary().helpViewer()->parentWidget();
            w.about().accept();
        });
        w.main().menu().mmAbout->trigger();
        QCOMPARE(page, QStringLiteral("about.html"));
        QCOMPARE(owner, &w.about());
        // The same viewer is asked for again from the main window, now that no modal box is open;
        // the null parent below shows that it was released from the box.
        QTest::keyClick(&w.main(), Qt::Key_F1);
        QCOMPARE(shownPage(), QStringLiteral("journal.html"));
        QCOMPARE(w.auxiliary().helpViewer()->parentWidget(), nullptr);
    }

    void contentsOpensTheStartPage() {
        ProgramWindows& w = start();
        w.main().menu().mmHelpContents->trigger();
        QCOMPARE(shownPage(), QStringLiteral("index.html"));
        QAction* chartContents = w.planCount().findChild<QAction*>(QStringLiteral("mmContents"));
        QVERIFY(chartContents && chartContents->isEnabled());
        // Hidden first, since the viewer still shows index.html from the main window's command and
        // the last check would otherwise pass even if the chart's item did nothing.
        w.auxiliary().helpViewer()->hide();
        chartContents->trigger();
        QCOMPARE(shownPage(), QStringLiteral("index.html"));
    }

    void aboutShowsTheDataInUse() {
        ProgramWindows& w = start();
        QAction* chartAbout = w.planCount().findChild<QAction*>(QStringLiteral("mmAbout"));
        QVERIFY(chartAbout && chartAbout->isEnabled());
        QStringList texts;
        // The labels are read while the box is open, from a timer that was queued before the modal
        // trigger(), and the box is then accepted so that the test goes on.
        QTimer::singleShot(0, &w.about(), [&] {
            for (const char* name : {"ProductName", "Version", "lbBuild", "lbDataDir", "lbJournal"})
                texts << w.about().findChild<QLabel*>(QLatin1String(name))->text();
            texts << w.about().windowTitle();
            w.about().accept();
        });
        chartAbout->trigger();
        // Brought to the absolute form with native separators that the box displays, because the
        // fixture's path may be written differently.
        const QString dataDir = QDir::toNativeSeparators(QDir(f->dataDir()).absolutePath());
        // The order follows the list of label names in the lambda, with the window title last.
        QCOMPARE(texts, (QStringList{QStringLiteral("Product Name: Тарвел +"), QStringLiteral("Version 2.3"),
                                     QStringLiteral("Версия сборки: ") + TAboutBox::buildVersion(),
                                     QStringLiteral("Каталог данных: ") + dataDir,
                                     QStringLiteral("Журнал операций: ") + dataDir + QStringLiteral("/Journal.zelt"),
                                     QStringLiteral("About")}));
    }

    void notesKeptAfterCloseAndReopen() {
        ProgramWindows& w = start();
        w.main().menu().N7->trigger();
        auto* memo = w.memo().findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        QVERIFY(w.memo().isVisible());
        // Text with a space and a decimal comma, so that any reformatting of the note would show
        // in the exact comparison below.
        typeText(memo, QStringLiteral("итог 1 200,50"));
        // Closing has to hide the window without losing its text: the same window is shown again
        // by the menu item and must still be on top of the others.
        w.memo().close();
        QVERIFY(!w.memo().isVisible());
        w.main().menu().N7->trigger();
        QVERIFY(w.memo().isVisible());
        QCOMPARE(w.memo().text(), QStringLiteral("итог 1 200,50"));
        QVERIFY(w.memo().windowFlags() & Qt::WindowStaysOnTopHint);
    }

    void calculatorStartsTheFirstInstalled() {
        QTemporaryDir bin;
        // The fake calculators write their name into this file, which tells the test which of them
        // really ran.
        const QString started = bin.filePath(QStringLiteral("started"));
        // Two calculators installed: the earlier one in the list is started, and the command does not wait.
        for (const QString& name : {QStringLiteral("galculator"), QStringLiteral("xcalc")}) {
            const QString path = bin.filePath(name);
            // The script records its name and then sleeps five seconds. A call that waited for the
            // program to end would take at least that long and miss the limit of 4000 ms below.
            testutil::writeFile(path,
                                QStringLiteral("#!/bin/sh\necho %1 > '%2'\nsleep 5\n").arg(name, started).toUtf8());
            // The execute permission is what makes the script a program that can be found and
            // started; a freshly written file does not have it.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        QElapsedTimer t;
        t.start();
        // The argument is the list of directories to search, so calculators installed on the
        // machine do not matter. The result is the full path of the program started.
        QCOMPARE(tarvel::startCalculator({bin.path()}), bin.filePath(QStringLiteral("galculator")));
        QVERIFY(t.elapsed() < 4000);
        // Existence and content are waited for separately: the shell creates the file on
        // redirection before echo has written to it, so it can be empty for a moment.
        QTRY_VERIFY(QFile::exists(started));
        QTRY_COMPARE(testutil::readFile(started).trimmed(), QByteArray("galculator"));

        QTemporaryDir none;
        // An empty result is how the caller learns that nothing was found.
        QCOMPARE(tarvel::startCalculator({none.path()}), QString());
    }

    // With no calculator installed, "Калькулятор" says so and names the packages that bring one.
    void noCalculatorIsTold() {
        QTemporaryDir none;
        const QByteArray path = qgetenv("PATH");
        // Points the search path at an empty directory, so that a calculator installed on the
        // machine running the test is not found.
        qputenv("PATH", QFile::encodeName(none.path()));
        TfmMemo memo;
        Session session;
        TAboutBox about(session);
        ScriptedDialogs dialogs;
        AuxiliaryCommands aux(memo, about, none.path(), &dialogs);
        aux.startCalculator();
        // Put back before the first check, because a failing QCOMPARE leaves the function at once
        // and later tests would inherit the empty search path.
        qputenv("PATH", path);
        // Compares the whole list, so a second message would fail the test too.
        QCOMPARE(dialogs.texts(), QStringList{tarvel::noCalculatorText()});
        for (const char* package : {"galculator", "gnome-calculator", "kcalc", "qalculate-gtk"})
            QVERIFY(dialogs.texts().first().contains(QLatin1String(package)));
        QVERIFY(dialogs.texts().first().startsWith(QStringLiteral("Программа-калькулятор не найдена.")));
    }
};

// Creates the QApplication before any test runs. The tests depend on it for their widgets and for
// applicationDirPath(), from which the collection is looked up.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"
