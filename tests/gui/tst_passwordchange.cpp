// The password window: its refusals in their order, the change of the verifier in memory and in the
// settings, and a later period change and restart keeping the new password.
#include "StartFixture.h"

#include "journal/Main.h"
#include "journal/MainMenu.h"
#include "journal/PeriodUnit.h"
#include "maintenance/AdminPassword.h"
#include "maintenance/PasswordChangeUnit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// The password in force when each test starts. changeThenPeriodsThenRestart() also uses it at the
// end, to prove that the old password no longer opens the administrator mode.
const QString kOld = QStringLiteral("Старый-1");
}

class TestPasswordChange : public QObject {
    Q_OBJECT

private:
    // Built anew by init() before each test and data row and dropped by cleanup(), so a password
    // changed in one test is not seen by the next.
    std::unique_ptr<StartFixture> f;
    // Hashed once in initTestCase() and kept, because refusals() compares this very string with
    // the session and the store.
    QString m_oldVerifier;

    TfmPasswordChange& window() { return f->windows->passwordChange(); }
    QLineEdit* edit(const char* name) { return window().findChild<QLineEdit*>(QLatin1String(name)); }

    // The settings and the date must be in place before f->start(). Setting AdminMode alone is not
    // enough: the main window is told through AdminLoggedIn() before its password action is
    // triggered.
    void start() {
        f->writeSettings(QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("01.03.2024"),
                         QStringLiteral("31.03.2024"), m_oldVerifier);
        f->setToday(QStringLiteral("15.03.2024"));
        f->start();
        f->session.AdminMode = true;
        f->windows->main().AdminLoggedIn();
        f->windows->main().menu().mmPassword->trigger();
        QVERIFY(window().isVisible());
        // Focus arrives with the event loop, so this polls instead of comparing once.
        QTRY_COMPARE(QApplication::focusWidget(), edit("meNewPass"));
    }
    // Typing adds to what is already in an edit, so both are emptied first. The window judges the
    // pair on the click, not during typing.
    void enter(const QString& password, const QString& confirmation) {
        edit("meNewPass")->clear();
        edit("meConfirmPass")->clear();
        typeText(edit("meNewPass"), password);
        typeText(edit("meConfirmPass"), confirmation);
        QTest::mouseClick(window().findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    }
    // Reads the verifier back from the store and not from the session, so a change that stayed in
    // memory would show up as a difference. The callback supplies no value.
    QString storedVerifier() {
        return tarvel::ReadParams(f->store, f->session.today(), [] { return std::optional<QString>(); })
            .params.AdminPassword;
    }

private slots:
    void initTestCase() {
        testutil::useRussianLocale();
        m_oldVerifier = tarvel::HashPassword(kOld);
    }
    void init() { f = std::make_unique<StartFixture>(); }
    void cleanup() { f.reset(); }

    void refusals_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        // True where the refusal empties both edits. A missing entry keeps what was typed in the
        // other edit; a mismatch or a password that breaks the rules wipes the pair.
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no password") << ""
                                     << "абв" << tarvel::kEnterPasswordText << false << "meNewPass";
        QTest::newRow("no confirmation") << "абв"
                                         << "" << tarvel::kEnterConfirmationText << false << "meConfirmPass";
        QTest::newRow("letter case") << "Пароль"
                                     << "пароль" << tarvel::kPasswordMismatchText << true << "meNewPass";
        QTest::newRow("a blank more") << "абв"
                                      << "абв " << tarvel::kPasswordMismatchText << true << "meNewPass";
        // The login drops the blanks around what is typed and takes 15 characters: never enterable.
        QTest::newRow("blanks only") << "   "
                                     << "   " << tarvel::kPasswordBlanksText << true << "meNewPass";
        QTest::newRow("leading blank") << " абв"
                                       << " абв" << tarvel::kPasswordBlanksText << true << "meNewPass";
        // The letters from а to п make 16, one over the limit; both entries agree, so the length
        // alone is refused. fifteenCharactersAccepted() takes the same row up to о.
        QTest::newRow("16 characters") << "абвгдежзийклмноп"
                                       << "абвгдежзийклмноп" << tarvel::kPasswordTooLongText << true << "meNewPass";
    }
    void refusals() {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(bool, cleared);
        QFETCH(QString, focus);
        start();
        // Drops whatever the start brought up, so that the list compared below holds the refusal
        // alone.
        f->dialogs.clear();
        enter(password, confirmation);
        QCOMPARE(f->dialogs.texts(), QStringList{message});
        QVERIFY(window().isVisible());
        // An edit is empty either because the refusal cleared it or because nothing was typed. In
        // the row "no password" this one is empty while the confirmation must still hold "абв".
        QCOMPARE(edit("meNewPass")->text().isEmpty(), cleared || password.isEmpty());
        QCOMPARE(edit("meConfirmPass")->text().isEmpty(), cleared || confirmation.isEmpty());
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
        // A refusal may touch neither the session nor the settings, so both are compared with the
        // verifier from before.
        QCOMPARE(f->session.AdminPassword, m_oldVerifier);
        QCOMPARE(storedVerifier(), m_oldVerifier);
    }

    // The upper limit itself: 15 characters must be taken and stored whole, which verifying the
    // full password against the stored verifier shows.
    void fifteenCharactersAccepted() {
        start();
        f->dialogs.clear();
        enter(QStringLiteral("абвгдежзийклмно"), QStringLiteral("абвгдежзийклмно"));
        QCOMPARE(f->dialogs.texts(), QStringList{tarvel::kPasswordChangedText});
        QVERIFY(tarvel::VerifyPassword(storedVerifier(), QStringLiteral("абвгдежзийклмно")));
    }

    // Follows one password through three places: the session right after the change, the settings
    // after another window has rewritten them, and the values a new start would read.
    void changeThenPeriodsThenRestart() {
        start();
        QCOMPARE(edit("meNewPass")->echoMode(), QLineEdit::Password);
        QCOMPARE(edit("meConfirmPass")->echoMode(), QLineEdit::Password);
        f->dialogs.clear();
        enter(QStringLiteral("Новый 2"), QStringLiteral("Новый 2"));
        QCOMPARE(f->dialogs.texts(), QStringList{tarvel::kPasswordChangedText});
        QVERIFY(!window().isVisible());
        QVERIFY(tarvel::VerifyPassword(f->session.AdminPassword, QStringLiteral("Новый 2")));
        // The clear text does not stay behind in the window.
        QVERIFY(edit("meNewPass")->text().isEmpty());
        QVERIFY(edit("meConfirmPass")->text().isEmpty());

        // The period window writes all six settings from memory: the new password with them.
        TfmPeriod& period = f->windows->period();
        period.show();
        QTest::mouseClick(period.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        // The period window closes only when it accepts its dates, so a failure prints the dialog
        // texts that tell why it stayed open.
        QVERIFY2(!period.isVisible(), qPrintable(f->dialogs.texts().join(u'|')));

        // The next start reads the settings again.
        const QString verifier = storedVerifier();
        QVERIFY(tarvel::VerifyPassword(verifier, QStringLiteral("Новый 2")));
        QVERIFY(!tarvel::VerifyPassword(verifier, kOld));
        // Changing the password does not end the administrator mode of the running session.
        QVERIFY(f->session.AdminMode);
    }
};

QTEST_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"
