/*
 * Runs the entry form for one posting, from the keystrokes in its fields to the save.
 * Session::EditMode decides what showing the window does: newPosting and changePosting set it
 * before they call show(), and showEvent then clears the fields for a new posting or leaves those
 * just filled from the record. Keystrokes pass through eventFilter and accepts, while the
 * reference windows are asked for by signals and answer through putAccount and putAnalit.
 * BitBtn1Click gathers the fields as text, has them checked, built into a record and saved, and
 * closes the window once the save has gone through.
 */
#include "DebCredUnit.h"

#include "journal/CalendarUnit.h"
#include "ledger/Loading.h"
#include "ledger/PostingRules.h"
#include "ledger/Session.h"
#include "ledger/TextCodec.h"
#include "ledger/UserDialogs.h"
#include "widgets/CodePageValidator.h"
#include "widgets/DialogButtons.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMetaMethod>
#include <QPushButton>
#include <QShowEvent>

#include <vector>

namespace {

// Built with the locale's decimal point because accepts() lets only that one be typed into the
// sum: "0,00" under a locale with a comma, "0.00" under one with a point.
QString zeroSum() {
    return QStringLiteral("0") + QLocale().decimalPoint() + QStringLiteral("00");
}

// A "..." button, named for a screen reader by what it picks.
QPushButton* dotsButton(const char* name, const QString& accessibleName, QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(accessibleName);
    b->setToolTip(accessibleName);
    b->setFixedWidth(28);
    return b;
}

} // namespace

