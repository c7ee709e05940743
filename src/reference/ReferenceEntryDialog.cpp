/*
 * Checks what was typed for one line of a reference book and writes it through the list window's
 * update. The session's PickTarget, set by the list window before openFor, decides whether
 * FormShow empties the fields or fills them from the selected line, and whether OK adds or
 * changes. The Book supplies the texts and the few steps in which the books differ. A refused or
 * failed OK leaves the dialog open with PickTarget unchanged, so it can be pressed again; a
 * completed one resets PickTarget, runs the book's finish and closes.
 */
#include "ReferenceEntryDialog.h"

#include "ReferenceListWindow.h"
#include "ledger/ReferenceLists.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"
#include "widgets/DialogButtons.h"
#include "widgets/FocusReturn.h"
#include "widgets/ReferenceEdits.h"

#include <QApplication>
#include <QGridLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include <algorithm>

using namespace tarvel;

namespace {

// What a posting's 16-bit field can carry, 0 standing for none; written in plain digits.
bool postable(const QString& number) {
    // Signs and blanks are turned away here, before the parser sees them: "+5" stops at its sign,
    // while "70000" gets through the loop and fails the upper bound below.
    for (const QChar c : number)
        if (c < u'0' || c > u'9')
            return false;
    qint64 v = 0;
    return tryParseInteger(number, &v) && v >= 1 && v <= 65535;
}

} // namespace

