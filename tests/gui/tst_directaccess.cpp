// The direct record editor on a journal of three records: stepping, writing exactly the shown record in
// place, the refusals, the journal's lock held while the window is open.
#include "StartFixture.h"

#include "journal/Main.h"
#include "journal/MainMenu.h"
#include "ledger/FileLock.h"
#include "ledger/Loading.h"
#include "ledger/Work.h"
#include "maintenance/DirectAccess.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {

class Refuse : public UserDialogs {
public:
    void information(const QString&) override {}
    bool question(const QString&) override { return false; }
    void error(const QString&) override {}
};

} // namespace

class TestDirectAccess : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<StartFixture> f;

    TfmDirectAccess& editor() { return f->windows->directAccess(); }
    template <class T = QLineEdit> T* control(const char* name) { return editor().findChild<T*>(QLatin1String(name)); }
    QPushButton* button(const char* name) { return control<QPushButton>(name); }
    QString position() { return control<QLabel>("lbCurPos")->text(); }
    QString journalPath() { return f->dataDir() + tarvel::kJournalFileName; }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    void retype(const char* name, const QString& text) {
        control(name)->selectAll();
        typeText(control(name), text);
    }
    // The three buttons' states: НАЗАД, ЗАПИСАТЬ, ВПЕРЕД.
    QList<bool> buttons() {
        return {button("bbPrev")->isEnabled(), button("bbSave")->isEnabled(), button("bbNext")->isEnabled()};
    }

    void start(const QList<TJournalRecord>& records) {
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), QString());
        f->writeJournal(records);
        f->setToday(QStringLiteral("15.03.2024"));
        f->start();
        f->dialogs.clear();
        f->windows->main().menu().mmDirectAccess->trigger();
        QVERIFY(editor().isVisible());
    }
    void startWithThree() {
        start({testutil::record({.date = QStringLiteral("10.03.2024 12:30:00"),
                                 .debet = 50,
                                 .credit = 51,
                                 .sum = 1234.567,
                                 .id = QStringLiteral("{A1}"),
                                 .numDoc = QStringLiteral("ПКО 1"),
                                 .comment = QStringLiteral("Первая")}),
               testutil::record({.date = QStringLiteral("11.03.2024"),
                                 .debet = 60,
                                 .credit = 51,
                                 .sum = 0.5,
                                 .analitDebet = 7,
                                 .id = QStringLiteral("{A2}"),
                                 .comment = QStringLiteral("Вторая")}),
               testutil::record({.date = QStringLiteral("12.03.2024"),
                                 .debet = 26,
                                 .credit = 60,
                                 .sum = 300,
                                 .id = QStringLiteral("{A3}"),
                                 .comment = QStringLiteral("Третья")})});
    }

