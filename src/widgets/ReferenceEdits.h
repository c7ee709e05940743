#pragma once

#include "ledger/TextCodec.h"

#include <QApplication>
#include <QKeyEvent>
#include <QValidator>

// Key filters of the reference dialogs' edits.
namespace tarvel::refedit {

// Control characters (Backspace, the clipboard shortcuts) and keys without text pass.
inline bool isPassingKey(const QKeyEvent* key) {
    const QString text = key->text();
    if (text.isEmpty())
        return true;
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            return false;
    return true;
}

// The number fields take digits only; anything else is refused with a beep.
inline bool refuseNonDigit(QKeyEvent* key) {
    if (isPassingKey(key))
        return false;
    for (const QChar c : key->text())
        if (c < u'0' || c > u'9') {
            QApplication::beep();
            return true;
        }
    return false;
}

// The fields become one line of a Windows-1251 file: a line end or any other control character would
// break it, and a line that cannot be written would stop every later save of the list. A counterparty
// description must also keep its line splittable, so "=" is refused there.
inline bool acceptableDescription(const QString& text, bool allowEquals) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return tarvel::cp1251::canEncode(text) && (allowEquals || !text.contains(u'='));
}

inline bool refuseDescriptionKey(QKeyEvent* key, bool allowEquals) {
    if (isPassingKey(key) || acceptableDescription(key->text(), allowEquals))
        return false;
    QApplication::beep();
    return true;
}

// Pasted text loses the characters the file could not hold, visibly in the field before any save. The
// number fields keep everything else, so that a pasted "12a" is still reported as no number.
class LineTextValidator : public QValidator {
public:
    LineTextValidator(bool allowEquals, QObject* parent) : QValidator(parent), m_allowEquals(allowEquals) {}
    State validate(QString& input, int& pos) const override {
        for (qsizetype i = input.size() - 1; i >= 0; --i)
            if (!acceptableDescription(QString(input[i]), m_allowEquals)) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            }
        return Acceptable;
    }

private:
    bool m_allowEquals;
};

} // namespace tarvel::refedit
