#pragma once

#include <QString>

namespace tarvel {

// The older stored form of the administrator password: each byte as "%" and two hex digits, "+" a blank.
// A "%" without two hex digits after it stands for itself.
QString PercentDecode(const QString& text);

// The stored verifier of a password: libsodium's Argon2id string (salted, never beginning with "%").
// Empty when hashing failed (out of memory).
QString HashPassword(const QString& password);
// Compares exactly: letter case and blanks count.
bool VerifyPassword(const QString& verifier, const QString& password);

} // namespace tarvel
