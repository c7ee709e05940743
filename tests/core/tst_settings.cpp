/*
 * Reads, repairs and writes the program's settings through an IniSettingsStore and checks both the
 * returned parameters and what lands in the file. init() gives each test an unused path in its own
 * temporary directory, so the first ReadParams() on it counts as a first run. ReadParams() gets
 * the date and the source of the initial password as arguments, which keeps the results
 * independent of the clock and of files outside the test. Several tests call it again on the same
 * store to check that a repair or notice happens once.
 */
#include "ledger/RegistryUnit.h"
#include "ledger/WebDeCoder.h"

#include "TestUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <sys/stat.h>

using namespace tarvel;

namespace {

// A fixed date, so that the default periods can be compared with written texts such as 18.12.26.
const QDate kToday(2026, 12, 18);
const QString kInitial = QStringLiteral("Нач-пароль1");

// Passed to ReadParams() as the source of the first administrator password. An empty optional, as
// other tests return, means none was found.
std::optional<QString> initial() {
    return kInitial;
}

// Dates are stored as the eight raw bytes of a double, in the machine's own byte order. This
// builds the same bytes for comparison or for planting a damaged value.
QByteArray bytesOf(double v) {
    QByteArray b(8, Qt::Uninitialized);
    std::memcpy(b.data(), &v, 8);
    return b;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void firstRunWritesDefaults();
    void firstRunWithoutInitialPassword();
    void readBackWhatWasWritten();
    void percentFormIsMigrated();
    void damagedDateValueIsRepaired_data();
    void damagedDateValueIsRepaired();
    void passwordVerification_data();
    void passwordVerification();
    void percentDecode_data();
    void percentDecode();
    void settingsFileIsPrivate();
    void damagedFileKeptAside_data();
    void damagedFileKeptAside();
    void initialPasswordFoundOnALaterStart();

private:
    // Reads the file through a QSettings of its own, so that a test sees the stored value and not
    // what ReadParams() returned.
    QVariant stored(const QString& name) {
        QSettings s(m_file, QSettings::IniFormat);
        return s.value(kSettingsKey + QLatin1Char('/') + name);
    }
    // The change reaches the file when the local QSettings is destroyed at the end of the call.
    void writeStored(const QString& name, const QVariant& v) {
        QSettings s(m_file, QSettings::IniFormat);
        s.setValue(kSettingsKey + QLatin1Char('/') + name, v);
    }

    // Replacing the pointer in init() deletes the directory of the previous test with everything
    // in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The cfg folder in this path does not exist at first. The store has to create it, or a test
    // that plants a file itself.
    QString m_file;
};

void TestSettings::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = m_dir->filePath(QStringLiteral("cfg/Tarvel.ini"));
}

// Both periods default to the whole of today, the folder to UserDataDir(), and the password to a
// verifier made from the initial one. All six values must also be in the file, not just in the
// result.
void TestSettings::firstRunWritesDefaults() {
    IniSettingsStore store(m_file);
    const ReadParamsOutcome r = ReadParams(store, kToday, initial);
    const double day = dateToDateTime(kToday);
    QCOMPARE(r.params.WorkStart, day);
    QCOMPARE(r.params.ReportStart, day);
    // kEndOfDay takes the end to 23:59:59; without it a period of one day would end at its own
    // midnight.
    QCOMPARE(r.params.WorkEnd, day + kEndOfDay);
    QCOMPARE(formatDateTime(r.params.ReportEnd), QStringLiteral("18.12.26 23:59:59"));
    // The user's own folder, never the one the program was started from.
    QCOMPARE(r.params.DataDir, UserDataDir());
    QVERIFY(QDir::isAbsolutePath(r.params.DataDir));
    QVERIFY(r.params.DataDir.endsWith(QStringLiteral("/Tarvel/Data/")));
    QVERIFY(r.firstRun);
    QVERIFY(r.notice.isEmpty());
    // Neither the percent form nor the readable password may end up in the settings.
    QVERIFY(!r.params.AdminPassword.startsWith(QLatin1Char('%')));
    QVERIFY(!r.params.AdminPassword.contains(kInitial));
    QVERIFY(VerifyPassword(r.params.AdminPassword, kInitial));

    // Param1 and Param2 are the work period, Param3 the folder, Param4 the password verifier,
    // Param5 and Param6 the report period.
    QCOMPARE(stored(QStringLiteral("Param1")).toByteArray(), bytesOf(day));
    QCOMPARE(stored(QStringLiteral("Param2")).toByteArray(), bytesOf(day + kEndOfDay));
    QCOMPARE(stored(QStringLiteral("Param3")).toString(), UserDataDir());
    QCOMPARE(stored(QStringLiteral("Param4")).toString(), r.params.AdminPassword);
    QCOMPARE(stored(QStringLiteral("Param5")).toByteArray(), bytesOf(day));
    QCOMPARE(stored(QStringLiteral("Param6")).toByteArray(), bytesOf(day + kEndOfDay));
    // A posting made today at noon lies in both periods.
    const double noon = day + 0.5;
    QVERIFY(r.params.WorkStart <= noon && noon <= r.params.WorkEnd);

    // The next start is no first run; a first run may be given its folder.
    QVERIFY(!ReadParams(store, kToday, initial).firstRun);
    // A second path is needed because the folder argument is tested on a first run, and the first
    // store has had its own.
    IniSettingsStore other(m_dir->filePath(QStringLiteral("other/Tarvel.ini")));
    QCOMPARE(ReadParams(other, kToday, initial, QStringLiteral("/srv/книги/")).params.DataDir,
             QStringLiteral("/srv/книги/"));
}

