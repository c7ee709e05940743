/*
 * Tests a new administrator password against its confirmation, then hashes it and keeps the
 * verifier in the session, from which the settings are written. The two steps are separate:
 * storeAdminPassword does not repeat the tests, so a caller goes on to it only after
 * checkNewPassword returned None.
 */
#include "AdminPassword.h"

#include "ledger/RegistryUnit.h"
#include "ledger/Session.h"
#include "ledger/WebDeCoder.h"

namespace tarvel {

PasswordCheck checkNewPassword(const QString& password, const QString& confirmation) {
    const auto fail = [](PasswordCheck::Failure failure, const QString& text) { return PasswordCheck{failure, text}; };
    if (password.isEmpty())
        return fail(PasswordCheck::NoPassword, kEnterPasswordText);
    if (confirmation.isEmpty())
        return fail(PasswordCheck::NoConfirmation, kEnterConfirmationText);
    if (password != confirmation)
        return fail(PasswordCheck::Mismatch, kPasswordMismatchText);
    // The two texts are equal by now, so testing one covers both. A password of three spaces is
    // not empty above and is refused here.
    if (password.trimmed() != password)
        return fail(PasswordCheck::Blanks, kPasswordBlanksText);
    if (password.size() > kPasswordMaxLength)
        return fail(PasswordCheck::TooLong, kPasswordTooLongText);
    return {};
}

PasswordStore storeAdminPassword(Session& session, const QString& password) {
    const QString verifier = HashPassword(password);
    if (verifier.isEmpty())
        return PasswordStore::NotMade;
    // Every later WriteParams writes the password of the session: it changes first.
    session.AdminPassword = verifier;
    // From here on the new verifier holds in memory whatever becomes of the write: nothing puts
    // the old one back.
    if (!session.Settings)
        return PasswordStore::RunOnly;
    return WriteParams(*session.Settings, session.params()) ? PasswordStore::Stored : PasswordStore::RunOnly;
}

} // namespace tarvel
