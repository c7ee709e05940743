#pragma once

// A journal file shaped like a real office's: postings in the order they were entered, dated with the
// document's day and the time of entry, about one document in seven entered 1-20 days after its date,
// amounts spread log-uniformly from a rouble to a million, a few accounts carrying most postings.
#include "ledger/JournalRecord.h"
#include "ledger/Types.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace bench {

struct OfficeJournal {
    int postings = 1'000'000;
    QDate firstDay = QDate(2024, 12, 1);
    int days = 396; // December, then the whole of 2025
    double lateShare = 0.15;
    int mostDaysLate = 20;
    int accounts = 500;
    int counterparties = 300;
    int deletedOneIn = 50;
    int carryForwardOneIn = 0; // every n-th posting a carry-forward record of period closing; 0: none
    unsigned seed = 20250101;
};

inline int accountNumber(int index) {
    return 10 + index * 13;
}

inline QStringList chartLines(const OfficeJournal& shape) {
    QStringList lines;
    for (int i = 0; i < shape.accounts; ++i)
        lines << QStringLiteral("%1 = Счет %1").arg(accountNumber(i));
    return lines;
}

inline QStringList counterpartyLines(const OfficeJournal& shape) {
    QStringList lines;
    for (int i = 1; i <= shape.counterparties; ++i)
        lines << QStringLiteral("%1 = Контрагент %1").arg(i);
    return lines;
}

// Calls sink(record) for every posting, in file order.
template <class Sink> void generateOfficeJournal(const OfficeJournal& shape, Sink sink) {
    std::mt19937_64 random(shape.seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto account = [&] {
        // Squaring the draw gives the low numbers (cash, bank, suppliers) most of the postings.
        const double u = unit(random);
        return std::uint16_t(accountNumber(int(u * u * shape.accounts) % shape.accounts));
    };
    const auto counterparty = [&] {
        const int c = int(random() % std::uint64_t(2 * shape.counterparties)) + 1;
        return std::uint16_t(c > shape.counterparties ? 0 : c);
    };
    const double first = tarvel::dateToDateTime(shape.firstDay);
    const double perDay = double(shape.postings) / shape.days;
    const double logMost = std::log(1'000'000.0);

    TJournalRecord r = TJournalRecord::zero();
    r.Comment.setText(QStringLiteral("Оплата поставщику по счету"));
    r.User.setText(QStringLiteral("Иванов"));
    int document = 0, leftInDocument = 0, lateDays = 0;
    for (int i = 0; i < shape.postings; ++i) {
        if (leftInDocument == 0) {
            ++document;
            leftInDocument = 1 + int(random() % 3);
            lateDays = unit(random) < shape.lateShare ? 1 + int(random() % std::uint64_t(shape.mostDaysLate)) : 0;
            r.NumDoc.setBytes(QByteArray::number(document));
        }
        --leftInDocument;
        // Entered through the working day from nine to six; the date is the document's day at that time.
        const double day = std::floor(i / perDay);
        const double timeOfDay = (9.0 + 9.0 * (i - day * perDay) / perDay) / 24.0;
        r.Data = first + day - lateDays + std::round(timeOfDay * 86400000.0) / 86400000.0;
        r.Debet = account();
        r.Credit = account();
        r.AnalitDebet = counterparty();
        r.AnalitCredit = counterparty();
        const double roubles = std::exp(unit(random) * logMost);
        r.setSum(Real48::fromDouble(std::round(roubles * 100.0) / 100.0));
        r.ID.setBytes(QByteArray("{00000000-0000-0000-0000-") + QByteArray::number(i).rightJustified(12, '0') + '}');
        r.IfDel = random() % std::uint64_t(shape.deletedOneIn) == 0 ? 1 : 0;
        if (shape.carryForwardOneIn > 0 && i % shape.carryForwardOneIn == 0) {
            TJournalRecord carried = r;
            carried.User.setText(tarvel::kCarryForwardUser);
            sink(carried);
        } else {
            sink(r);
        }
    }
}

// Writes the journal to path; aborts when it cannot, a benchmark without its data being no benchmark.
inline qint64 writeOfficeJournal(const QString& path, const OfficeJournal& shape) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    std::vector<TJournalRecord> chunk;
    chunk.reserve(65536);
    const auto flush = [&] {
        const qint64 bytes = qint64(chunk.size() * sizeof(TJournalRecord));
        if (f.write(reinterpret_cast<const char*>(chunk.data()), bytes) != bytes)
            std::abort();
        chunk.clear();
    };
    generateOfficeJournal(shape, [&](const TJournalRecord& r) {
        chunk.push_back(r);
        if (chunk.size() == chunk.capacity())
            flush();
    });
    flush();
    f.close();
    return f.size();
}

} // namespace bench
