/*
 * Runs the start-up window in two phases that share one line edit: first it shows loading steps
 * with input disabled, then it takes a name or password. FormCreate puts the password verifier
 * into the session, and OK tests the typed text against it on a worker thread. The result comes
 * back through m_check to passwordChecked, which either announces the administrator or stores the
 * text as the operator's name. m_verifying blocks a second OK in between, and m_loginCompleted
 * decides whether closing the window ends the program.
 */
#include "LoggingUnit.h"

#include "ledger/Session.h"
#include "ledger/WebDeCoder.h"
#include "widgets/CodePageValidator.h"
#include "widgets/DialogButtons.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A bound ledger with a plus on its cover: the program's picture.
QPixmap ledgerPicture(int size, qreal ratio) {
    // The pixmap has size times ratio real pixels, while the painter keeps working in logical
    // units. At size 72 and ratio 2 it is 144 pixels wide, yet the drawing still runs from 0 to
    // 72.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it must be filled before the picture is drawn over
    // it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0xe4, 0xd8));
    // The pages go first and the cover over them. They reach 0.88 of the width and 0.90 of the
    // height, the cover only 0.80 and 0.88, so a pale edge remains at the right and bottom.
    p.drawRoundedRect(QRectF(s * 0.22, s * 0.12, s * 0.66, s * 0.78), s * 0.04, s * 0.04);
    p.setBrush(QColor(0x8b, 0x10, 0x10));
    p.drawRoundedRect(QRectF(s * 0.14, s * 0.08, s * 0.66, s * 0.8), s * 0.05, s * 0.05);
    p.setBrush(QColor(0x5e, 0x08, 0x08));
    p.drawRect(QRectF(s * 0.14, s * 0.08, s * 0.1, s * 0.8));
    QPen pen(QColor(0xf2, 0xd0, 0x6b), s * 0.07, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // Centred on the cover to the right of the spine: the spine ends at 0.24 and the cover at
    // 0.80, which makes the middle 0.52.
    const QPointF c(s * 0.52, s * 0.46);
    p.drawLine(c - QPointF(s * 0.15, 0), c + QPointF(s * 0.15, 0));
    p.drawLine(c - QPointF(0, s * 0.15), c + QPointF(0, s * 0.15));
    return pixmap;
}

} // namespace