private slots:
    void initTestCase() { testutil::useRussianLocale(); }
    void init() { f = std::make_unique<StartFixture>(); }
    void cleanup() { f.reset(); }

    void stepsThroughTheRecords() {
        startWithThree();
        QCOMPARE(position(), QStringLiteral("Запись 1"));
        QCOMPARE(buttons(), (QList<bool>{false, false, true}));
        QCOMPARE(control("meData")->text(), QStringLiteral("10.03.24"));
        QCOMPARE(control<QLabel>("Label12")->text(), QStringLiteral("10.03.24 12:30:00"));
        QCOMPARE(control("edSum")->text(), QStringLiteral("1234,57"));
        QCOMPARE(control("edNumDoc")->text(), QStringLiteral("ПКО 1"));
        click("bbNext");
        QCOMPARE(control("edSum")->text(), QStringLiteral(",50"));
        QCOMPARE(control("edAnalitDebet")->text(), QStringLiteral("7"));
        QCOMPARE(control<QComboBox>("cbIfDel")->currentText(), QStringLiteral("нет"));
        click("bbNext");
        QCOMPARE(position(), QStringLiteral("Запись 3"));
        click("bbNext");
        QCOMPARE(position(), QStringLiteral("Запись 3"));
        QCOMPARE(control("edComment")->text(), QStringLiteral("Третья"));
        QCOMPARE(buttons(), (QList<bool>{true, false, false}));
        click("bbPrev");
        QCOMPARE(position(), QStringLiteral("Запись 2"));
        QCOMPARE(buttons(), (QList<bool>{true, false, true}));
    }

    void nextThenPrevBackAtTheFirst() {
        startWithThree();
        click("bbNext");
        click("bbPrev");
        QCOMPARE(position(), QStringLiteral("Запись 1"));
        QCOMPARE(buttons(), (QList<bool>{false, false, true}));
    }

    void savingRewritesExactlyTheShownRecord() {
        startWithThree();
        const QByteArray before = testutil::readFile(journalPath());
        click("bbNext");
        retype("edComment", QStringLiteral("Исправлено"));
        QVERIFY(button("bbSave")->isEnabled());
        click("bbSave");
        QCOMPARE(f->dialogs.texts(), QStringList{QStringLiteral("Записать изменения в файл базы данных?")});
        QVERIFY(!button("bbSave")->isEnabled());
        QCOMPARE(position(), QStringLiteral("Запись 2"));

        const QByteArray after = testutil::readFile(journalPath());
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.left(152), before.left(152));
        QCOMPARE(after.mid(304), before.mid(304));
        const TJournalRecord r = testutil::readJournal(journalPath()).at(1);
        QCOMPARE(r.Comment.text(), QStringLiteral("Исправлено"));
        QCOMPARE(r.ID.text(), QStringLiteral("{A2}"));
        QCOMPARE(r.AnalitDebet, quint16(7));

        f->dialogs.clear();
        editor().close();
        QCOMPARE(f->dialogs.texts(),
                 QStringList{QStringLiteral("Для вступления изменений в силу\r\nперезагрузите программу!")});
    }

    void unchangedSaveDropsTheTimeAndRoundsTheSum() {
        startWithThree();
        // An edit typed back to what it was still counts as a change.
        retype("edDebet", QStringLiteral("50"));
        click("bbSave");
        const TJournalRecord r = testutil::readJournal(journalPath()).at(0);
        QCOMPARE(r.Data, testutil::dt(QStringLiteral("10.03.2024")));
        QCOMPARE(r.sum().toLongDouble(), Real48::fromLongDouble(1234.57L).toLongDouble());
        QCOMPARE(r.NumDoc.text(), QStringLiteral("ПКО 1"));
    }

    void markedDeletedLeavesTheJournal() {
        startWithThree();
        click("bbNext");
        auto* ifDel = control<QComboBox>("cbIfDel");
        ifDel->setCurrentIndex(1);
        QVERIFY(button("bbSave")->isEnabled());
        click("bbSave");
        editor().close();

        Refuse refuse;
        TJournalList live, deleted;
        QCOMPARE(tarvel::LoadJournal(live, journalPath(), f->session.WorkStart, f->session.WorkEnd,
                                     tarvel::LoadMode::Live, refuse),
                 tarvel::LoadResult::Loaded);
        QCOMPARE(tarvel::LoadJournal(deleted, journalPath(), f->session.WorkStart, f->session.WorkEnd,
                                     tarvel::LoadMode::Deleted, refuse),
                 tarvel::LoadResult::Loaded);
        QStringList liveIds, deletedIds;
        for (const TJournalRecord* r : live.items())
            liveIds << r->ID.text();
        for (const TJournalRecord* r : deleted.items())
            deletedIds << r->ID.text();
        QCOMPARE(liveIds, (QStringList{QStringLiteral("{A1}"), QStringLiteral("{A3}")}));
        QCOMPARE(deletedIds, QStringList{QStringLiteral("{A2}")});
        tarvel::FreeJournalList(live);
        tarvel::FreeJournalList(deleted);
    }

    void documentOf25StoredAs20() {
        startWithThree();
        retype("edNumDoc", QStringLiteral("1234567890абвгдежзийклмн"));
        typeText(control("edNumDoc"), QStringLiteral("опр"));
        QCOMPARE(control("edNumDoc")->text().size(), 25);
        // A character the journal's code page cannot hold is not taken.
        typeText(control("edComment"), QStringLiteral("✓"));
        QCOMPARE(control("edComment")->text(), QStringLiteral("Первая"));
        click("bbSave");
        QCOMPARE(testutil::readJournal(journalPath()).at(0).NumDoc.text(), QStringLiteral("1234567890абвгдежзий"));
    }

    void closingWithoutSavingSaysNothing() {
        startWithThree();
        retype("edComment", QStringLiteral("не записано"));
        click("bbNext");
        editor().close();
        QCOMPARE(f->dialogs.texts(), QStringList());
        QVERIFY(!editor().holdsJournal());
    }

    void refusals_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("debit beyond 16 bits")
            << "edDebet"
            << "70000"
            << "Дебет: число 70000 не помещается в запись!\r\nДопустимы числа от 0 до 65535.";
        QTest::newRow("negative counterparty")
            << "edAnalitCredit"
            << "-1"
            << "Аналитич. кредит: число -1 не помещается в запись!\r\nДопустимы числа от 0 до 65535.";
        QTest::newRow("sum beyond the format")
            << "edSum"
            << "1" + QString(40, u'0') << "Сумма 1" + QString(40, u'0') + " слишком велика для записи!";
        QTest::newRow("not a number") << "edCredit"
                                      << "5x"
                                      << "'5x' не является допустимым целым числом";
    }
    void refusals() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        startWithThree();
        const QByteArray before = testutil::readFile(journalPath());
        retype(field.toLatin1().constData(), text);
        click("bbSave");
        QCOMPARE(f->dialogs.texts(), (QStringList{QStringLiteral("Записать изменения в файл базы данных?"), message}));
        QCOMPARE(testutil::readFile(journalPath()), before);
        QVERIFY(button("bbSave")->isEnabled());
        editor().close();
        QCOMPARE(f->dialogs.texts().size(), 2);
    }

    void noRecordToShow_data() {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty journal") << false << "Файл базы данных пуст: записей для правки нет.";
        QTest::newRow("held by another workstation") << true
                                                     << "Файл базы данных занят другим рабочим местом!\r\nЗаписи не "
                                                        "показаны. Закройте окно и повторите попытку позже.";
    }
    void noRecordToShow() {
        QFETCH(bool, busy);
        QFETCH(QString, message);
        std::unique_ptr<FileLock> other;
        if (busy) {
            testutil::makeDir(f->dataDir());
            testutil::writeJournal(journalPath(), {testutil::record({.date = QStringLiteral("10.03.2024")})});
            f->session.DataDir = f->dataDir();
            other = std::make_unique<FileLock>(journalPath());
            QVERIFY(other->locked());
        }
        // Started with the journal as it is now (the program's own load gave up on a busy one).
        f->dialogs.answers = {false};
        start(busy ? testutil::readJournal(journalPath()) : QList<TJournalRecord>{});
        QCOMPARE(f->dialogs.texts(), QStringList{message});
        QCOMPARE(buttons(), (QList<bool>{false, false, false}));
        QCOMPARE(position(), QStringLiteral("Записей нет"));
        QCOMPARE(control("edDebet")->text(), QString());
    }

    // The editor holds the journal from showing to closing: another instance's append waits meanwhile.
    void anotherInstanceWaitsUntilClosed() {
        startWithThree();
        QVERIFY(editor().holdsJournal());
        QProcess appender;
        appender.start(QStringLiteral(JOURNAL_APPENDER),
                       {journalPath(), QStringLiteral("1"), QStringLiteral("Другой")});
        QVERIFY(appender.waitForStarted());
        QTest::qWait(400);
        QCOMPARE(appender.state(), QProcess::Running);
        QCOMPARE(testutil::readJournal(journalPath()).size(), 3);
        editor().close();
        QVERIFY(appender.waitForFinished(30000));
        QCOMPARE(appender.exitCode(), 0);
        QCOMPARE(testutil::readJournal(journalPath()).size(), 4);
    }
};

QTEST_MAIN(TestDirectAccess)
#include "tst_directaccess.moc"
