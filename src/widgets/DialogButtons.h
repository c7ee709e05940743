#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

// The OK and "Выход" buttons, alike in every window: the icons where the desktop puts icons on dialog
// buttons (as on the message boxes), both as wide as the wider one, OK the default button.
struct OkExitButtons {
    QPushButton* ok;
    QPushButton* exit;
};

OkExitButtons makeOkExitButtons(QWidget* parent, const char* okName, const char* exitName);

// The row of the pair under a window's fields: at the right, or centred.
QHBoxLayout* okExitRow(QPushButton* ok, QPushButton* exit, bool centred = false);
