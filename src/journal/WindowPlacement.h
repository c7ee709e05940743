#pragma once

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

// Centres a window on its screen, not over the window it belongs to.
inline void centreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QApplication::primaryScreen();
    if (!screen)
        return;
    // Before its first showing a window has not taken the size of its contents yet.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

// The window manager keeps a window above the one it belongs to (its transient parent), even above a
// window that stays on top. Null owner: it belongs to no window.
inline void setTransientOwner(QWidget* window, QWidget* owner) {
    window->winId();
    window->windowHandle()->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
}
