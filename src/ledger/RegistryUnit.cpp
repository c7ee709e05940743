/*
 * Keeps the program's periods, data directory and administrator password in a settings store, here
 * an INI file, and works out usable values at startup. A store must be opened before its values
 * are read or written, and closed afterwards. ReadParams fills in what is missing or damaged,
 * writes the result back and gathers messages for the user, whereas PeekParams only reports which
 * values could be read. A file that yields no settings is moved aside on opening, and the message
 * about it waits in the store until it is taken.
 */
#include "RegistryUnit.h"

#include "FileUtil.h"
#include "WebDeCoder.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace tarvel {

namespace {

// The eight bytes are copied in the machine's own byte order, and readDate copies them back the
// same way.
QByteArray dateBytes(TDateTime value) {
    QByteArray b(8, Qt::Uninitialized);
    std::memcpy(b.data(), &value, 8);
    return b;
}

// False means the entry is absent, is not eight bytes long or holds no valid date. In the last
// case the target has already been overwritten, so a caller must replace it or ignore it.
bool readDate(SettingsStore& store, const QString& name, TDateTime* value) {
    QByteArray b;
    if (!store.readBinary8(name, &b))
        return false;
    std::memcpy(value, b.constData(), 8);
    return isValidDateTime(*value);
}

} // namespace

IniSettingsStore::IniSettingsStore(const QString& fileName) : m_fileName(fileName) {}

QString IniSettingsStore::defaultFileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Morvane/Tarvel.ini");
}

// On success the group stays open for the reads until close(). A missing file returns false
// without setting a notice, which is what tells a first run from a damaged file.
bool IniSettingsStore::openForRead(const QString& key) {
    if (!QFile::exists(m_fileName))
        return false;
    m_settings = std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
    m_settings->beginGroup(key);
    if (m_settings->status() == QSettings::NoError && !m_settings->childKeys().isEmpty())
        return true;
    m_settings.reset();
    // A file that yields no settings (unparsable, random bytes, empty, without the program's group) is
    // no first run: written over by the defaults it would be lost, and the user may want what it held.
    const QString aside = m_fileName + QStringLiteral(".damaged");
    // An earlier set-aside copy gives way, so only the latest damaged file is kept.
    QFile::remove(aside);
    if (fileutil::renameFile(m_fileName, aside))
        m_notice = QStringLiteral("Файл настроек %1 поврежден и не читается.\r\nОн сохранен как %2, "
                                  "настройки установлены заново.")
                       .arg(m_fileName, aside);
    else
        m_notice = QStringLiteral("Файл настроек %1 поврежден и не читается, отложить его не удалось (%2).\r\n"
                                  "Настройки установлены заново.")
                       .arg(m_fileName, fileutil::errnoText());
    return false;
}

// Taking the notice empties it, so the same message is not told twice.
QString IniSettingsStore::takeNotice() {
    return std::exchange(m_notice, QString());
}

bool IniSettingsStore::openForWrite(const QString& key) {
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    // Made private before anything is written into it; the settings' own rewrite keeps the permissions.
    const QByteArray name = QFile::encodeName(m_fileName);
    // O_EXCL makes this succeed only when nothing has that name yet; an existing file is left as
    // it is. A failure here is not an error in itself, because isWritable() below decides.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        ::close(fd);
    m_settings = std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
    if (!m_settings->isWritable()) {
        m_settings.reset();
        return false;
    }
    m_settings->beginGroup(key);
    return true;
}

// The exact type and size are required because readDate copies eight bytes without checking again.
bool IniSettingsStore::readBinary8(const QString& name, QByteArray* value) {
    const QVariant v = m_settings->value(name);
    if (v.typeId() != QMetaType::QByteArray)
        return false;
    *value = v.toByteArray();
    return value->size() == 8;
}

// A value of another type reads as empty, just like a missing one. An unquoted comma typed into
// the file by hand makes QSettings return a list, which falls under this.
QString IniSettingsStore::readString(const QString& name) {
    const QVariant v = m_settings->value(name);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

void IniSettingsStore::writeBinary8(const QString& name, const QByteArray& value) {
    m_settings->setValue(name, value);
}

void IniSettingsStore::writeString(const QString& name, const QString& value) {
    m_settings->setValue(name, value);
}

bool IniSettingsStore::close() {
    if (!m_settings)
        return true;
    // The status is taken after sync(), which does the writing, and before the object is dropped;
    // otherwise a failed write would go unreported.
    m_settings->sync();
    const bool ok = m_settings->status() == QSettings::NoError;
    m_settings.reset();
    // Also for a file made by an older version with the usual 0644.
    QFile::setPermissions(m_fileName, QFile::ReadOwner | QFile::WriteOwner);
    return ok;
}

QString initialPasswordFileName(const QString& programDir) {
    const QString beside = programDir + QStringLiteral("/tarvel-admin-password");
    const QString system = QStringLiteral("/etc/tarvel/tarvel-admin-password");
    // The system file is chosen only when it exists and the one beside the program does not. With
    // neither present the result is the path beside the program.
    return QFileInfo::exists(beside) || !QFileInfo::exists(system) ? beside : system;
}

// Only the first line counts, without surrounding blanks. A blank first line gives the same result
// as a file that cannot be opened.
std::optional<QString> readInitialPassword(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    if (line.isEmpty())
        return std::nullopt;
    return line;
}

QString initialPasswordMissingText(const QString& programDir) {
    return QStringLiteral("Начальный пароль администратора не найден: он ожидается в файле %1 или %2.\r\n"
                          "Вход администратора невозможен, пока этого файла нет; при появлении файла пароль будет "
                          "взят из него при следующем запуске.")
        .arg(programDir + QStringLiteral("/tarvel-admin-password"),
             QStringLiteral("/etc/tarvel/tarvel-admin-password"));
}

bool WriteParams(SettingsStore& store, const TParamIni& p) {
    if (!store.openForWrite(kSettingsKey))
        return false;
    store.writeBinary8(QStringLiteral("Param1"), dateBytes(p.WorkStart));
    store.writeBinary8(QStringLiteral("Param2"), dateBytes(p.WorkEnd));
    store.writeString(QStringLiteral("Param3"), p.DataDir);
    store.writeString(QStringLiteral("Param4"), p.AdminPassword);
    store.writeBinary8(QStringLiteral("Param5"), dateBytes(p.ReportStart));
    store.writeBinary8(QStringLiteral("Param6"), dateBytes(p.ReportEnd));
    return store.close();
}

QString UserDataDir() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return kDefaultDataDir;
    return base + QStringLiteral("/Tarvel/") + kDefaultDataDir;
}