void TestSettings::firstRunWithoutInitialPassword() {
    IniSettingsStore store(m_file);
    const ReadParamsOutcome r = ReadParams(store, kToday, [] { return std::optional<QString>(); });
    QVERIFY(r.params.AdminPassword.isEmpty());
    QVERIFY(!r.notice.isEmpty());
    // An empty verifier and an empty entry are equal strings, yet this must not count as a match.
    QVERIFY(!VerifyPassword(r.params.AdminPassword, QString()));
}

// The four dates all differ, so two parameters swapped in the file would show. Day 46000 is
// 09.12.2025, which also keeps them apart from the defaults made from kToday.
void TestSettings::readBackWhatWasWritten() {
    IniSettingsStore store(m_file);
    TParamIni p;
    p.WorkStart = 46000;
    p.WorkEnd = 46030 + kEndOfDay;
    p.DataDir = QStringLiteral("/srv/книги/");
    p.AdminPassword = HashPassword(QStringLiteral("x"));
    p.ReportStart = 46010;
    p.ReportEnd = 46011 + kEndOfDay;
    QVERIFY(WriteParams(store, p));
    const ReadParamsOutcome r = ReadParams(store, kToday, initial);
    QCOMPARE(r.params.WorkStart, p.WorkStart);
    QCOMPARE(r.params.WorkEnd, p.WorkEnd);
    QCOMPARE(r.params.DataDir, p.DataDir);
    QCOMPARE(r.params.AdminPassword, p.AdminPassword);
    QCOMPARE(r.params.ReportStart, p.ReportStart);
    QCOMPARE(r.params.ReportEnd, p.ReportEnd);
    QVERIFY(r.notice.isEmpty());
}

// A password in the percent form is decoded, hashed and written back as a verifier, while the
// dates beside it stay as they were. WriteParams() stores the password text as given, which is how
// the percent form gets into the file here.
void TestSettings::percentFormIsMigrated() {
    IniSettingsStore store(m_file);
    TParamIni p;
    p.WorkStart = p.ReportStart = 46000;
    p.WorkEnd = p.ReportEnd = 46000 + kEndOfDay;
    p.DataDir = QStringLiteral("Data/");
    p.AdminPassword = QStringLiteral("%C0%E4%EC%E8%ED+1"); // "Админ 1" in Windows-1251
    QVERIFY(WriteParams(store, p));
    const ReadParamsOutcome r = ReadParams(store, kToday, initial);
    QVERIFY(!r.params.AdminPassword.startsWith(QLatin1Char('%')));
    QVERIFY(VerifyPassword(r.params.AdminPassword, QStringLiteral("Админ 1")));
    // The file must hold the verifier as well, or the readable form would stay there after the
    // start.
    QCOMPARE(stored(QStringLiteral("Param4")).toString(), r.params.AdminPassword);
    QCOMPARE(stored(QStringLiteral("Param1")).toByteArray(), bytesOf(46000));
}