ReferenceEntryDialog::ReferenceEntryDialog(Session& session, UserDialogs& dialogs, ReferenceListWindow& window,
                                           Book book)
    : QDialog(&window, Qt::Tool), m_session(session), m_dialogs(dialogs), m_window(window), m_book(std::move(book)) {
    setObjectName(QLatin1String(m_book.objectName));
    setWindowTitle(m_book.caption);
    setModal(false);

    Label1 = new QLabel(QStringLiteral("Номер"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Описание"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    edPCount = new QLineEdit(this);
    edPCount->setObjectName(QStringLiteral("edPCount"));
    edPCount->setValidator(new refedit::LineTextValidator(true, edPCount));
    edPCount->installEventFilter(this);
    edPComment = new QLineEdit(this);
    edPComment->setObjectName(QStringLiteral("edPComment"));
    edPComment->setValidator(new refedit::LineTextValidator(m_book.allowEquals, edPComment));
    edPComment->installEventFilter(this);
    Label1->setBuddy(edPCount);
    Label2->setBuddy(edPComment);

    const OkExitButtons okExit = makeOkExitButtons(this, "BitBtn1", "BitBtn2");
    BitBtn1 = okExit.ok;
    BitBtn2 = okExit.exit;

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(edPCount, 1, 0);
    fields->addWidget(Label2, 0, 1);
    fields->addWidget(edPComment, 1, 1);
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(1, 4);
    auto* buttons = okExitRow(BitBtn1, BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(460, sizeHint().height());

    connect(BitBtn1, &QPushButton::clicked, this, &ReferenceEntryDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &ReferenceEntryDialog::BitBtn2Click);
}

void ReferenceEntryDialog::openFor(bool numberEnabled) {
    // Set before FormShow, which gives the focus to the number when it is enabled and to the
    // description otherwise.
    edPCount->setEnabled(numberEnabled);
    FormShow();
    show();
    raise();
    activateWindow();
}

void ReferenceEntryDialog::setNumber(const QString& number) {
    edPCount->setText(number);
}

void ReferenceEntryDialog::focusDescription() {
    edPComment->setFocus();
}

// Compares the field's text exactly, blanks included. It can't tell adding from changing by
// itself; addLine tests PickTarget first.
bool ReferenceEntryDialog::isAdding(const QString& number) const {
    return isVisible() && edPCount->text() == number;
}

void ReferenceEntryDialog::bringForward() {
    raise();
    activateWindow();
    focusDescription();
}

void ReferenceEntryDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    // The keyboard back to the window the dialog belongs to (the posting window that asked, or the
    // list), which a window manager does not give it to by itself.
    const QWindow* owner = windowHandle() ? windowHandle()->transientParent() : nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (owner && w->windowHandle() == owner && w->isVisible()) {
            // focusWidget() is the child that last had the focus in that window, so typing goes on
            // where it was left.
            FocusReturn::giveBack(w, w->focusWidget());
            return;
        }
}

void ReferenceEntryDialog::FormShow() {
    const QStringList& list = m_window.lines();
    if (list.isEmpty())
        return;
    const int index = m_window.selectedLine();
    // selectedLine gives -1 when the shown row no longer matches the session's list; a change is
    // then opened with empty fields rather than with another line's text.
    if (m_session.PickTarget == tarvel::PickTarget::ChangeLine && index >= 0) {
        const QString& line = list[index];
        // Both parts keep their blanks: "41 = Cash" gives "41 " and " Cash". Without "=" the
        // number is empty and the whole line becomes the description, since indexOf gives -1 and
        // mid starts at 0.
        edPCount->setText(ReferenceListWindow::rawCodePart(line));
        edPComment->setText(line.mid(line.indexOf(u'=') + 1));
    } else {
        edPCount->clear();
        edPComment->clear();
    }
    (edPCount->isEnabled() ? edPCount : edPComment)->setFocus();
}

// Returning true swallows the key before the field gets it. Text arriving without key presses,
// such as a paste from the context menu, meets only the field's validator.
bool ReferenceEntryDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == edPCount && refedit::refuseNonDigit(key))
            return true;
        if (watched == edPComment && refedit::refuseDescriptionKey(key, m_book.allowEquals))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ReferenceEntryDialog::BitBtn1Click() {
    const QString typed = edPCount->text();
    const QString number = typed.trimmed();
    QStringList& list = m_window.lines();
    try {
        if (number.isEmpty()) {
            m_dialogs.information(m_book.noNumberText);
            return;
        }
        if (parseInteger(number) == 0) {
            m_dialogs.information(m_book.zeroText);
            edPCount->clear();
            return;
        }
        if (edPComment->text().trimmed().isEmpty()) {
            m_dialogs.information(m_book.noDescriptionText);
            return;
        }
        // Looked up in memory first, as shown; the file read anew under the lock decides.
        (void)m_window.find(typed);
        if (m_session.PickTarget == tarvel::PickTarget::AddLine) {
            setWindowTitle(m_book.addCaption);
            // Judged here but reported after the update, so that a number already in the book is
            // answered as existing, whatever its range.
            const bool inRange = postable(number);
            const int selected = m_window.selectedLine();
            // The selected line is remembered by its text because an insertion can shift it: with
            // row 3 selected and the new line put in at row 1, it is found again at row 4. A null
            // string means that nothing was selected.
            const QString keep = selected >= 0 ? list[selected] : QString();
            // Both fields exactly as typed, blanks included.
            const QString line = typed + QStringLiteral(" = ") + edPComment->text();
            int existing = -1;
            // The callback's result only says whether the list was changed; the reason for a
            // refusal leaves it through existing and inRange.
            const ListUpdate result = m_window.update([&](QStringList& lines) {
                existing = m_window.find(lines, typed);
                if (existing >= 0 || !inRange)
                    return false;
                m_book.addLine(lines, line);
                return true;
            });
            if (result == ListUpdate::Cancelled)
                return;
            // The rows are refilled before anything is selected, because selectLine takes an index
            // into the rows shown.
            m_window.listChanged();
            if (existing >= 0) {
                m_dialogs.information(m_book.existsText(typed));
                m_window.selectLine(existing);
                return;
            }
            if (!inRange) {
                m_dialogs.information(m_book.outOfRangeText(typed));
                return;
            }
            m_window.selectLine(keep.isNull() ? -1 : int(list.indexOf(keep)));
            // update has already shown the error. What was typed stays in the open dialog for
            // another try.
            if (result == ListUpdate::Failed)
                return;
        } else if (m_session.PickTarget == tarvel::PickTarget::ChangeLine) {
            const auto matches = [&](const QString& line) {
                return ReferenceListWindow::rawCodePart(line).compare(typed, Qt::CaseInsensitive) == 0;
            };
            const auto shown = std::find_if(list.cbegin(), list.cend(), matches);
            if (shown != list.cend()) {
                // A copy, because the update works on the same list and may leave the iterator
                // dangling. It is also the state the user saw, against which the file's line is
                // compared.
                const QString before = *shown;
                QString verdict;
                int changed = -1;
                const ListUpdate result = m_window.update([&](QStringList& lines) {
                    // The line's number is its name in every workstation's list.
                    const int at = m_window.find(lines, typed);
                    if (at < 0) {
                        verdict = lineDeletedElsewhereText(before, QStringLiteral("Изменение не сохранено"));
                        return false;
                    }
                    // Guards against overwriting another workstation's change. If the user saw
                    // "41=Cash" and the file now has "41=Till", nothing is written; the next OK
                    // takes "41=Till" as its starting text and goes through, unless the line has
                    // changed once more.
                    if (lines[at] != before) {
                        verdict = lineChangedElsewhereText(lines[at], QStringLiteral("Изменение не сохранено")) +
                                  QStringLiteral("\r\nЧтобы записать свое описание, нажмите OK еще раз.");
                        return false;
                    }
                    // In place: the chart keeps its order since the number leads the line; the
                    // counterparty list is written so and sorted below.
                    lines[at] = typed + QStringLiteral("=") + edPComment->text();
                    changed = at;
                    return true;
                });
                if (result == ListUpdate::Cancelled)
                    return;
                m_window.listChanged();
                if (!verdict.isEmpty()) {
                    // What was typed stays; the line as it is now is the one an OK again changes.
                    m_window.selectLine(m_window.find(typed));
                    m_dialogs.information(verdict);
                    return;
                }
                m_window.selectLine(changed);
                if (result == ListUpdate::Failed)
                    return;
            }
        }
    } catch (const Error& e) {
        // Any Error from the checks, the look-ups or the update ends here, with the dialog still
        // open and PickTarget kept.
        m_dialogs.error(e.text());
        return;
    }
    edPCount->setEnabled(true);
    m_session.PickTarget = tarvel::PickTarget::None;
    // Works on the list in memory after the file was written. Lines may move, so the rows are
    // filled again, and the selection made above is dropped with them.
    if (m_book.finish) {
        m_book.finish(list);
        m_window.listChanged();
    }
    close();
}

void ReferenceEntryDialog::BitBtn2Click() {
    close();
}
