/*
 * A small tool window that takes a new password typed twice, has it checked and stored, and
 * reports the result through the dialogs object. The constructor builds the edits and buttons and
 * ties OK, and Return in either edit, to one handler. That handler goes on to storing only when
 * the check finds no failure; otherwise it returns with the window open and the focus on the edit
 * to retype. The session and the dialogs are held by reference and must outlive the window.
 */
#include "PasswordChangeUnit.h"

#include "ledger/UserDialogs.h"
#include "maintenance/AdminPassword.h"
#include "widgets/CodePageValidator.h"
#include "widgets/DialogButtons.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfmPasswordChange::TfmPasswordChange(Session& session, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_session(session), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("fmPasswordChange"));
    setWindowTitle(QStringLiteral("Замена пароля"));

    const auto passwordEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // Password echo also refuses copying, cutting and dragging the text out.
        e->setEchoMode(QLineEdit::Password);
        e->setContextMenuPolicy(Qt::NoContextMenu);
        // The login takes only what the journal's code page holds.
        e->setValidator(new CodePageValidator(e));
        return e;
    };
    meNewPass = passwordEdit("meNewPass");
    meConfirmPass = passwordEdit("meConfirmPass");
    auto* Label1 = new QLabel(QStringLiteral("&Новый пароль"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(meNewPass);
    auto* Label2 = new QLabel(QStringLiteral("&Подтверждение пароля"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setBuddy(meConfirmPass);

    const OkExitButtons okExit = makeOkExitButtons(this, "BitBtn1", "BitBtn2");
    BitBtn1 = okExit.ok;
    BitBtn2 = okExit.exit;

    auto* buttons = okExitRow(BitBtn1, BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(meNewPass);
    layout->addWidget(Label2);
    layout->addWidget(meConfirmPass);
    layout->addLayout(buttons);
    // Taken after the layout is filled, since the hint comes from it: a hint 240 wide gives 300,
    // one 340 wide stays 340, and the height is the hint's.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));

    connect(BitBtn1, &QPushButton::clicked, this, &TfmPasswordChange::BitBtn1Click);
    // With a validator set, QLineEdit emits returnPressed only while the text is acceptable.
    connect(meNewPass, &QLineEdit::returnPressed, this, &TfmPasswordChange::BitBtn1Click);
    connect(meConfirmPass, &QLineEdit::returnPressed, this, &TfmPasswordChange::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
}

void TfmPasswordChange::showWindow() {
    // A window already open keeps the place the user moved it to.
    if (isHidden())
        centreOnScreen(this);
    show();
    raise();
    activateWindow();
}

void TfmPasswordChange::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as on restoring a minimised window; the
    // focus then stays where it was.
    if (!event->spontaneous())
        meNewPass->setFocus();
}

void TfmPasswordChange::BitBtn1Click() {
    const tarvel::PasswordCheck check = tarvel::checkNewPassword(meNewPass->text(), meConfirmPass->text());
    using F = tarvel::PasswordCheck;
    if (check.failure != F::None) {
        m_dialogs.information(check.message);
        if (check.failure == F::NoConfirmation) {
            meConfirmPass->setFocus();
            return;
        }
        // After a missing confirmation the first entry is kept; other failures, a missing password
        // aside, empty both edits, as masked text cannot be checked by eye.
        if (check.failure != F::NoPassword) {
            meNewPass->clear();
            meConfirmPass->clear();
        }
        meNewPass->setFocus();
        return;
    }

    QApplication::setOverrideCursor(Qt::BusyCursor);
    const tarvel::PasswordStore stored = tarvel::storeAdminPassword(m_session, meNewPass->text());
    QApplication::restoreOverrideCursor();
    switch (stored) {
    case tarvel::PasswordStore::NotMade:
        m_dialogs.error(tarvel::kPasswordNotMadeText);
        // Both entries stay, so OK can be pressed again; the other two results go on to clear and
        // close.
        return;
    case tarvel::PasswordStore::RunOnly:
        m_dialogs.error(tarvel::kPasswordNotStoredText);
        break;
    case tarvel::PasswordStore::Stored:
        m_dialogs.information(tarvel::kPasswordChangedText);
        break;
    }
    // The password has done its work: it does not stay in the window for the next one at this desk.
    meNewPass->clear();
    meConfirmPass->clear();
    close();
}