// Each row spoils one of the four dates in its own way: absent, of the wrong type, too short, or
// eight bytes that are no date. The last shows that checking the size alone is not enough.
void TestSettings::damagedDateValueIsRepaired_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value"); // invalid: the value is removed
    QTest::addColumn<bool>("workRepaired");
    QTest::newRow("Param1 missing") << QStringLiteral("Param1") << QVariant() << true;
    QTest::newRow("Param2 a string") << QStringLiteral("Param2") << QVariant(QStringLiteral("abc")) << true;
    QTest::newRow("Param5 short") << QStringLiteral("Param5") << QVariant(QByteArray(4, '\0')) << false;
    QTest::newRow("Param6 not a date") << QStringLiteral("Param6") << QVariant(bytesOf(std::nan(""))) << false;
}

// One bad date resets its whole period to today, since its partner could otherwise lie on the
// wrong side of it. With Param2 spoiled, WorkStart moves from 46000 to today as well, and the
// report period keeps 46000. Folder and password are left alone.
void TestSettings::damagedDateValueIsRepaired() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(bool, workRepaired);
    IniSettingsStore store(m_file);
    TParamIni p;
    p.WorkStart = p.ReportStart = 46000;
    p.WorkEnd = p.ReportEnd = 46000 + kEndOfDay;
    p.DataDir = QStringLiteral("D/");
    p.AdminPassword = HashPassword(QStringLiteral("x"));
    QVERIFY(WriteParams(store, p));
    // An invalid QVariant in the data row stands for removing the key.
    if (value.isValid()) {
        writeStored(name, value);
    } else {
        QSettings s(m_file, QSettings::IniFormat);
        s.remove(kSettingsKey + QLatin1Char('/') + name);
    }
    const ReadParamsOutcome r = ReadParams(store, kToday, initial);
    const double day = dateToDateTime(kToday);
    QVERIFY(!r.notice.isEmpty());
    QCOMPARE(r.params.WorkStart, workRepaired ? day : 46000.0);
    QCOMPARE(r.params.WorkEnd, workRepaired ? day + kEndOfDay : 46000 + kEndOfDay);
    QCOMPARE(r.params.ReportStart, workRepaired ? 46000.0 : day);
    QCOMPARE(r.params.ReportEnd, workRepaired ? 46000 + kEndOfDay : day + kEndOfDay);
    QCOMPARE(r.params.DataDir, QStringLiteral("D/"));
    QCOMPARE(r.params.AdminPassword, p.AdminPassword);
    // Written back: the next start is quiet.
    QCOMPARE(stored(name).toByteArray().size(), 8);
    QVERIFY(ReadParams(store, kToday, initial).notice.isEmpty());
}

// Tried against the verifier of "Пароль-7": case, a trailing blank and a missing end all matter.
void TestSettings::passwordVerification_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same") << QStringLiteral("Пароль-7") << true;
    QTest::newRow("other case") << QStringLiteral("пароль-7") << false;
    QTest::newRow("with a blank") << QStringLiteral("Пароль-7 ") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("prefix") << QStringLiteral("Пароль") << false;
}

void TestSettings::passwordVerification() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // Static, because the function runs once per data row and Argon2 is slow by design; one hash
    // serves them all.
    static const QString verifier = HashPassword(QStringLiteral("Пароль-7"));
    QVERIFY(verifier.startsWith(QStringLiteral("$argon2id$")));
    QCOMPARE(VerifyPassword(verifier, typed), accepted);
    // %CF is "П" in Windows-1251. VerifyPassword() must not accept the percent form even when the
    // letters agree; only ReadParams() converts it.
    QVERIFY(!VerifyPassword(QStringLiteral("%CF"), QStringLiteral("П")));
}

// Bytes are read as Windows-1251, a plus becomes a blank, and hex digits may be in either case.
// %G1 has no hex digit after the sign and %4 ends too early, so both stay as typed.
void TestSettings::percentDecode_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("hex both cases") << QStringLiteral("%41%6a") << QStringLiteral("Aj");
    QTest::newRow("cyrillic") << QStringLiteral("%CF%E0%F0%EE%EB%FC") << QStringLiteral("Пароль");
    QTest::newRow("plus") << QStringLiteral("a+b") << QStringLiteral("a b");
    QTest::newRow("percent sign") << QStringLiteral("%25") << QStringLiteral("%");
    QTest::newRow("malformed kept") << QStringLiteral("%G1%4") << QStringLiteral("%G1%4");
}

