/*
 * Checks the typed texts of a posting, builds the journal record from them, and saves or deletes
 * it in both the journal file and the session's list. The expected order is checkPosting, then
 * buildPosting with the same input and the date that the check returned, then savePosting. The
 * file is written first and the list in memory follows its result, so a failed write leaves the
 * list alone. Whether a save appends or replaces depends on EditMode and EditedID in the session,
 * which savePosting reads and, once the record stands in the file, resets to a new posting.
 */
#include "PostingRules.h"

#include "ledger/Loading.h"
#include "ledger/Money.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"

#include <cmath>

namespace tarvel {

namespace {

// The account and analit fields of the record are filled through quint16, and this is its largest
// value.
constexpr qint64 kMaxCode = 65535;

// Accepts ASCII digits alone, so digits of other scripts and a minus sign fail; an empty text is
// no number either.
bool allDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

// A code for a 16-bit field. Digits beyond its range are refused before anything is looked up or
// stored; anything else that is no number is the usual conversion error.
bool fitsCode(const QString& text) {
    qint64 v = 0;
    if (tryParseInteger(text, &v))
        return v >= 0 && v <= kMaxCode;
    // Digits that tryParseInteger did not read count as out of range, so the user gets the message
    // about the allowed codes instead of a conversion error.
    if (allDigits(text.trimmed()))
        return false;
    throw ConvertError(integerErrorText(text));
}

// Checks the range again before narrowing: without it 65536 would be stored as 0.
quint16 codeValue(const QString& text) {
    const qint64 v = parseInteger(text);
    if (v < 0 || v > kMaxCode)
        throw ConvertError(integerErrorText(text));
    return quint16(v);
}

// The Unicode control category includes tabs and line breaks, so a comment pasted with several
// lines is caught too.
bool hasControlCharacters(const QString& text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

void tell(UserDialogs& dialogs, const QString& text, const QString& detail) {
    dialogs.error(detail.isEmpty() ? text : text + QStringLiteral("\r\n") + detail);
}

} // namespace

QChar dateSeparator(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // Letters are the date fields and apostrophes enclose literal text in a Qt format, so the
    // first other character is the separator: "dd.MM.yyyy" gives a point.
    for (const QChar c : format)
        if (!c.isLetter() && c != QLatin1Char('\''))
            return c;
    return QLatin1Char('.');
}

QString dateInputMask(const QLocale& locale) {
    const QChar sep = dateSeparator(locale);
    // A separator that is itself a mask character must be escaped.
    const QString s =
        QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\").contains(sep) ? QStringLiteral("\\") + sep : QString(sep);
    // In a Qt mask 9 demands a digit and 0 permits one, so the year may stay blank. The character
    // after the semicolon, a space, is what blank positions show.
    return QStringLiteral("99") + s + QStringLiteral("99") + s + QStringLiteral("00; ");
}

QString accountOutOfRangeText(const QString& text) {
    return QStringLiteral("Счет ") + text + QStringLiteral(" недопустим!\r\nНомер счета должен быть от 1 до 65535.");
}

QString analitOutOfRangeText(const QString& text) {
    return QStringLiteral("Код ") + text + QStringLiteral(" недопустим!\r\nКод контрагента должен быть от 1 до 65535.");
}

QString textNotInCodePageText(const QString& field) {
    return QStringLiteral("В поле «%1» есть знаки, которых нет в кодировке Windows-1251!\r\nЗапись не сохранена.")
        .arg(field);
}

QString controlCharactersText(const QString& field) {
    return QStringLiteral("В поле «%1» есть управляющие знаки!\r\nЗапись не сохранена.").arg(field);
}

QString amountNotExactText(const QString& text, const QLocale& locale) {
    return QStringLiteral("Сумма %1 не может быть сохранена точно!\r\nЖурнал хранит до копейки суммы не больше %2.")
        .arg(text.trimmed(), FormatMoney(kLargestExactAmount, locale));
}

// Works on the typed text, because a binary amount such as 0.1 has stray digits far below the
// kopeck that nobody typed.
bool finerThanKopeck(const QString& text) {
    const QString t = text.trimmed();
    // The comma is looked for first, so a point standing before it is not taken for the decimal
    // one.
    qsizetype point = t.indexOf(QLatin1Char(','));
    if (point < 0)
        point = t.indexOf(QLatin1Char('.'));
    if (point < 0)
        return false;
    // Starts past the separator and two digits. In "12,3456" the separator is at 2 and the 5 at
    // index 5 is finer than a kopeck; "12,500" has just a zero there and passes.
    for (qsizetype i = point + 3; i < t.size(); ++i)
        if (t.at(i) != QLatin1Char('0'))
            return true;
    return false;
}

QString amountFinerThanKopeckText(const QString& text) {
    return QStringLiteral("Сумма %1 указана точнее копейки!\r\nУкажите не больше двух знаков после запятой.")
        .arg(text.trimmed());
}

bool sameUser(const QString& a, const QString& b, const QLocale& locale) {
    return locale.toUpper(a) == locale.toUpper(b);
}

// An administrator may change any posting, others those that carry their own name.
bool mayChange(const Session& session, const QString& user) {
    return session.AdminMode || sameUser(user, session.OperatorName);
}

// Fills the window from a stored posting. The locale shapes the amount alone, and FormatEditAmount
// leaves out group separators, so 1234.5 becomes "1234,50" with a decimal comma.
PostingInput inputFromRecord(const TJournalRecord& record, const QLocale& locale) {
    PostingInput in;
    in.date = formatDate(record.Data);
    in.numDoc = record.NumDoc.text();
    in.debet = QString::number(record.Debet);
    in.credit = QString::number(record.Credit);
    in.analitDebet = formatAnalit(record.AnalitDebet);
    in.analitCredit = formatAnalit(record.AnalitCredit);
    in.sum = FormatEditAmount(record.sum().toLongDouble(), locale);
    in.comment = record.Comment.text();
    return in;
}

PostingCheck checkPosting(const Session& session, const PostingInput& input) {
    PostingCheck out;
    // Fills the shared result and returns a copy of it. On failure the date stays invalid, as it
    // is set after the last check.
    const auto fail = [&out](PostingCheck::Failure f, const QString& message, const QString& code = {}) {
        out.failure = f;
        out.message = message;
        out.code = code;
        return out;
    };

    const QDate d = parseDate(input.date, session.today());
    const TDateTime day = dateToDateTime(d);
    // The day is compared without a time, and both ends of the working period are allowed.
    if (day < session.WorkStart || day > session.WorkEnd)
        return fail(PostingCheck::DateOutside, kDateOutsidePeriodText);
    if (input.debet.trimmed().isEmpty())
        return fail(PostingCheck::NoDebet, kNoDebetText);
    if (input.credit.trimmed().isEmpty())
        return fail(PostingCheck::NoCredit, kNoCreditText);

    // The range comes before the lookup, so an oversized code is reported as out of range and not
    // as a missing account. A code is handed back just when it is missing, since only then can it
    // be offered for adding.
    if (!fitsCode(input.debet))
        return fail(PostingCheck::DebetOutOfRange, accountOutOfRangeText(input.debet));
    if (!AccountExists(session.PlanCountList, input.debet))
        return fail(PostingCheck::DebetMissing, accountMissingText(input.debet), input.debet);
    if (!fitsCode(input.credit))
        return fail(PostingCheck::CreditOutOfRange, accountOutOfRangeText(input.credit));
    if (!AccountExists(session.PlanCountList, input.credit))
        return fail(PostingCheck::CreditMissing, accountMissingText(input.credit), input.credit);

    // The analit codes are optional: a blank one skips both checks, and buildPosting stores it as
    // 0.
    if (!input.analitDebet.trimmed().isEmpty()) {
        if (!fitsCode(input.analitDebet))
            return fail(PostingCheck::AnalitDebetOutOfRange, analitOutOfRangeText(input.analitDebet));
        if (!AnalitExists(session.AnalitPlanList, input.analitDebet))
            return fail(PostingCheck::AnalitDebetMissing, analitMissingText(input.analitDebet), input.analitDebet);
    }
    if (!input.analitCredit.trimmed().isEmpty()) {
        if (!fitsCode(input.analitCredit))
            return fail(PostingCheck::AnalitCreditOutOfRange, analitOutOfRangeText(input.analitCredit));
        if (!AnalitExists(session.AnalitPlanList, input.analitCredit))
            return fail(PostingCheck::AnalitCreditMissing, analitMissingText(input.analitCredit), input.analitCredit);
    }

    // Pasted or set text skips the fields' filter; the record must not get '?' or raw control codes.
    const struct {
        // Refers to the caller's input without copying it, which is fine for a table that lives
        // within this call.
        const QString& text;
        const char* label;
        PostingCheck::Failure failure;
    } texts[] = {{input.numDoc, "Документ", PostingCheck::NumDocNotStorable},
                 {input.comment, "Комментарий", PostingCheck::CommentNotStorable}};
    // Both tests give the same failure for a field, so the message alone tells which one it was.
    for (const auto& t : texts) {
        if (!cp1251::canEncode(t.text))
            return fail(t.failure, textNotInCodePageText(QString::fromUtf8(t.label)));
        if (hasControlCharacters(t.text))
            return fail(t.failure, controlCharactersText(QString::fromUtf8(t.label)));
    }

    const long double sum = parseAmount(input.sum);
    // The margin of half a kopeck lets through an amount that still rounds to the limit, while
    // 8589934592 is refused. The negated comparison also refuses NaN, for which a plain >= would
    // be false.
    if (!(std::fabs(sum) < kLargestExactAmount + 0.005L))
        return fail(PostingCheck::SumNotExact, amountNotExactText(input.sum));
    // Fractions of a kopeck would be stored as typed and summed apart from what every report shows.
    if (finerThanKopeck(input.sum))
        return fail(PostingCheck::SumFinerThanKopeck, amountFinerThanKopeckText(input.sum));
    // Converts to the journal's six-byte form and back, then compares at the kopeck. Most
    // fractions have no exact binary form, so comparing the values themselves would refuse
    // ordinary amounts such as 0.10.
    if (FormatEditAmount(Real48::fromLongDouble(sum).toLongDouble()) != FormatEditAmount(sum))
        return fail(PostingCheck::SumNotExact, amountNotExactText(input.sum));
    out.date = d;
    return out;
}

TJournalRecord buildPosting(const Session& session, const PostingInput& input, const QDate& date) {
    TJournalRecord r = TJournalRecord::zero();
    // Before 30.12.1899 the day counts down while the time of day still counts up from it.
    const TDateTime day = dateToDateTime(date);
    const TDateTime time = timeToDateTime(session.now().time());
    // At 06:00 the time is 0.25: day 2 gives 2.25 and day -2 gives -2.25. Adding it to -2 would
    // give -1.75, which reads as day -1 at 18:00.
    r.Data = day < 0 ? day - time : day + time;
    r.NumDoc.setText(input.numDoc);
    r.Debet = codeValue(input.debet);
    r.Credit = codeValue(input.credit);
    r.AnalitDebet = input.analitDebet.trimmed().isEmpty() ? 0 : codeValue(input.analitDebet);
    r.AnalitCredit = input.analitCredit.trimmed().isEmpty() ? 0 : codeValue(input.analitCredit);
    // The text is parsed anew here, so it must be the same text that checkPosting accepted.
    r.setSum(Real48::fromLongDouble(parseAmount(input.sum)));
    r.Comment.setText(input.comment);
    // A changed posting gets a new ID as well: it is a new record, and the old one stays in the
    // journal marked as deleted.
    r.ID.setText(NewRecordID());
    r.IfDel = 0;
    r.User.setText(session.OperatorName);
    return r;
}

// savePosting reaches the file through these two functions alone, so another writer replaces the
// file part and leaves the handling of the list and EditMode as it is.
JournalWriter JournalWriter::real() {
    JournalWriter w;
    w.append = [](const QString& path, const TJournalRecord& r, UserDialogs& d, QString* e) {
        return AppendRecord(path, r, d, e);
    };
    w.replace = [](const QString& path, const QString& oldId, const TJournalRecord& r, UserDialogs& d, QString* e) {
        return ReplaceRecord(path, oldId, r, d, e);
    };
    return w;
}

SaveResult savePosting(Session& session, const TJournalRecord& record, UserDialogs& dialogs,
                       const JournalWriter& writer) {
    const QString path = session.journalPath();
    // A change started on the empty last row names no posting: it marks nothing and is a new posting.
    const bool change = session.EditMode == tarvel::EditMode::Change && !session.EditedID.isEmpty();

    QString error;
    if (!change) {
        // On failure the session has not been touched yet, so the user can try again from the same
        // state. An empty error text shows no box.
        if (!writer.append(path, record, dialogs, &error)) {
            if (!error.isEmpty())
                dialogs.error(error);
            return SaveResult::NotStored;
        }
    } else {
        switch (writer.replace(path, session.EditedID, record, dialogs, &error)) {
        case ReplaceResult::Stored:
            break;
        // The list is left as it was, out of step with the file until the caller reads the journal
        // again.
        case ReplaceResult::NotLive:
            dialogs.information(kChangedElsewhereText);
            return SaveResult::NotLive;
        case ReplaceResult::NotStored:
            if (!error.isEmpty())
                dialogs.error(error);
            return SaveResult::NotStored;
        case ReplaceResult::Undone:
            tell(dialogs, kChangeNotMarkedText, error);
            return SaveResult::ChangeUndone;
        case ReplaceResult::BothLive:
            // Told before the list changes, so that nothing is painted from a list the grid does not know.
            tell(dialogs, kBothLiveText, error);
            // The new record is in the file, so it joins the list and the change is over. The old
            // one keeps its IfDel, because its mark was not stored.
            session.EditMode = tarvel::EditMode::NewPosting;
            session.JournalList.append(record);
            SortJournal(session.JournalList);
            return SaveResult::BothLive;
        }
        // Repeats in memory the mark that replace has just stored in the file. The IDs are
        // compared as bytes, the form in which the record holds them.
        const QByteArray old = idBytes(session.EditedID);
        for (TJournalRecord* r : session.JournalList) {
            if (r->ID.bytes() == old) {
                r->IfDel = 1;
                break;
            }
        }
    }
    // Both paths meet here, after the file has accepted the record.
    session.EditMode = tarvel::EditMode::NewPosting;
    session.JournalList.append(record);
    SortJournal(session.JournalList);
    return SaveResult::Stored;
}

DeleteResult deletePosting(Session& session, const QString& id, UserDialogs& dialogs) {
    const TJournalRecord rec = FindJournalRecord(session.JournalList, id);
    // The right is checked before the question, so nobody confirms a deletion that is then
    // refused. The owner is taken from the list in memory, not from the file.
    if (!mayChange(session, rec.User.text())) {
        dialogs.information(kNoRightToDeleteText);
        return DeleteResult::NoRight;
    }
    if (!dialogs.question(kDeleteQuestionText))
        return DeleteResult::Declined;
    QString error;
    // Nothing is marked until the user has agreed. The list goes along with the path, so this
    // function does not touch IfDel itself.
    switch (MarkDeleted(session.journalPath(), session.JournalList, id, dialogs, &error)) {
    case MarkResult::Stored:
        return DeleteResult::Marked;
    case MarkResult::AlreadyMarked:
    case MarkResult::NotInFile:
    case MarkResult::NoFile:
        // The empty last row names no posting; anything else was there when the journal was read.
        if (id.isEmpty())
            return DeleteResult::NothingMarked;
        dialogs.information(kDeletedElsewhereText);
        return DeleteResult::NotLive;
    case MarkResult::Failed:
        break;
    }
    // Reached after Failed, as the other results have returned. With an empty error text no box
    // appears, and the result alone tells the caller.
    if (!error.isEmpty())
        dialogs.error(error);
    return DeleteResult::Failed;
}

} // namespace tarvel
