/*
 * Connects the windows' F1 key and menu items to the help, the calculator, the memo and the About
 * box. attach() is called per window and finds the menu items by object name; each then leads to
 * one of the show or start methods. The help paths share one viewer, opened on first use by
 * openViewer() and brought to the front by present(), which needs a viewer that is already open.
 */
#include "AuxiliaryCommands.h"

#include "About.h"
#include "Calculator.h"
#include "HelpCollection.h"
#include "HelpViewer.h"
#include "MemoUnit.h"
#include "ledger/UserDialogs.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QStandardPaths>

#ifndef TARVEL_HELP_INSTALLED
#error "the build gives the installed help directory, relative to the program's"
#endif

namespace {

// F1 in any control of the window reaches the window: the controls leave the key alone.
class HelpKey : public QObject {
public:
    // The window becomes the parent, so the filter is deleted with it.
    HelpKey(AuxiliaryCommands& commands, QWidget* window, int context)
        : QObject(window), m_commands(commands), m_window(window), m_context(context) {}

    // Returning true stops the key here; everything else, including other keys, goes on to the
    // window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            m_commands.showHelp(m_context, m_window);
            return true;
        }
        return false;
    }

private:
    AuxiliaryCommands& m_commands;
    QWidget* m_window;
    int m_context;
};

} // namespace

// The dialogs pointer may be null; startCalculator() then gives no message.
AuxiliaryCommands::AuxiliaryCommands(TfmMemo& memo, TAboutBox& about, QString programDir, UserDialogs* dialogs)
    : m_memo(memo), m_about(about), m_programDir(std::move(programDir)), m_dialogs(dialogs) {}

// openViewer() released the viewer from its smart pointer, so it is deleted here; deleting null
// does nothing.
AuxiliaryCommands::~AuxiliaryCommands() {
    delete m_viewer;
}

HelpViewer* AuxiliaryCommands::helpViewer() const {
    return m_viewer;
}

void AuxiliaryCommands::attachHelpKey(QWidget* window, int context) {
    window->installEventFilter(new HelpKey(*this, window, context));
}

// The window's actions must exist before this call, as it searches them once. A name that is not
// found is passed over silently, and a second call for the same window would run each command
// twice.
void AuxiliaryCommands::attach(QWidget* window, int context) {
    attachHelpKey(window, context);
    const auto wire = [this, window](std::initializer_list<const char*> names, auto command) {
        for (QAction* item : window->findChildren<QAction*>()) {
            for (const char* name : names) {
                if (item->objectName() == QLatin1String(name)) {
                    connect(item, &QAction::triggered, this, command);
                    item->setEnabled(true);
                }
            }
        }
    };
    wire({"mmContents", "mmHelpContents", "Contents"}, [this, window] { showContents(window); });
    wire({"mmCalculator"}, [this] { startCalculator(); });
    wire({"N7", "N10", "mmMemo"}, [this] { showMemo(); });
    wire({"mmAbout"}, [this] { showAbout(); });
}

bool AuxiliaryCommands::openViewer() {
    if (m_viewer)
        return true;
    // One attempt per run: a collection that is missing stays missing.
    if (m_triedOpen)
        return false;
    // Set before the search, so a failure at any later step also counts as the one attempt.
    m_triedOpen = true;
    const QString found = tarvel::help::findCollection(m_programDir, QStringLiteral(TARVEL_HELP_INSTALLED));
    if (found.isEmpty())
        return false;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString copy = tarvel::help::workingCopy(found, cache + QStringLiteral("/help"));
    if (copy.isEmpty())
        return false;
    // A failed open gives null, which the next line reports and later calls meet as a false from
    // the flag check.
    m_viewer = HelpViewer::open(copy).release();
    return m_viewer != nullptr;
}

void AuxiliaryCommands::present(QWidget* from) {
    // A modal window blocks every window but its own: while one is open, the help is one of its own.
    QWidget* modal = QApplication::activeModalWidget();
    // With no modal window the wanted parent is null, which also detaches the help from an earlier
    // modal one. setParent() hides the widget, hence the remembered visibility.
    if (m_viewer->parentWidget() != modal) {
        const bool visible = m_viewer->isVisible();
        m_viewer->setParent(modal, Qt::Window);
        if (visible)
            m_viewer->show();
    }
    if (!modal && from)
        setTransientOwner(m_viewer, from);
    m_viewer->show();
    // Clears only the minimized bit, so a maximized window comes back maximized.
    if (m_viewer->isMinimized())
        m_viewer->setWindowState(m_viewer->windowState() & ~Qt::WindowMinimized);
    m_viewer->raise();
    m_viewer->activateWindow();
}

void AuxiliaryCommands::showHelp(int context, QWidget* from) {
    // The order guards the pointer: showTopic() runs only with an open viewer. If it returns
    // false, nothing is brought to the front.
    if (!openViewer() || !m_viewer->showTopic(context))
        return;
    present(from);
}

void AuxiliaryCommands::showContents(QWidget* from) {
    if (!openViewer())
        return;
    m_viewer->showContents();
    present(from);
}

void AuxiliaryCommands::startCalculator() {
    // An empty result means no calculator was started.
    if (tarvel::startCalculator().isEmpty() && m_dialogs)
        m_dialogs->information(tarvel::noCalculatorText());
}

void AuxiliaryCommands::showMemo() {
    m_memo.showMemo();
}

void AuxiliaryCommands::showAbout() {
    // Blocks until the box is closed; its paths are refreshed on each showing.
    m_about.exec();
}
