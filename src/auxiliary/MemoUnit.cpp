/*
 * Builds a small tool window that stays on top, filled by one plain text editor; showMemo brings
 * it forward and gives the editor the keyboard focus, and text reads the notes back.
 */
#include "MemoUnit.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TfmMemo::TfmMemo(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("fmMemo"));
    setWindowTitle(QStringLiteral("Памятка"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Памятка"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    resize(320, 240);
}

void TfmMemo::showMemo() {
    show();
    raise();
    activateWindow();
    Memo1->setFocus();
}

QString TfmMemo::text() const {
    return Memo1->toPlainText();
}
