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

using namespace tarvel;

namespace {

// What a posting's 16-bit field can carry, 0 standing for none; written in plain digits.
bool postable(const QString& number) {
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
            FocusReturn::giveBack(w, w->focusWidget());
            return;
        }
}

void ReferenceEntryDialog::FormShow() {
    const QStringList& list = m_window.lines();
    if (list.isEmpty())
        return;
    const int index = m_window.selectedLine();
    if (m_session.PickTarget == tarvel::PickTarget::ChangeLine && index >= 0) {
        const QString& line = list[index];
        edPCount->setText(ReferenceListWindow::rawCodePart(line));
        edPComment->setText(line.mid(line.indexOf(u'=') + 1));
    } else {
        edPCount->clear();
        edPComment->clear();
    }
    (edPCount->isEnabled() ? edPCount : edPComment)->setFocus();
}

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
        const int index = m_window.find(typed);
        if (m_session.PickTarget == tarvel::PickTarget::AddLine) {
            setWindowTitle(m_book.addCaption);
            if (index >= 0) {
                m_dialogs.information(m_book.existsText(typed));
                m_window.selectLine(index);
                return;
            }
            if (!postable(number)) {
                m_dialogs.information(m_book.outOfRangeText(typed));
                return;
            }
            const int selected = m_window.selectedLine();
            const QString keep = selected >= 0 ? list[selected] : QString();
            // Both fields exactly as typed, blanks included.
            m_book.addLine(list, typed + QStringLiteral(" = ") + edPComment->text());
            if (!save(keep.isNull() ? -1 : int(list.indexOf(keep))))
                return;
        } else if (m_session.PickTarget == tarvel::PickTarget::ChangeLine) {
            for (int i = 0; i < list.size(); ++i) {
                if (ReferenceListWindow::rawCodePart(list[i]).compare(typed, Qt::CaseInsensitive) != 0)
                    continue;
                // In place: the chart keeps its order since the number leads the line; the counterparty
                // list is written so and sorted below.
                list[i] = typed + QStringLiteral("=") + edPComment->text();
                if (!save(i))
                    return;
                break;
            }
        }
    } catch (const Error& e) {
        m_dialogs.error(e.text());
        return;
    }
    edPCount->setEnabled(true);
    m_session.PickTarget = tarvel::PickTarget::None;
    if (m_book.finish) {
        m_book.finish(list);
        m_window.listChanged();
    }
    close();
}

// Shows the list and writes it; a file that cannot be written stops the command, the list in memory
// keeps the change.
bool ReferenceEntryDialog::save(int selectRow) {
    m_window.listChanged();
    m_window.selectLine(selectRow);
    try {
        m_window.save();
    } catch (const Error& e) {
        m_dialogs.error(e.text());
        return false;
    }
    return true;
}

void ReferenceEntryDialog::BitBtn2Click() {
    close();
}
