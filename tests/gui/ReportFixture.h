/*
 * Brings the program to a known logged-in state: start() writes the settings, four postings and
 * the two reference lists, fixes the clock, creates the windows and then logs in through the login
 * window's own field and button. The data must be written and the clock set before f.start(),
 * because the windows are built there. Widgets are looked up by object name, and a missing one is
 * recorded as a test failure.
 */
#pragma once

// The program started over a small journal, chart and counterparty list, logged in: what the tests of
// the report windows and their dialogs drive.
#include "StartFixture.h"

#include "journal/LoggingUnit.h"
#include "journal/Main.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace reporttest {

using testutil::record;

// The accounts are the ones the postings in start() use, and the codes of kAnalits below are
// likewise the ones they carry.
inline const QStringList kChart = {QStringLiteral("50 = Касса"), QStringLiteral("51 = Расчетный счет"),
                                   QStringLiteral("60 = Поставщики"), QStringLiteral("62 = Покупатели")};
inline const QStringList kAnalits = {QStringLiteral("1 = Ромашка"), QStringLiteral("2 = Лютик")};

// QVERIFY2 returns without a value when it fails, so it sits in a void lambda; after a failure the
// caller still gets null.
template <class T> T* child(const QObject* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    [&] { QVERIFY2(found, qPrintable(name)); }();
    return found;
}

// March 2024 is the reporting period; one posting before it, three in it.
inline void start(StartFixture& f) {
    f.writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                    QStringLiteral("31.03.2024"), QString());
    // For account 51 these postings give 500 before the period, then 70 in and 100 + 40 = 140 out,
    // which leaves 430.
    f.writeJournal({record({.date = QStringLiteral("20.02.2024 09:00:00"),
                            .debet = 51,
                            .credit = 62,
                            .sum = 500,
                            .analitCredit = 1,
                            .id = QStringLiteral("{P0}")}),
                    record({.date = QStringLiteral("10.03.2024 09:00:00"),
                            .debet = 50,
                            .credit = 51,
                            .sum = 100,
                            .id = QStringLiteral("{P1}"),
                            .numDoc = QStringLiteral("12"),
                            .comment = QStringLiteral("В кассу")}),
                    record({.date = QStringLiteral("11.03.2024 09:00:00"),
                            .debet = 60,
                            .credit = 51,
                            .sum = 40,
                            .analitDebet = 2,
                            .id = QStringLiteral("{P2}")}),
                    record({.date = QStringLiteral("12.03.2024 09:00:00"),
                            .debet = 51,
                            .credit = 62,
                            .sum = 70,
                            .analitCredit = 1,
                            .id = QStringLiteral("{P3}")})});
    // writeJournal() has already made the data folder that these two files go into.
    testutil::writeFile(f.dataDir() + tarvel::kPlanCountFileName, testutil::listBytes(kChart));
    testutil::writeFile(f.dataDir() + tarvel::kAnalitPlanFileName, testutil::listBytes(kAnalits));
    f.setToday(QStringLiteral("15.03.2024"));
    f.start();
    TfmLogging& logging = f.windows->main().logging();
    typeText(child<QLineEdit>(&logging, QStringLiteral("edLogging")), QStringLiteral("Иванов"));
    QTest::mouseClick(child<QPushButton>(&logging, QStringLiteral("bbOk")), Qt::LeftButton);
    QTRY_VERIFY(f.windows->main().isVisible());
}

} // namespace reporttest
