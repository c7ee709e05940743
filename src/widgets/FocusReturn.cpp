/*
 * Remembers a window with its focused field and later activates both, once immediately and once
 * from a zero timer. The second attempt gives way if another window has appeared or a modal one is
 * open, and the QPointers let either widget be destroyed in between.
 */
#include "FocusReturn.h"

#include <QApplication>
#include <QTimer>

namespace {

void activate(QWidget* window, QWidget* field) {
    if (!window || !window->isVisible())
        return;
    window->raise();
    window->activateWindow();
    if (field && field->window() == window && field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
}

} // namespace

FocusReturn::FocusReturn() : FocusReturn(QApplication::activeWindow()) {}

// The field is looked up through m_window, so m_window must stay declared first.
FocusReturn::FocusReturn(QWidget* window)
    : m_window(window ? window->window() : nullptr), m_field(m_window ? m_window->focusWidget() : nullptr) {}

void FocusReturn::restore() {
    giveBack(m_window, m_field);
    // Makes a second call do nothing, so the destructor does not repeat an explicit restore().
    m_window = nullptr;
}

void FocusReturn::giveBack(QWidget* window, QWidget* field) {
    if (!window)
        return;
    activate(window, field);
    QPointer<QWidget> w(window), f(field);
    QList<QPointer<QWidget>> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            shown << top;
    QTimer::singleShot(0, window, [w, f, shown] {
        // Unless a window has been shown meanwhile (a dialog, the period window), which is to have the
        // keyboard, or a modal one asks.
        const QWidget* active = QApplication::activeWindow();
        if (!w || QApplication::activeModalWidget() || active == w)
            return;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !shown.contains(top))
                return;
        // A dialog or tool window that is active by now keeps the keyboard; only a plain window,
        // or none, is overridden.
        if (!active || active->windowType() == Qt::Window)
            activate(w, f);
    });
}
