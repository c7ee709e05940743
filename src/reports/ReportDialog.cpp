/*
 * Builds the parts the report dialogs share and routes their OK through one error handler. The
 * constructor creates the check boxes and the two buttons but lays nothing out, so a derived
 * dialog has to hand its own fields to setFields. A click on OK reaches ok(), which runs the
 * derived BitBtn1Click and turns a tarvel::Error thrown there into a message. Edits registered
 * with acceptDigitsOnly have their key presses pass through eventFilter first.
 */
#include "ReportDialog.h"

#include "ledger/Session.h"
#include "ledger/Types.h"
#include "ledger/UserDialogs.h"
#include "widgets/DialogButtons.h"
#include "widgets/ReferenceEdits.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

ReportDialog::ReportDialog(Session& session, UserDialogs& dialogs, const char* objectName, const QString& caption,
                           QWidget* parent)
    : QDialog(parent, Qt::Tool), m_session(session), m_dialogs(dialogs) {
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    setModal(false);

    cbDebet = new QCheckBox(QStringLiteral("дебетовые"), this);
    cbDebet->setObjectName(QStringLiteral("cbDebet"));
    cbDebet->setChecked(true);
    cbCredit = new QCheckBox(QStringLiteral("кредитовые"), this);
    cbCredit->setObjectName(QStringLiteral("cbCredit"));
    cbCredit->setChecked(true);

    const OkExitButtons okExit = makeOkExitButtons(this, "BitBtn1", "BitBtn2");
    BitBtn1 = okExit.ok;
    BitBtn2 = okExit.exit;
    connect(BitBtn1, &QPushButton::clicked, this, &ReportDialog::ok);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

void ReportDialog::showDialog() {
    // On a dialog that is already visible show() changes nothing; raise() and activateWindow()
    // then bring it forward.
    show();
    raise();
    activateWindow();
}

tarvel::SideFlags ReportDialog::flags() const {
    // The order follows the fields of SideFlags, debit before credit.
    return {cbDebet->isChecked(), cbCredit->isChecked()};
}

// Places only the two buttons itself: the check boxes must already be in `fields`. Call it once,
// as a widget takes a single layout.
void ReportDialog::setFields(QLayout* fields) {
    auto* buttons = okExitRow(BitBtn1, BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Wide enough for the whole title, which the window manager would otherwise cut.
    layout->addItem(new QSpacerItem(titleWidth(this), 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QPushButton* ReportDialog::pickButton(const char* name, QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(QStringLiteral("Выбрать из справочника"));
    // Buttons in a QDialog are auto-default, so Enter could otherwise press "..." instead of OK.
    b->setAutoDefault(false);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    return b;
}

void ReportDialog::acceptDigitsOnly(QLineEdit* edit) {
    m_digitEdits << edit;
    edit->installEventFilter(this);
}

bool ReportDialog::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the key before the edit sees it.
    if (event->type() == QEvent::KeyPress && m_digitEdits.contains(watched) &&
        tarvel::refedit::refuseNonDigit(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void ReportDialog::ok() {
    try {
        BitBtn1Click();
    } catch (const tarvel::Error& e) {
        m_dialogs.error(e.text());
    }
}
