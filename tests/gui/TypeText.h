#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types the text as key presses carrying their text; QTest::keyClicks takes Latin-1 only.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
