/*
 * Builds journal files for tests and reads them back: posting descriptions become fixed-size
 * records, which are stored and loaded as raw bytes. Setup steps that fail go through require(),
 * which marks the running test as failed but does not stop the helper itself. Reading is lenient:
 * a file that cannot be opened gives empty bytes, and an incomplete record at the end is ignored.
 */
#include "TestUtil.h"

#include "ledger/TextCodec.h"
#include "ledger/Work.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

#include <cstring>

namespace testutil {

namespace {

// A fixture that cannot be set up fails the test, in every build type, and says which one and why.
void require(bool ok, const QString& what) {
    if (!ok)
        QTest::qFail(qPrintable(QStringLiteral("fixture: ") + what), __FILE__, __LINE__);
}

} // namespace

void useRussianLocale() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

TDateTime dt(const QString& text) {
    // The length picks the format: "01.03.2024" has 10 characters and is read as a date alone, at
    // midnight.
    const QDateTime d = QDateTime::fromString(text, text.size() > 10 ? QStringLiteral("dd.MM.yyyy hh:mm:ss")
                                                                     : QStringLiteral("dd.MM.yyyy"));
    require(d.isValid(), QStringLiteral("not a date: ") + text);
    return tarvel::toDateTime(d);
}

TJournalRecord record(const Posting& p) {
    // Fields not set below keep the value from zero(), which matters because records are written
    // as raw bytes.
    TJournalRecord r = TJournalRecord::zero();
    r.Data = dt(p.date);
    r.Debet = quint16(p.debet);
    r.Credit = quint16(p.credit);
    r.AnalitDebet = quint16(p.analitDebet);
    r.AnalitCredit = quint16(p.analitCredit);
    r.setSum(Real48::fromDouble(p.sum));
    r.ID.setText(p.id.isEmpty() ? tarvel::NewRecordID() : p.id);
    r.User.setText(p.user);
    r.IfDel = p.deleted ? 1 : 0;
    r.NumDoc.setText(p.numDoc);
    r.Comment.setText(p.comment);
    return r;
}

QByteArray recordBytes(const TJournalRecord& r) {
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

void writeJournal(const QString& path, const QList<TJournalRecord>& records) {
    QByteArray b;
    for (const TJournalRecord& r : records)
        b += recordBytes(r);
    writeFile(path, b);
}

QList<TJournalRecord> readJournal(const QString& path) {
    const QByteArray b = readFile(path);
    QList<TJournalRecord> out;
    for (qsizetype i = 0; i + kRecordSize <= b.size(); i += kRecordSize) {
        TJournalRecord r;
        std::memcpy(&r, b.constData() + i, sizeof r);
        out << r;
    }
    return out;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray journalWithoutNewIds(const QString& path) {
    QByteArray bytes = readFile(path);
    for (qsizetype i = 0; i + kRecordSize <= bytes.size(); i += kRecordSize) {
        TJournalRecord r;
        std::memcpy(&r, bytes.constData() + i, sizeof r);
        // Only carry-forward records lose their ID, so that files differing in nothing but those
        // IDs compare equal.
        if (r.isCarryForward()) {
            r.ID.setText(QString());
            std::memcpy(bytes.data() + i, &r, sizeof r);
        }
    }
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // The flush brings out errors that buffering would hide until the file is closed.
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
    require(ok, QStringLiteral("cannot write ") + path + QStringLiteral(": ") + f.errorString());
}

void makeDir(const QString& path) {
    require(QDir().mkpath(path), QStringLiteral("cannot make ") + path);
}

QByteArray listBytes(const QStringList& lines) {
    QByteArray b;
    for (const QString& l : lines)
        b += tarvel::cp1251::encode(l) + "\r\n";
    return b;
}

} // namespace testutil
