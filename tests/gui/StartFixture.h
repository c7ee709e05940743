/*
 * Sets up and runs a whole program start against files and a clock that the test controls. A test
 * writes the settings and the journal it wants and may fix today's date; start() then hands the
 * store to the session and builds the windows over it. The settings and start() both name
 * dataDir(), the folder writeJournal() fills, so the three have to agree on it.
 */
#pragma once

// A run of the program's start in a temporary directory: settings, journal and the clock are the test's.
#include "ScriptedDialogs.h"
#include "TestUtil.h"
#include "TypeText.h"

#include "app/ProgramWindows.h"
#include "ledger/RegistryUnit.h"
#include "ledger/Session.h"
#include "ledger/WebDeCoder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct StartFixture {
    QTemporaryDir dir;
    tarvel::IniSettingsStore store{dir.filePath(QStringLiteral("Tarvel.ini"))};
    Session session;
    ScriptedDialogs dialogs;
    int ended = 0;
    // Declared last, so destroyed first, before the session and dialogs it was built with.
    std::unique_ptr<ProgramWindows> windows;

    QString dataDir() const { return dir.path() + QStringLiteral("/Data/"); }

    // Periods as "dd.mm.yyyy"; the ends get 23:59:59.
    void writeSettings(const QString& workStart, const QString& workEnd, const QString& reportStart,
                       const QString& reportEnd, const QString& verifier) {
        tarvel::TParamIni p;
        p.WorkStart = testutil::dt(workStart);
        p.WorkEnd = testutil::dt(workEnd) + tarvel::kEndOfDay;
        p.ReportStart = testutil::dt(reportStart);
        p.ReportEnd = testutil::dt(reportEnd) + tarvel::kEndOfDay;
        p.DataDir = dataDir();
        p.AdminPassword = verifier;
        // A failed write returns from this helper only: the test is marked failed, but its caller
        // runs on.
        QVERIFY(tarvel::WriteParams(store, p));
    }

    void writeJournal(const QList<TJournalRecord>& records) {
        testutil::makeDir(dataDir());
        testutil::writeJournal(dataDir() + tarvel::kJournalFileName, records);
    }

    void setToday(const QString& date) {
        const QDateTime now(QDate::fromString(date, QStringLiteral("dd.MM.yyyy")), QTime(12, 0));
        session.clock = [now] { return now; };
    }

    ProgramWindows& start() {
        session.Settings = &store;
        session.FirstRunDataDir = dataDir();
        windows = std::make_unique<ProgramWindows>(
            session, dialogs, [] { return std::optional<QString>(QStringLiteral("начальный")); }, [this] { ++ended; });
        return *windows;
    }
};
