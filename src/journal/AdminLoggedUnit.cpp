/*
 * Asks for one name in a small fixed-size tool window and passes the outcome on by signals. OK or
 * Enter in the edit stores the name in the session, emits adminLoggedIn and closes the window.
 * "Выход", Escape and the close box lead to close() as well, so closeEvent is where the outcomes
 * part: it reads m_adminNameGiven and asks for the program's end while no name has been accepted.
 */
#include "AdminLoggedUnit.h"

#include "LoggingUnit.h"
#include "ledger/Session.h"
#include "widgets/CodePageValidator.h"
#include "widgets/DialogButtons.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmAdminLogged::TfmAdminLogged(Session& session, QWidget* parent) : QWidget(parent, Qt::Tool), m_session(session) {
    setObjectName(QStringLiteral("fmAdminLogged"));
    setWindowTitle(QStringLiteral("Администратор"));

    auto* title = new QLabel(QStringLiteral("Вы вошли в систему с правами администратора."), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);

    auto* prompt = new QLabel(QStringLiteral("Введите имя для идентификации в журнале операций"), this);
    prompt->setObjectName(QStringLiteral("Label2"));
    prompt->setAlignment(Qt::AlignCenter);

    edLogging = new QLineEdit(this);
    edLogging->setObjectName(QStringLiteral("edLogging"));
    edLogging->setValidator(new CodePageValidator(edLogging));
    prompt->setBuddy(edLogging);

    const OkExitButtons okExit = makeOkExitButtons(this, "bbOK", "bbExit");
    bbOK = okExit.ok;
    bbExit = okExit.exit;

    auto* buttons = okExitRow(bbOK, bbExit, true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(prompt);
    layout->addWidget(edLogging);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    connect(bbOK, &QPushButton::clicked, this, &TfmAdminLogged::bbOKClick);
    connect(edLogging, &QLineEdit::returnPressed, this, &TfmAdminLogged::bbOKClick);
    connect(bbExit, &QPushButton::clicked, this, &TfmAdminLogged::bbExitClick);
}

void TfmAdminLogged::showForName() {
    edLogging->clear();
    centreOnScreen(this);
    show();
    raise();
    activateWindow();
    edLogging->setFocus();
}

void TfmAdminLogged::bbOKClick() {
    const QString text = edLogging->text().trimmed();
    // A name of spaces alone trims to nothing and counts as no name: the session stays untouched
    // and the window open.
    if (text.isEmpty()) {
        edLogging->setFocus();
        return;
    }
    // The session is filled before the signal, since a directly connected slot runs inside the
    // emit and may read both fields there.
    m_session.AdminMode = true;
    m_session.OperatorName = text.left(TfmLogging::kNameLength);
    // Must be set before close(), which runs closeEvent at once: with the flag still false, an
    // accepted name would also end the program.
    m_adminNameGiven = true;
    emit adminLoggedIn();
    close();
}

void TfmAdminLogged::bbExitClick() {
    m_adminNameGiven = false;
    close();
}

void TfmAdminLogged::keyPressEvent(QKeyEvent* event) {
    // Enter comes from the edit.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        bbExit->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfmAdminLogged::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!m_adminNameGiven)
        emit programEndRequested();
}
