/*
 * Builds the About dialog once, with fixed texts and two empty path labels, and fills those labels
 * from the session each time the dialog is shown. Showing therefore drives the rest: the paths are
 * resolved, the height is worked out for the new text, and the window is fixed at that size and
 * centred. The session is held by reference and must outlive the dialog.
 */
#include "About.h"

#include "ledger/Session.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#ifndef TARVEL_VERSION
#error "the build gives the program's version"
#endif

namespace {

// The width is fixed and only the height follows the text, so the wrapped labels have a known
// width to be measured against.
constexpr int kWidth = 440;

// The parent owns the label, so nothing here deletes it. The object name lets findChild() or a
// style sheet reach it.
QLabel* label(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// TARVEL_VERSION must be defined as a quoted string, because QStringLiteral accepts only a
// literal.
QString TAboutBox::buildVersion() {
    return QStringLiteral(TARVEL_VERSION);
}

TAboutBox::TAboutBox(const Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);

    auto* Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    ProgramIcon = label("ProgramIcon", QString(), Panel1);
    // An application without a window icon gets a standard one from the style, so the label is not
    // left blank.
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_FileDialogDetailedView)
                                                           : QApplication::windowIcon();
    ProgramIcon->setPixmap(icon.pixmap(48, 48));
    ProductName = label("ProductName", QString(), Panel1);
    // A fixed text that does not follow the build; the line below it takes its number from
    // buildVersion().
    Version = label("Version", QStringLiteral("Version 2.3"), Panel1);
    lbBuild = label("lbBuild", QStringLiteral("Версия сборки: %1").arg(buildVersion()), Panel1);
    lbComments =
        label("lbComments", QStringLiteral("Программа предназначена для ведения бухгалтерского учета."), Panel1);
    lbComments->setWordWrap(true);
    lbAttention = label("lbAttention", QString(), Panel1);
    lbAttention->setAlignment(Qt::AlignCenter);
    lbAttention->setWordWrap(true);
    lbDataDir = label("lbDataDir", QString(), Panel1);
    lbJournal = label("lbJournal", QString(), Panel1);
    // Paths are long and have no blanks to break at: wrapped anywhere, and selectable to be copied.
    for (QLabel* l : {lbDataDir, lbJournal}) {
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    auto* head = new QHBoxLayout;
    head->addWidget(ProgramIcon, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->addWidget(ProductName);
    names->addWidget(Version);
    names->addWidget(lbBuild);
    head->addLayout(names, 1);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->addLayout(head);
    panelLayout->addWidget(lbComments);
    panelLayout->addWidget(lbAttention);
    panelLayout->addWidget(lbDataDir);
    panelLayout->addWidget(lbJournal);

    auto* OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);

    // Must come after the labels are created, since it writes through ProductName.
    FormCreate();
}

void TAboutBox::FormCreate() {
    ProductName->setText(QStringLiteral("Product Name: Тарвел +"));
}

// Resolved at each showing because both values depend on the session and the working directory:
// "data" with the working directory /home/u reads /home/u/data.
void TAboutBox::showDataInUse() {
    // The data directory is stored as typed, often relative to the working directory: shown as it
    // resolves now.
    const QString dir = QDir::toNativeSeparators(QDir(m_session.DataDir).absolutePath());
    lbDataDir->setText(QStringLiteral("Каталог данных: %1").arg(dir));
    const QString journal = QDir::toNativeSeparators(QFileInfo(m_session.journalPath()).absoluteFilePath());
    lbJournal->setText(QStringLiteral("Журнал операций: %1").arg(journal));
}

// Spontaneous events come from the window system, for instance when a minimized window is
// restored; they must not resize or move the dialog.
void TAboutBox::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // The order matters: the paths go in first, as a long one wraps onto more lines and needs
        // more height, and centring needs the final size.
        showDataInUse();
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(kWidth) : sizeHint().height();
        setFixedSize(kWidth, height);
        centreOnScreen(this);
    }
    QDialog::showEvent(event);
}
