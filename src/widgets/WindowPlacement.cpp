#include "WindowPlacement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int kGap = 16;
// About a title bar: what a window placed after another is moved down and right by.
constexpr int kStep = 40;

QRect screenArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Before its first showing a window has not taken the size of its contents yet.
QSize sizeOf(QWidget* window) {
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    return window->size();
}

// Inside the area as far as the window fits there, its top left corner first.
QPoint clamped(QPoint at, const QSize& size, const QRect& area) {
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    return at;
}

} // namespace

void showMaximizedOnScreen(QWidget* window) {
    if (window->isHidden())
        if (const QRect area = screenArea(window); area.isValid())
            window->setGeometry(area);
    window->showMaximized();
}

void centreOnScreen(QWidget* window) {
    const QRect area = screenArea(window);
    if (area.isEmpty())
        return;
    const QSize size = sizeOf(window);
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void placeBeside(QWidget* window, const QWidget* anchor) {
    const QRect area = anchor ? screenArea(anchor) : QRect();
    if (area.isEmpty()) {
        centreOnScreen(window);
        return;
    }
    const QSize size = sizeOf(window);
    const QRect beside = anchor->frameGeometry();
    // The frame of this window is not known before it is shown; its title bar is about one step.
    const int frame = window->frameGeometry().width() - window->width();
    const int y = beside.top();
    if (beside.right() + kGap + size.width() + frame <= area.right())
        window->move(clamped(QPoint(beside.right() + 1 + kGap, y), size, area));
    else if (beside.left() - kGap - size.width() - frame >= area.left())
        window->move(clamped(QPoint(beside.left() - kGap - size.width() - frame, y), size, area));
    else
        centreOnScreen(window);
}

void placeInRow(const QList<QWidget*>& windows) {
    if (windows.isEmpty())
        return;
    const QRect area = screenArea(windows.first());
    if (area.isEmpty())
        return;
    int width = -kGap;
    int height = 0;
    int widestLater = 0;
    for (QWidget* w : windows) {
        const QSize size = sizeOf(w);
        width += size.width() + kGap;
        height = std::max(height, size.height());
        if (w != windows.first())
            widestLater = std::max(widestLater, size.width());
    }
    const int top = area.top() + std::max(0, (area.height() - height) / 2);
    if (width <= area.width()) {
        int x = area.left() + (area.width() - width) / 2;
        for (QWidget* w : windows) {
            w->move(x, top);
            x += w->width() + kGap;
        }
        return;
    }
    QWidget* first = windows.first();
    first->move(clamped(QPoint(area.left(), top), first->size(), area));
    // The later ones still side by side, at the right of the screen, where they fit there: the first
    // (which stays on top) may cover a part of the next one, but no later window covers another.
    const int laterWidth = width - first->width() - kGap;
    if (laterWidth <= area.width()) {
        int x = area.right() + 1 - laterWidth;
        for (int i = 1; i < windows.size(); ++i) {
            windows[i]->move(x, top);
            x += windows[i]->width() + kGap;
        }
        return;
    }
    const int steps = int(windows.size()) - 2;
    const int x = std::min(first->x() + first->width() + kGap, area.right() + 1 - widestLater - steps * kStep);
    for (int i = 1; i < windows.size(); ++i) {
        const int step = (i - 1) * kStep;
        windows[i]->move(clamped(QPoint(x + step, top + step), windows[i]->size(), area));
    }
}

int titleWidth(const QWidget* window) {
    QFont font = QApplication::font();
    font.setBold(true);
    // Three buttons of a title bar and its margins.
    constexpr int kButtons = 3 * 28 + 48;
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kButtons;
}

void setTransientOwner(QWidget* window, QWidget* owner) {
    window->winId();
    window->windowHandle()->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
}