TfmLogging::TfmLogging(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_session(session) {
    setObjectName(QStringLiteral("fmLogging"));
    setWindowTitle(QApplication::applicationDisplayName());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    outer->addWidget(panel);

    auto* banner = new QFrame(panel);
    banner->setObjectName(QStringLiteral("Bevel1"));
    banner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    banner->setAutoFillBackground(true);
    QPalette white = banner->palette();
    white.setColor(QPalette::Window, Qt::white);
    banner->setPalette(white);

    auto* picture = new QLabel(banner);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(ledgerPicture(72, devicePixelRatioF()));

    auto* product = new QLabel(QStringLiteral("Тарвел"), banner);
    product->setObjectName(QStringLiteral("lbProduct"));
    QFont productFont(QStringLiteral("DejaVu Serif"));
    productFont.setStyleHint(QFont::Serif);
    productFont.setPixelSize(44);
    productFont.setBold(true);
    productFont.setItalic(true);
    product->setFont(productFont);
    product->setAlignment(Qt::AlignCenter);
    QPalette red = product->palette();
    red.setColor(QPalette::WindowText, QColor(0xc0, 0, 0));
    product->setPalette(red);

    auto* bannerLayout = new QHBoxLayout(banner);
    bannerLayout->setContentsMargins(16, 12, 24, 12);
    bannerLayout->addWidget(picture);
    bannerLayout->addWidget(product, 1);

    lbCaption = new QLabel(QStringLiteral("Введите имя оператора"), panel);
    lbCaption->setObjectName(QStringLiteral("lbCaption"));
    lbCaption->setAlignment(Qt::AlignCenter);
    lbCaption->setVisible(false);
    // Keep the room of the caption while it is hidden, so nothing moves when it appears.
    QSizePolicy keep = lbCaption->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    lbCaption->setSizePolicy(keep);

    edLogging = new QLineEdit(panel);
    edLogging->setObjectName(QStringLiteral("edLogging"));
    edLogging->setValidator(new CodePageValidator(edLogging));
    lbCaption->setBuddy(edLogging);
    // The administrator types the password into the same field: dots on request, the field and its rule
    // unchanged.
    cbHide = new QCheckBox(QStringLiteral("Скрыть ввод"), panel);
    cbHide->setObjectName(QStringLiteral("cbHide"));

    const OkExitButtons okExit = makeOkExitButtons(panel, "bbOk", "BitBtn2");
    bbOk = okExit.ok;
    BitBtn2 = okExit.exit;

    auto* buttons = okExitRow(bbOk, BitBtn2, true);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(10);
    layout->addWidget(banner);
    layout->addSpacing(6);
    layout->addWidget(lbCaption);
    auto* entry = new QHBoxLayout;
    entry->addWidget(edLogging, 1);
    entry->addWidget(cbHide);
    layout->addLayout(entry);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    // Taken after all widgets are in the layout. The width is at least 380 and the height is what
    // the layout asks for, including the room kept for the hidden caption.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    connect(bbOk, &QPushButton::clicked, this, &TfmLogging::bbOkClick);
    // Enter in the edit takes the same path as the button, so bbOkClick has to do its own checks.
    connect(edLogging, &QLineEdit::returnPressed, this, &TfmLogging::bbOkClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmLogging::BitBtn2Click);
    connect(cbHide, &QCheckBox::toggled, this, &TfmLogging::showEcho);
    connect(&m_check, &QFutureWatcher<bool>::finished, this, &TfmLogging::passwordChecked);

    // Starts in the loading phase. It must come after the edit, the check box and the OK button
    // exist, since it touches all three.
    setInputEnabled(false);
}

TfmLogging::~TfmLogging() {
    // Keeps a running password check from outliving the window that started it.
    m_check.waitForFinished();
}

tarvel::ReadParamsOutcome TfmLogging::FormCreate(const tarvel::InitialPasswordSource& initialPassword) {
    // Settings must be set in the session before this call, as it is dereferenced right below.
    Q_ASSERT(m_session.Settings);
    tarvel::ReadParamsOutcome read =
        tarvel::ReadParams(*m_session.Settings, m_session.today(), initialPassword, m_session.FirstRunDataDir);
    // The verifier that bbOkClick later hands to the check.
    m_session.AdminPassword = read.params.AdminPassword;
    return read;
}

void TfmLogging::showEcho() {
    // The loading steps are always readable.
    edLogging->setEchoMode(cbHide->isChecked() && edLogging->isEnabled() ? QLineEdit::Password : QLineEdit::Normal);
}

void TfmLogging::setInputEnabled(bool enabled) {
    edLogging->setEnabled(enabled);
    cbHide->setEnabled(enabled);
    // The echo mode depends on whether the edit is enabled, so it is worked out again after the
    // change above.
    showEcho();
    // The limit is for typing: the step texts are longer.
    edLogging->setMaxLength(enabled ? kNameLength : 32767);
    // While loading the edit only reports progress: it wears the colour of the buttons.
    QPalette pal = edLogging->palette();
    // Colours are taken from the application's palette, not from the edit's own, which an earlier
    // call may have changed. Enabling therefore brings the usual disabled background back.
    const QPalette normal = QApplication::palette(edLogging);
    pal.setColor(QPalette::Disabled, QPalette::Base,
                 enabled ? normal.color(QPalette::Disabled, QPalette::Base) : normal.color(QPalette::Button));
    // Step texts appear in a disabled edit; the active text colour keeps them from being greyed
    // out.
    pal.setColor(QPalette::Disabled, QPalette::Text, normal.color(QPalette::Active, QPalette::Text));
    edLogging->setPalette(pal);
    bbOk->setEnabled(enabled);
}

void TfmLogging::showLoading() {
    setInputEnabled(false);
    lbCaption->setVisible(false);
    centreOnScreen(this);
    show();
    raise();
    // The step texts are painted only once the window is on the screen; mapping it takes a moment.
    QElapsedTimer waited;
    waited.start();
    // Waits at most half a second, so a window that is never exposed cannot hold up the start.
    // User input is left in the queue meanwhile.
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(2);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmLogging::showStep(const QString& text) {
    edLogging->setText(text);
    // Loading goes on in this thread after the return, so the text is painted now and not at the
    // next turn of the event loop.
    edLogging->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    emit stepShown(text);
}

void TfmLogging::startNameEntry() {
    // Cleared before the length limit drops to kNameLength; otherwise the last step text would be
    // cut to 15 characters and left standing as a name.
    edLogging->clear();
    setInputEnabled(true);
    lbCaption->setVisible(true);
    activateWindow();
    edLogging->setFocus();
    repaint();
}

void TfmLogging::bbOkClick() {
    // Enter in the edit does not pass through the button, so the button's state is tested here
    // too.
    if (m_verifying || !bbOk->isEnabled())
        return;
    // Spaces at the ends count neither for a name nor for the password, and text of spaces alone
    // is treated as empty.
    const QString text = edLogging->text().trimmed();
    if (text.isEmpty()) {
        edLogging->setFocus();
        return;
    }
    // Argon2id takes a noticeable part of a second: the window keeps painting meanwhile, and neither
    // a second OK nor a change of the text is taken.
    m_verifying = true;
    m_typed = text;
    bbOk->setEnabled(false);
    edLogging->setReadOnly(true);
    // Override cursors are stacked: passwordChecked must restore exactly once for each call here.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The worker gets its own copies of both strings and touches neither the session nor a widget.
    const QString verifier = m_session.AdminPassword;
    m_check.setFuture(QtConcurrent::run([verifier, text] { return tarvel::VerifyPassword(verifier, text); }));
}

void TfmLogging::passwordChecked() {
    // The busy state is undone before any return below, so the cursor is restored even when the
    // window is already closed.
    QApplication::restoreOverrideCursor();
    m_verifying = false;
    edLogging->setReadOnly(false);
    bbOk->setEnabled(true);
    // "Выход" while the check ran: the program is ending.
    if (!isVisible())
        return;
    // The password is tested before the text is taken as a name, so a matching text never gets
    // into OperatorName.
    if (m_check.result()) {
        hide();
        emit adminPasswordEntered();
        return;
    }
    m_session.OperatorName = m_typed.left(kNameLength);
    // Set before the signal, so that closing this window from a connected slot does not ask for
    // the program's end.
    m_loginCompleted = true;
    emit operatorLoggedIn();
    // Hidden only after the signal, so directly connected slots run while this window is still on
    // the screen. The administrator path hides first.
    hide();
}

void TfmLogging::BitBtn2Click() {
    // Makes sure that closeEvent reports the end of the program.
    m_loginCompleted = false;
    close();
}

void TfmLogging::keyPressEvent(QKeyEvent* event) {
    // Enter comes from the edit.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape acts as the exit button, which setInputEnabled leaves enabled, so it also works
        // while a password is being checked.
        BitBtn2->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfmLogging::closeEvent(QCloseEvent* event) {
    // Closing is never refused. The administrator path leaves m_loginCompleted false, but it only
    // hides the window, and hiding sends no close event.
    event->accept();
    if (!m_loginCompleted)
        emit programEndRequested();
}
