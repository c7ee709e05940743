/*
 * Decodes percent-encoded text and makes or checks password hashes through libsodium. Text goes
 * through Windows-1251 bytes on each of these paths, so making and checking a hash must use the
 * same encoding or equal passwords would not match. Both hashing functions first ask for the
 * library's one-time start and answer with an empty string or false if it fails.
 */
#include "WebDeCoder.h"

#include "TextCodec.h"

#include <sodium.h>

namespace tarvel {

namespace {

int hexValue(char16_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool sodiumReady() {
    // The static is set once, on the first call, even with several threads; sodium_init returns 1
    // when already started, which counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString PercentDecode(const QString& text) {
    // Decoded to the code page's bytes first: the older form wrote one "%XX" per Windows-1251 byte.
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Both digits must lie inside the text: "%41" gives 4 * 16 + 1 = 65, the letter A, while
        // "%4" at the end is copied as it stands.
        if (c == QLatin1Char('%') && i + 2 < text.size() && hexValue(text.at(i + 1).unicode()) >= 0 &&
            hexValue(text.at(i + 2).unicode()) >= 0) {
            bytes.append(char(hexValue(text.at(i + 1).unicode()) * 16 + hexValue(text.at(i + 2).unicode())));
            i += 2;
        } else if (c == QLatin1Char('+')) {
            bytes.append(' ');
        } else {
            bytes.append(cp1251::encode(QString(c)));
        }
    }
    return cp1251::decode(bytes);
}

QString HashPassword(const QString& password) {
    if (!sodiumReady())
        return QString();
    const QByteArray bytes = cp1251::encode(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& verifier, const QString& password) {
    // The size limit includes the terminating zero, so a verifier of that many characters or more
    // cannot come from HashPassword.
    if (!sodiumReady() || verifier.isEmpty() || verifier.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray stored = verifier.toLatin1();
    const QByteArray bytes = cp1251::encode(password);
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

} // namespace tarvel
