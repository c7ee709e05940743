#pragma once

#include <QPointer>
#include <QWidget>

// The keyboard back where it was before a modal window (a message, the calendar) took it. When such a
// window closes, a window manager gives the focus to the program's main window, never to a tool window,
// which the posting and period windows are; so the window that asked is activated again and its field
// gets the focus.
class FocusReturn {
public:
    // The active window and its focused field, now.
    FocusReturn();
    // The given window and the field it last had focused.
    explicit FocusReturn(QWidget* window);
    ~FocusReturn() { restore(); }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

    // Activates the window again, if it is still shown, and focuses the field. Asked for at once and
    // once more when the events of the closing have been handled, after the window manager's own choice.
    void restore();

    // The same for a window that is no modal one's owner: what `window` had, given back now.
    static void giveBack(QWidget* window, QWidget* field);

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_field;
};