void TestSettings::percentDecode() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(PercentDecode(in), out);
}

void TestSettings::settingsFileIsPrivate() {
    // It holds the password verifier: no other user may read it, whatever the umask.
    const mode_t old = ::umask(022);
    // Under umask 022 an ordinary new file would get 0644, so the 0600 expected below can only
    // come from the store. The umask belongs to the whole process and is put back right after the
    // write.
    IniSettingsStore store(m_file);
    ReadParams(store, kToday, initial);
    ::umask(old);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(m_file).constData(), &st), 0);
    // The mask keeps the permission bits along with set-id and sticky, so none of those may be set
    // either.
    QCOMPARE(int(st.st_mode & 07777), 0600);
}

// Four kinds of file that cannot be used. The last two matter because nothing in them is
// malformed: one is empty, the other valid INI without the program's group.
void TestSettings::damagedFileKeptAside_data() {
    QTest::addColumn<QByteArray>("damaged");
    QTest::newRow("unparsable") << QByteArray("[Software\nParam1 without a value\n\xFF\xFE");
    QByteArray random(4096, Qt::Uninitialized);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The top byte of
    // each step is taken, as the low bits of such a generator repeat quickly.
    quint32 seed = 7;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    QTest::newRow("random bytes") << random;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("without the program's group") << QByteArray("[Other]\nParam1=1\n");
}

// The unusable file is kept byte for byte under a new name, and the settings start again as on a
// first run, initial password included.
void TestSettings::damagedFileKeptAside() {
    QFETCH(QByteArray, damaged);
    // init() only names the path, so the folder is made here before the file can be planted.
    QVERIFY(QDir().mkpath(QFileInfo(m_file).absolutePath()));
    testutil::writeFile(m_file, damaged);
    IniSettingsStore store(m_file);
    const ReadParamsOutcome r = ReadParams(store, kToday, initial);
    // arg() fills both places of %1 with the same path.
    QCOMPARE(r.notice, QStringLiteral("Файл настроек %1 поврежден и не читается.\r\nОн сохранен как %1.damaged, "
                                      "настройки установлены заново.")
                           .arg(m_file));
    QCOMPARE(testutil::readFile(m_file + QStringLiteral(".damaged")), damaged);
    QCOMPARE(r.params.DataDir, UserDataDir());
    QVERIFY(VerifyPassword(r.params.AdminPassword, kInitial));
    // Told once: the next start reads the new file.
    const ReadParamsOutcome again = ReadParams(store, kToday, initial);
    QVERIFY(again.notice.isEmpty());
    QCOMPARE(again.params.AdminPassword, r.params.AdminPassword);
}

// While no password has been found, each start must say so and name the file it looked for; a
// notice on the first start alone could be missed. Once a verifier is stored, the password source
// no longer changes it.
void TestSettings::initialPasswordFoundOnALaterStart() {
    IniSettingsStore store(m_file);
    const auto none = [] { return std::optional<QString>(); };
    const QString expected = QCoreApplication::applicationDirPath() + QStringLiteral("/tarvel-admin-password");
    for (int start = 0; start < 2; ++start) {
        const ReadParamsOutcome r = ReadParams(store, kToday, none);
        QVERIFY(r.params.AdminPassword.isEmpty());
        QVERIFY2(r.notice.contains(expected), qPrintable(r.notice));
    }
    // The file appears: the next start takes it and stores the verifier.
    const ReadParamsOutcome found = ReadParams(store, kToday, initial);
    QVERIFY(found.notice.isEmpty());
    QVERIFY(VerifyPassword(found.params.AdminPassword, kInitial));
    QCOMPARE(stored(QStringLiteral("Param4")).toString(), found.params.AdminPassword);
    // Once there is a verifier the file is not read again.
    const ReadParamsOutcome later =
        ReadParams(store, kToday, [] { return std::optional<QString>(QStringLiteral("другой")); });
    // The source now offers a different password, and the stored verifier must win.
    QCOMPARE(later.params.AdminPassword, found.params.AdminPassword);
}

// This main creates a QCoreApplication, which applicationDirPath() needs.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
