/*
 * Shows modal message boxes and returns the answer as a bool where one is asked for. The owner's
 * focus is noted in a FocusReturn before the box opens, and its destructor gives the focus back
 * when the method returns, after the box has closed. The forms without a caption use the
 * application's display name.
 */
#include "MessageBoxDialogs.h"

#include "FocusReturn.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
// The texts keep the CR LF line ends of the original messages; a label wants plain LF.
QString shown(const QString& text) {
    QString s = text;
    return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

QWidget* MessageBoxDialogs::owner() const {
    // Over the window that asks: a stay-on-top window would otherwise cover its own message.
    return m_parent ? m_parent : QApplication::activeWindow();
}

void MessageBoxDialogs::information(const QString& text) {
    information(QApplication::applicationDisplayName(), text);
}

void MessageBoxDialogs::information(const QString& caption, const QString& text) {
    const FocusReturn back(owner());
    QMessageBox::information(owner(), caption, shown(text), QMessageBox::Ok);
}

bool MessageBoxDialogs::question(const QString& text) {
    const FocusReturn back(owner());
    // Only OK gives true; Cancel, Escape or closing the box gives false.
    return QMessageBox::warning(owner(), QApplication::applicationDisplayName(), shown(text),
                                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

bool MessageBoxDialogs::askYesNo(const QString& text) {
    const FocusReturn back(owner());
    // Declared after back, so it is destroyed first and the focus returns only once the box is
    // gone.
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), shown(text), QMessageBox::NoButton,
                    owner());
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    // Custom buttons have no standard result code, so the clicked button itself is compared;
    // closing the box any other way counts as no.
    return box.clickedButton() == yes;
}

void MessageBoxDialogs::error(const QString& text) {
    error(QApplication::applicationDisplayName(), text);
}

void MessageBoxDialogs::error(const QString& caption, const QString& text) {
    const FocusReturn back(owner());
    QMessageBox::critical(owner(), caption, shown(text), QMessageBox::Ok);
}