TfmDoDebCred::TfmDoDebCred(Session& session, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_session(session), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("fmDoDebCred"));
    setWindowTitle(QStringLiteral("Ввод проводки"));
    setModal(false);

    // A maxLength of 0 leaves the line edit's own limit in place. Each field gets this window as
    // its event filter, which is how eventFilter sees a key before the field does.
    const auto edit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        e->installEventFilter(this);
        return e;
    };
    m_data = edit("meData", 0);
    m_data->setInputMask(tarvel::dateInputMask());
    m_numDoc = edit("edNumDoc", 25);
    m_numDoc->setValidator(new CodePageValidator(m_numDoc));
    m_debet = edit("edDebet", 0);
    m_analitDebet = edit("edAnalitDebet", 0);
    m_credit = edit("edCredit", 0);
    m_analitCredit = edit("edAnalitCredit", 0);
    m_sum = edit("edSum", 0);
    m_comment = edit("edComment", 50);
    m_comment->setValidator(new CodePageValidator(m_comment));

    m_dateButton = dotsButton("SpeedButton1", QStringLiteral("Выбрать дату проводки"), this);
    m_debetButton = dotsButton("btnDebet", QStringLiteral("Выбрать счет дебета"), this);
    m_analitDebetButton = dotsButton("btnAnalitDebet", QStringLiteral("Выбрать контрагента дебета"), this);
    m_creditButton = dotsButton("btnCredit", QStringLiteral("Выбрать счет кредита"), this);
    m_analitCreditButton = dotsButton("BtnAnalitCredit", QStringLiteral("Выбрать контрагента кредита"), this);
    setPickersEnabled(false);

    const OkExitButtons okExit = makeOkExitButtons(this, "BitBtn1", "BitBtn2");
    m_ok = okExit.ok;
    m_exit = okExit.exit;

    auto* grid = new QGridLayout;
    int row = 0;
    std::vector<QWidget*> tabOrder;
    const auto addRow = [&](const QString& caption, QLineEdit* e, QPushButton* button) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(e);
        grid->addWidget(label, row, 0);
        grid->addWidget(e, row, 1);
        tabOrder.push_back(e);
        if (button) {
            grid->addWidget(button, row, 2);
            tabOrder.push_back(button);
        }
        ++row;
    };
    addRow(QStringLiteral("&Дата проводки"), m_data, m_dateButton);
    addRow(QStringLiteral("Д&окумент"), m_numDoc, nullptr);
    addRow(QStringLiteral("Д&ебет счета"), m_debet, m_debetButton);
    addRow(QStringLiteral("&Аналитич. дебет"), m_analitDebet, m_analitDebetButton);
    addRow(QStringLiteral("&Кредит счета"), m_credit, m_creditButton);
    addRow(QStringLiteral("Анали&тич. кредит"), m_analitCredit, m_analitCreditButton);
    addRow(QStringLiteral("&Сумма"), m_sum, nullptr);
    addRow(QStringLiteral("Ко&мментарий"), m_comment, nullptr);
    grid->setColumnMinimumWidth(1, 320);

    auto* buttons = okExitRow(m_ok, m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Tab in reading order: row by row, each field before its "..." button, then OK and "Выход".
    tabOrder.push_back(m_ok);
    tabOrder.push_back(m_exit);
    for (size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(m_ok, &QPushButton::clicked, this, &TfmDoDebCred::BitBtn1Click);
    connect(m_exit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_dateButton, &QPushButton::clicked, this, &TfmDoDebCred::SpeedButton1Click);
    const auto pick = [this](tarvel::PickTarget target, bool analit) {
        // The side is stored before the signal goes out, so that a slot reading
        // Session::PickTarget finds the same target as the one in the argument.
        m_session.PickTarget = target;
        if (analit)
            emit analitPickRequested(target);
        else
            emit accountPickRequested(target);
    };
    connect(m_debetButton, &QPushButton::clicked, this, [pick] { pick(tarvel::PickTarget::PostingDebet, false); });
    connect(m_creditButton, &QPushButton::clicked, this, [pick] { pick(tarvel::PickTarget::PostingCredit, false); });
    connect(m_analitDebetButton, &QPushButton::clicked, this, [pick] { pick(tarvel::PickTarget::PostingDebet, true); });
    connect(m_analitCreditButton, &QPushButton::clicked, this,
            [pick] { pick(tarvel::PickTarget::PostingCredit, true); });

    m_data->setText(tarvel::formatDate(m_session.today()));
    m_sum->setText(zeroSum());
}

// Covers the account and counterparty buttons. The date button is left out, as it opens the
// calendar from here and needs no listener.
void TfmDoDebCred::setPickersEnabled(bool enabled) {
    for (QPushButton* b : {m_debetButton, m_analitDebetButton, m_creditButton, m_analitCreditButton})
        b->setEnabled(enabled);
}

// The date and the sum start from defaults, today and zero; the other six fields start empty.
void TfmDoDebCred::clearFields() {
    m_data->setText(tarvel::formatDate(m_session.today()));
    m_sum->setText(zeroSum());
    for (QLineEdit* e : {m_numDoc, m_debet, m_credit, m_comment, m_analitDebet, m_analitCredit})
        e->clear();
}

void TfmDoDebCred::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, for instance after a minimise, and must not
    // wipe what has been typed. On a show by the program in Change mode the fields stay too, since
    // changePosting has filled them by then.
    if (!event->spontaneous()) {
        if (m_session.EditMode == tarvel::EditMode::NewPosting)
            clearFields();
        // A posting is written from its date on.
        m_data->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(event);
}

void TfmDoDebCred::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        emit helpRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Judges the text of one key, character by character, against the rule of the field it goes to.
// Account and counterparty codes take digits, the sum takes digits, a minus and one decimal point,
// and the document and comment take what cp1251 can encode. It looks at single characters only, so
// a minus passes at any position in the sum.
bool TfmDoDebCred::accepts(QLineEdit* edit, const QString& typed) const {
    const bool code = edit == m_debet || edit == m_credit || edit == m_analitDebet || edit == m_analitCredit;
    for (const QChar c : typed) {
        // Compared with '0' to '9' directly, because QChar::isDigit would also take the digits of
        // other scripts.
        const bool digit = c.unicode() >= '0' && c.unicode() <= '9';
        if (code && !digit)
            return false;
        if (edit == m_sum) {
            const QString point = QLocale().decimalPoint();
            if (QString(c) == point) {
                // A second point is let through when the first lies in the selection, because
                // typing replaces the selection. With "12,50" in the field and a comma as the
                // point, another comma is refused, but with ",50" selected it gives "12,".
                if (m_sum->text().contains(point) && !m_sum->selectedText().contains(point))
                    return false;
            } else if (!digit && c != QLatin1Char('-')) {
                return false;
            }
        }
        if ((edit == m_numDoc || edit == m_comment) && !tarvel::cp1251::canEncode(c))
            return false;
    }
    return true;
}

bool TfmDoDebCred::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Backspace, the arrows and the shortcuts carry no printable text and pass.
        const bool printable =
            !typed.isEmpty() && typed.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // The date field is left to its input mask. Returning true swallows the key, so a refused
        // character never reaches the field and the beep is its only trace.
        if (edit && edit != m_data && printable && !accepts(edit, typed)) {
            QApplication::beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmDoDebCred::SpeedButton1Click() {
    // The calendar is null until setCalendar has been called, and the button then does nothing. A
    // calendar left without OK leaves the typed date as it was.
    if (m_calendar && m_calendar->pick())
        m_data->setText(tarvel::formatDate(m_calendar->date()));
}

// Any target other than PostingCredit writes to the debit side; putAnalit and the two focus
// methods choose in the same way.
void TfmDoDebCred::putAccount(tarvel::PickTarget target, const QString& number) {
    (target == tarvel::PickTarget::PostingCredit ? m_credit : m_debet)->setText(number);
    focusAccount(target);
}

void TfmDoDebCred::putAnalit(tarvel::PickTarget target, const QString& code) {
    QLineEdit* e = target == tarvel::PickTarget::PostingCredit ? m_analitCredit : m_analitDebet;
    e->setText(code);
    // The pick closes the counterparty window: the work goes on here.
    activateAndFocus(e);
}

void TfmDoDebCred::focusAccount(tarvel::PickTarget target) {
    activateAndFocus(target == tarvel::PickTarget::PostingCredit ? m_credit : m_debet);
}

// A hidden window is not brought up by this: only its focus is set.
void TfmDoDebCred::activateAndFocus(QLineEdit* edit) {
    if (isVisible()) {
        raise();
        activateWindow();
    }
    edit->setFocus();
}

void TfmDoDebCred::focusAnalit(tarvel::PickTarget target) {
    activateAndFocus(target == tarvel::PickTarget::PostingCredit ? m_analitCredit : m_analitDebet);
}

void TfmDoDebCred::newPosting() {
    // Must come before show(), as showEvent reads the mode to decide whether to clear the fields.
    m_session.EditMode = tarvel::EditMode::NewPosting;
    show();
    raise();
    activateWindow();
}

void TfmDoDebCred::changePosting(const QString& id) {
    // The sort may swap postings of equal dates even in a list that is in order. The grid maps its rows
    // to list positions, so it must hear of any new order, or its rows would show other postings.
    const std::vector<TJournalRecord*> before = m_session.JournalList.items();
    tarvel::SortJournal(m_session.JournalList);
    // The two lists are compared pointer by pointer, so a sort that moves nothing sends no signal
    // and the grid is left alone.
    if (m_session.JournalList.items() != before)
        emit journalReordered(id);
    // Looked up by id and not by position, which the sort may just have changed. The record is
    // held as a local copy, so the slots run by the signal above cannot alter what is loaded here.
    const TJournalRecord rec = tarvel::FindJournalRecord(m_session.JournalList, id);
    // A marked posting (the register's list) is only shown, never opened to be saved as a new one.
    if (rec.deleted())
        return;
    if (!tarvel::mayChange(m_session, rec.User.text())) {
        m_dialogs.information(tarvel::kNoRightToEditText);
        return;
    }
    // Set only after both refusals, so a posting that may not be changed leaves the mode, EditedID
    // and the fields as they were. It also has to precede show(), or showEvent could clear the
    // fields filled below.
    m_session.EditMode = tarvel::EditMode::Change;
    m_session.EditedID = id;
    const tarvel::PostingInput in = tarvel::inputFromRecord(rec);
    m_data->setText(in.date);
    m_numDoc->setText(in.numDoc);
    m_debet->setText(in.debet);
    m_credit->setText(in.credit);
    m_analitDebet->setText(in.analitDebet);
    m_analitCredit->setText(in.analitCredit);
    m_sum->setText(in.sum);
    m_comment->setText(in.comment);
    show();
    raise();
    activateWindow();
}

// Turns the result of the session's deletion into at most one signal. Without the right, or when
// the user declines, none is sent and the grid stays; a posting no longer live asks for a fresh
// read; every other result counts as a deletion tried.
void TfmDoDebCred::deletePosting(const QString& id) {
    const tarvel::DeleteResult r = tarvel::deletePosting(m_session, id, m_dialogs);
    if (r == tarvel::DeleteResult::NotLive)
        emit journalOutdated();
    else if (r != tarvel::DeleteResult::NoRight && r != tarvel::DeleteResult::Declined)
        emit postingDeleted();
}

void TfmDoDebCred::BitBtn1Click() {
    tarvel::PostingInput in;
    // With an input mask text() drops the blanks while displayText() keeps them, so the digits of
    // a half-typed date reach the check in their places.
    in.date = m_data->displayText();
    in.numDoc = m_numDoc->text();
    in.debet = m_debet->text();
    in.analitDebet = m_analitDebet->text();
    in.credit = m_credit->text();
    in.analitCredit = m_analitCredit->text();
    in.sum = m_sum->text();
    in.comment = m_comment->text();

    TJournalRecord record;
    try {
        const tarvel::PostingCheck check = tarvel::checkPosting(m_session, in);
        using F = tarvel::PostingCheck;
        // A failed check ends here with nothing saved and the window still open. The message comes
        // first; then an outside date, a missing account or a missing counterparty also asks for
        // the window that can put it right, with the missing number passed along.
        if (check.failure != F::None) {
            m_dialogs.information(check.message);
            // Tells whether a slot is connected to the signal. With none, PickTarget is left
            // alone, as no add dialog would come to use it.
            const auto listens = [this](auto signal) { return isSignalConnected(QMetaMethod::fromSignal(signal)); };
            switch (check.failure) {
            case F::DateOutside:
                emit periodWindowRequested();
                break;
            case F::DebetMissing:
            case F::CreditMissing:
                if (listens(&TfmDoDebCred::addAccountRequested)) {
                    m_session.PickTarget = tarvel::PickTarget::AddLine;
                    emit addAccountRequested(check.code);
                }
                break;
            case F::AnalitDebetMissing:
            case F::AnalitCreditMissing:
                if (listens(&TfmDoDebCred::addAnalitRequested)) {
                    m_session.PickTarget = tarvel::PickTarget::AddLine;
                    emit addAnalitRequested(check.code);
                }
                break;
            default:
                break;
            }
            return;
        }
        record = tarvel::buildPosting(m_session, in, check.date);
    } catch (const tarvel::Error& e) {
        // An error from the check or from building the record arrives before the save, so the
        // fields remain for another try.
        m_dialogs.error(e.text());
        return;
    }
    // What could not be stored stays in the window, to be saved again or given up with "Выход".
    const tarvel::SaveResult saved = tarvel::savePosting(m_session, record, m_dialogs);
    if (saved == tarvel::SaveResult::NotLive) {
        // The window keeps what was typed; the journal behind it shows what the file now holds.
        emit journalOutdated();
        return;
    }
    // Only Stored and BothLive go on to refresh the journal and close; any other result returns
    // with the fields untouched.
    if (saved != tarvel::SaveResult::Stored && saved != tarvel::SaveResult::BothLive)
        return;
    emit journalChanged();
    close();
}
