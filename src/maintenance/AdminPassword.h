#pragma once

#include <QString>

class Session;

// Replacing the administrator password: the checks of the two typed texts, then the verifier in memory
// and the stored settings together.
namespace tarvel {

inline const QString kEnterPasswordText = QStringLiteral("Введите пароль!");
inline const QString kEnterConfirmationText = QStringLiteral("Введите подтверждение пароля!");
inline const QString kPasswordMismatchText = QStringLiteral("Проверьте правильность ввода пароля!");
inline const QString kPasswordChangedText = QStringLiteral("Пароль изменен!");
// The login takes the typed text without the blanks around it and at most 15 characters: a password
// that breaks either rule could be stored but never entered.
inline const QString kPasswordBlanksText = QStringLiteral("Пароль не может начинаться или заканчиваться пробелом:\r\n"
                                                          "при входе в программу пробелы по краям отбрасываются.");
inline const QString kPasswordTooLongText =
    QStringLiteral("Пароль не может быть длиннее 15 символов:\r\nпри входе в программу можно ввести не более 15.");
inline const QString kPasswordNotStoredText =
    QStringLiteral("Не удалось сохранить новый пароль в настройках!\r\nОн действует только до выхода из программы.");
inline const QString kPasswordNotMadeText = QStringLiteral("Не удалось изменить пароль!");

constexpr int kPasswordMaxLength = 15;

struct PasswordCheck {
    enum Failure { None, NoPassword, NoConfirmation, Mismatch, Blanks, TooLong };
    Failure failure = None;
    QString message; // empty when the texts pass
};

// The checks in their order; the first failure is returned. Letter case and blanks are significant.
PasswordCheck checkNewPassword(const QString& password, const QString& confirmation);

enum class PasswordStore {
    Stored,  // the verifier in memory and in the settings
    RunOnly, // in memory only: the settings could not be written
    NotMade, // no verifier could be made; nothing changed
};

// Makes the verifier of the password, puts it into the session and writes the six settings from the
// session. The password must have passed checkNewPassword.
PasswordStore storeAdminPassword(Session& session, const QString& password);

} // namespace tarvel