ReadParamsOutcome ReadParams(SettingsStore& store, const QDate& today, const InitialPasswordSource& initialPassword,
                             const QString& firstRunDataDir) {
    ReadParamsOutcome out;
    TParamIni& p = out.params;
    const TDateTime dayStart = dateToDateTime(today);
    const TDateTime dayEnd = dayStart + kEndOfDay;

    // The source may be an empty function. Success is judged by the resulting hash, so a password
    // that hashes to nothing counts as not found.
    const auto takeInitialPassword = [&] {
        if (const auto initial = initialPassword ? initialPassword() : std::nullopt)
            p.AdminPassword = HashPassword(*initial);
        return !p.AdminPassword.isEmpty();
    };
    const auto tell = [&](const QString& text) {
        out.notice += (out.notice.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + text;
    };

    // A first run and a damaged file both end up here and both set firstRun; only the damaged one
    // brings a notice.
    if (!store.openForRead(kSettingsKey)) {
        tell(store.takeNotice());
        p.WorkStart = p.ReportStart = dayStart;
        p.WorkEnd = p.ReportEnd = dayEnd;
        p.DataDir = firstRunDataDir.isEmpty() ? UserDataDir() : firstRunDataDir;
        out.firstRun = true;
        if (!takeInitialPassword())
            tell(initialPasswordMissingText(QCoreApplication::applicationDirPath()));
        // The result is not checked: if the write fails, this run still goes on with the values in
        // memory.
        WriteParams(store, p);
        return out;
    }

    // A damaged period falls back to today as on the first run; the other values stay.
    QStringList repaired;
    // The single & runs both reads even when one fails. One bad end is enough to reset the whole
    // period below, so a stored start is never paired with today's end.
    const bool workOk =
        readDate(store, QStringLiteral("Param1"), &p.WorkStart) & readDate(store, QStringLiteral("Param2"), &p.WorkEnd);
    p.DataDir = store.readString(QStringLiteral("Param3"));
    QString stored = store.readString(QStringLiteral("Param4"));
    const bool reportOk = readDate(store, QStringLiteral("Param5"), &p.ReportStart) &
                          readDate(store, QStringLiteral("Param6"), &p.ReportEnd);
    // Closed here because the writes further down open the store anew.
    store.close();
    if (!workOk) {
        p.WorkStart = dayStart;
        p.WorkEnd = dayEnd;
        repaired << QStringLiteral("рабочий период");
    }
    if (!reportOk) {
        p.ReportStart = dayStart;
        p.ReportEnd = dayEnd;
        repaired << QStringLiteral("отчетный период");
    }

    // A value starting with a percent sign is decoded and replaced by its hash. If hashing gives
    // nothing, the stored text is kept unchanged.
    const bool percentForm = stored.startsWith(QLatin1Char('%'));
    if (percentForm) {
        const QString verifier = HashPassword(PercentDecode(stored));
        if (!verifier.isEmpty())
            stored = verifier;
    }
    p.AdminPassword = stored;
    // A first start without the initial password file must not lose administrator mode for good.
    bool passwordFound = false;
    if (p.AdminPassword.isEmpty()) {
        passwordFound = takeInitialPassword();
        if (!passwordFound)
            tell(initialPasswordMissingText(QCoreApplication::applicationDirPath()));
    }

    // Repaired periods or a newly found password cause a full rewrite, which also carries a
    // converted password. With only a conversion to store, Param4 alone is written; with neither,
    // the file is not touched.
    if (!repaired.isEmpty() || passwordFound) {
        if (!repaired.isEmpty())
            tell(QStringLiteral("Настройки периодов были повреждены: %1 %2 на сегодняшний день.")
                     .arg(repaired.join(QStringLiteral(" и ")),
                          repaired.size() > 1 ? QStringLiteral("установлены") : QStringLiteral("установлен")));
        WriteParams(store, p);
    } else if (percentForm && store.openForWrite(kSettingsKey)) {
        store.writeString(QStringLiteral("Param4"), p.AdminPassword);
        store.close();
    }
    return out;
}

// Nothing is repaired or written back here, and the password is not read. When a period's flag is
// false its dates may be half filled, so they must not be used.
StoredParams PeekParams(SettingsStore& store) {
    StoredParams out;
    TParamIni& p = out.params;
    if (!store.openForRead(kSettingsKey)) {
        out.notice = store.takeNotice();
        return out;
    }
    out.work =
        readDate(store, QStringLiteral("Param1"), &p.WorkStart) & readDate(store, QStringLiteral("Param2"), &p.WorkEnd);
    p.DataDir = store.readString(QStringLiteral("Param3"));
    out.dataDir = !p.DataDir.isEmpty();
    out.report = readDate(store, QStringLiteral("Param5"), &p.ReportStart) &
                 readDate(store, QStringLiteral("Param6"), &p.ReportEnd);
    store.close();
    return out;
}

} // namespace tarvel
