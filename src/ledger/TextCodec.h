#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Windows-1251, the code page of every text in the data files. The tables are taken once from Qt's codec,
// so that decoding a grid cell costs no converter set-up.
namespace tarvel::cp1251 {

QString decode(QByteArrayView bytes);
// Characters outside the code page are stored as '?'; `ok` tells whether that happened.
QByteArray encode(const QString& text, bool* ok = nullptr);
bool canEncode(QChar c);
bool canEncode(const QString& text);

} // namespace tarvel::cp1251
