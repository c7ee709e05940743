#pragma once

#include <QList>

class QWidget;

// Shows a window maximised. A hidden one first takes its screen's free area, so that a window manager that
// maximises late (or not at all) still shows it whole.
void showMaximizedOnScreen(QWidget* window);

// Centres a window on its screen, not over the window it belongs to.
void centreOnScreen(QWidget* window);

// Puts a window beside another one, on the same screen: to its right where there is room, else to its
// left, else centred on the screen; so that a picker does not cover the window that asked.
void placeBeside(QWidget* window, const QWidget* anchor);

// The windows side by side, in this order, the row centred on the screen, each at its own place. Where
// the row is wider than the screen, the first stands at the left and the others side by side at the
// right, where they fit; where not even they fit, each one a step lower and further right than the one
// before, so that none covers the one before it whole.
void placeInRow(const QList<QWidget*>& windows);

// About the width a window needs for its frame to show the whole title: the title in a bold face of the
// application's font, the window manager's buttons and margins beside it.
int titleWidth(const QWidget* window);

// The window manager keeps a window above the one it belongs to (its transient parent), even above a
// window that stays on top. Null owner: it belongs to no window.
void setTransientOwner(QWidget* window, QWidget* owner);
