#pragma once

#include "ledger/JournalRecord.h"
#include "ledger/Work.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <functional>

class Session;
class UserDialogs;

// The rules of entering, changing and deleting a posting, free of widgets: the posting window is a
// thin front of these, and the command line and the tests use them directly.
namespace tarvel {

// A date outside the period it must lie in: a posting's date outside the working period, today outside
// the reporting period at start. Both lead to the period window.
inline const QString kDateOutsidePeriodText =
    QStringLiteral("Рабочая дата не в интервале операций!\r\nНастройте отчетный период!");
inline const QString kNoDebetText = QStringLiteral("Необходимо указать счет дебета!");
inline const QString kNoCreditText = QStringLiteral("Необходимо указать счет кредита!");
inline const QString kNoRightToEditText = QStringLiteral("Вы не имеете права редактировать эту запись!");
inline const QString kNoRightToDeleteText = QStringLiteral("Вы не имеете права удалять эту запись!");
inline const QString kDeleteQuestionText = QStringLiteral("Удалить проводку?");

// The separator of typed dates: the locale's own, a point where it has none.
QChar dateSeparator(const QLocale& locale = QLocale());
// The input mask of the date edits: two digits, separator, two digits, separator, two digits; blanks shown.
QString dateInputMask(const QLocale& locale = QLocale());

QString accountOutOfRangeText(const QString& text);
// A text of the posting window that the journal could not store as it stands.
QString textNotInCodePageText(const QString& field);
QString controlCharactersText(const QString& field);
// The largest amount the journal keeps to the cent: below 2^33 neighbouring values of its 40-bit
// significand lie at most 2^-7 apart, closer than a cent.
inline constexpr long double kLargestExactAmount = 8589934591.99L;
QString amountNotExactText(const QString& text, const QLocale& locale = QLocale());
// An amount typed finer than a kopeck ("0,001", "12,3456"); zeros after the kopecks are no finer.
bool finerThanKopeck(const QString& text);
QString amountFinerThanKopeckText(const QString& text);
QString analitOutOfRangeText(const QString& text);

// A posting's owner compared with the operator, both upper-cased by the locale (Cyrillic included).
bool sameUser(const QString& a, const QString& b, const QLocale& locale = QLocale());
bool mayChange(const Session& session, const QString& user);

// The texts of the posting window.
struct PostingInput {
    QString date;
    QString numDoc;
    QString debet;
    QString analitDebet;
    QString credit;
    QString analitCredit;
    QString sum;
    QString comment;
};

PostingInput inputFromRecord(const TJournalRecord& record, const QLocale& locale = QLocale());

struct PostingCheck {
    enum Failure {
        None,
        DateOutside,
        NoDebet,
        NoCredit,
        DebetOutOfRange,
        CreditOutOfRange,
        DebetMissing,
        CreditMissing,
        AnalitDebetOutOfRange,
        AnalitCreditOutOfRange,
        AnalitDebetMissing,
        AnalitCreditMissing,
        NumDocNotStorable,
        CommentNotStorable,
        SumNotExact,
        SumFinerThanKopeck,
    };
    Failure failure = None;
    QString message; // for the information box; empty when the checks pass
    QString code;    // the number to offer to the add dialog of the reference window
    QDate date;      // the posting's day when the checks pass
};

// The checks of OK, in their order; the first failure is returned. After the date and the codes: the
// document number and the comment must hold only characters of Windows-1251 and no control characters
// (whatever way they came into the fields), and the amount must be one the journal keeps to the cent,
// typed in whole kopecks.
// Throws ConvertError for a date, a code or an amount that cannot be read.
PostingCheck checkPosting(const Session& session, const PostingInput& input);

// The record to store: the day + the time of day of the session's clock, texts cut to their
// capacity, a new ID, the operator as User, the amount read to 80 bits and rounded once. Throws
// ConvertError for an amount that cannot be read and OverflowError for one that does not fit; the codes
// must have passed checkPosting.
TJournalRecord buildPosting(const Session& session, const PostingInput& input, const QDate& date);

// The file operations of a save; a test may put failures in between.
struct JournalWriter {
    std::function<bool(const QString&, const TJournalRecord&, UserDialogs&, QString*)> append;
    std::function<ReplaceResult(const QString&, const QString&, const TJournalRecord&, UserDialogs&, QString*)> replace;
    static JournalWriter real();
};

enum class SaveResult {
    Stored,       // appended (and the changed posting marked)
    NotStored,    // the journal was busy and the user gave up, or the append failed: nothing changed
    NotLive,      // the changed posting is no longer live in the journal: nothing written, the user told
    ChangeUndone, // the old posting could not be marked; the new record was taken back: nothing live changed
    BothLive,     // neither the mark nor the taking back could be stored: the user was told that both stand
};

// Appends the record; for a change (EditMode with an EditedID) the posting EditedID must still be live
// in the journal, and it is marked under the same lock. The record joins JournalList, which is sorted
// again. EditMode is cleared once the record is stored; when nothing was stored it stays, so that the
// posting window keeps the change. For NotLive the caller reads the journal anew. Failures are told
// through the dialogs.
SaveResult savePosting(Session& session, const TJournalRecord& record, UserDialogs& dialogs,
                       const JournalWriter& writer = JournalWriter::real());

// Another workstation got there first: the posting is not live in the file any more.
inline const QString kChangedElsewhereText =
    QStringLiteral("Эта проводка уже изменена или удалена на другом рабочем месте либо перенесена "
                   "закрытием периода в закрытый файл!\r\nИзменение не сохранено, журнал прочитан заново.");
inline const QString kDeletedElsewhereText =
    QStringLiteral("Эта проводка уже изменена или удалена на другом рабочем месте либо перенесена "
                   "закрытием периода в закрытый файл!\r\nПроводка не удалена, журнал прочитан заново.");
inline const QString kChangeNotMarkedText =
    QStringLiteral("Не удалось пометить изменяемую проводку удаленной!\r\nИзменение не сохранено.");
inline const QString kBothLiveText =
    QStringLiteral("Не удалось пометить изменяемую проводку удаленной!\r\n"
                   "В журнале остались обе проводки, прежняя и измененная: удалите лишнюю.");

enum class DeleteResult { NoRight, Declined, Marked, NotLive, NothingMarked, Failed };

// The deletion command: the right, the question, the mark. A posting that is no longer live in the file
// is told (kDeletedElsewhereText) and gives NotLive: the caller reads the journal anew.
DeleteResult deletePosting(Session& session, const QString& id, UserDialogs& dialogs);

} // namespace tarvel
