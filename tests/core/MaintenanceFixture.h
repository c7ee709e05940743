#pragma once

// A data directory of its own for a maintenance command, with the session that names it.
#include "ScriptedDialogs.h"
#include "TestUtil.h"

#include "ledger/Session.h"

#include <QDir>
#include <QTemporaryDir>

struct MaintenanceFixture {
    QTemporaryDir dir;
    Session session;
    ScriptedDialogs dialogs;

    MaintenanceFixture() {
        session.DataDir = dir.path() + QStringLiteral("/Data/");
        testutil::makeDir(session.DataDir);
        setToday(QStringLiteral("18.12.2026"));
    }

    void setToday(const QString& date) {
        const QDateTime now(QDate::fromString(date, QStringLiteral("dd.MM.yyyy")), QTime(12, 0));
        session.clock = [now] { return now; };
    }
    // Working period from "dd.mm.yyyy" to "dd.mm.yyyy" 23:59:59.
    void setWorkPeriod(const QString& start, const QString& end) {
        session.WorkStart = testutil::dt(start);
        session.WorkEnd = testutil::dt(end) + tarvel::kEndOfDay;
    }

    QString journal() const { return session.journalPath(); }
    QString closedDir() const { return session.DataDir + QStringLiteral("Closed/"); }
    void writeJournal(const QList<TJournalRecord>& records) const { testutil::writeJournal(journal(), records); }
    // Names of the entries of a directory under the data directory ("" for the data directory itself).
    QStringList entries(const QString& sub = QString()) const {
        return QDir(session.DataDir + sub).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
};
