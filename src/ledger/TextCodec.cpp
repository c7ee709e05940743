/*
 * Converts between windows-1251 bytes and QString through two lookup tables that the first call
 * builds and later calls share unchanged. Both directions map one byte to one UTF-16 unit, so the
 * result has the length of the input and can be filled in place.
 */
#include "TextCodec.h"

#include <QHash>
#include <QStringDecoder>

#include <array>

namespace tarvel::cp1251 {

namespace {

struct Tables {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;

    Tables() {
        QStringDecoder decoder("windows-1251");
        Q_ASSERT(decoder.isValid());
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString s = decoder(QByteArrayView(&byte, 1));
            toUnicode[b] = s.size() == 1 ? s.at(0).unicode() : u'?';
            // ASCII is left out of the hash because encodeChar copies it directly.
            if (b >= 0x80 && s.size() == 1)
                fromUnicode.insert(toUnicode[b], byte);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// Writes a byte in either case; false means that '?' stands in for c.
bool encodeChar(const Tables& t, char16_t c, char* out) {
    if (c < 0x80) {
        *out = char(c);
        return true;
    }
    const auto it = t.fromUnicode.constFind(c);
    if (it == t.fromUnicode.constEnd()) {
        *out = '?';
        return false;
    }
    *out = it.value();
    return true;
}

} // namespace

QString decode(QByteArrayView bytes) {
    const Tables& t = tables();
    QString s(bytes.size(), Qt::Uninitialized);
    QChar* out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(t.toUnicode[std::uint8_t(bytes[i])]);
    return s;
}

QByteArray encode(const QString& text, bool* ok) {
    const Tables& t = tables();
    QByteArray b(text.size(), Qt::Uninitialized);
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i)
        all &= encodeChar(t, text.at(i).unicode(), b.data() + i);
    if (ok)
        *ok = all;
    return b;
}

bool canEncode(QChar c) {
    char dummy;
    return encodeChar(tables(), c.unicode(), &dummy);
}

bool canEncode(const QString& text) {
    for (QChar c : text)
        if (!canEncode(c))
            return false;
    return true;
}

} // namespace tarvel::cp1251
