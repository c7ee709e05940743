#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs the action on the window of that object name as soon as it is shown: for the modal dialogs the code
// under test opens and waits on. Gives up after a few seconds, so that a dialog never shown fails the
// test's own checks instead of hanging it.
inline void whenShown(const QString& name, std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(5000);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, name, action] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name && w->isVisible()) {
                timer->deleteLater();
                timer->stop();
                action(w);
                return;
            }
        }
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}
