#pragma once

#include <QWidget>

class QPlainTextEdit;

// "Памятка": notes for the run, on top of the other windows; closing only hides it, and nothing is saved.
class TfmMemo : public QWidget {
    Q_OBJECT
public:
    explicit TfmMemo(QWidget* parent = nullptr);

    // Shown, not modally, and in front.
    void showMemo();
    QString text() const;

private:
    QPlainTextEdit* Memo1;
};
