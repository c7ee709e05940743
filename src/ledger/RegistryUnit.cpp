#include "RegistryUnit.h"

#include "WebDeCoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <cstring>

namespace tarvel {

namespace {

QByteArray dateBytes(TDateTime value) {
    QByteArray b(8, Qt::Uninitialized);
    std::memcpy(b.data(), &value, 8);
    return b;
}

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

bool IniSettingsStore::openForRead(const QString& key) {
    if (!QFile::exists(m_fileName))
        return false;
    m_settings = std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
    m_settings->beginGroup(key);
    if (m_settings->status() != QSettings::NoError || m_settings->childKeys().isEmpty()) {
        m_settings.reset();
        return false;
    }
    return true;
}

bool IniSettingsStore::openForWrite(const QString& key) {
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    m_settings = std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
    if (!m_settings->isWritable()) {
        m_settings.reset();
        return false;
    }
    m_settings->beginGroup(key);
    return true;
}

bool IniSettingsStore::readBinary8(const QString& name, QByteArray* value) {
    const QVariant v = m_settings->value(name);
    if (v.typeId() != QMetaType::QByteArray)
        return false;
    *value = v.toByteArray();
    return value->size() == 8;
}

QString IniSettingsStore::readString(const QString& name) {
    const QVariant v = m_settings->value(name);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

void IniSettingsStore::writeBinary8(const QString& name, const QByteArray& value) { m_settings->setValue(name, value); }

void IniSettingsStore::writeString(const QString& name, const QString& value) { m_settings->setValue(name, value); }

bool IniSettingsStore::close() {
    if (!m_settings)
        return true;
    m_settings->sync();
    const bool ok = m_settings->status() == QSettings::NoError;
    m_settings.reset();
    return ok;
}

QString initialPasswordFileName(const QString& programDir) {
    const QString beside = programDir + QStringLiteral("/tarvel-admin-password");
    const QString system = QStringLiteral("/etc/tarvel/tarvel-admin-password");
    return QFileInfo::exists(beside) || !QFileInfo::exists(system) ? beside : system;
}

std::optional<QString> readInitialPassword(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    if (line.isEmpty())
        return std::nullopt;
    return line;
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

ReadParamsOutcome ReadParams(SettingsStore& store, const QDate& today, const InitialPasswordSource& initialPassword) {
    ReadParamsOutcome out;
    TParamIni& p = out.params;
    const TDateTime dayStart = dateToDateTime(today);
    const TDateTime dayEnd = dayStart + kEndOfDay;

    if (!store.openForRead(kSettingsKey)) {
        p.WorkStart = p.ReportStart = dayStart;
        p.WorkEnd = p.ReportEnd = dayEnd;
        p.DataDir = kDefaultDataDir;
        if (const auto initial = initialPassword ? initialPassword() : std::nullopt)
            p.AdminPassword = HashPassword(*initial);
        if (p.AdminPassword.isEmpty())
            out.notice = QStringLiteral("Начальный пароль администратора не найден.\r\n"
                                        "Вход администратора невозможен, пока пароль не будет установлен.");
        WriteParams(store, p);
        return out;
    }

    // A damaged period falls back to today as on the first run; the other values stay.
    QStringList repaired;
    const bool workOk = readDate(store, QStringLiteral("Param1"), &p.WorkStart) &
                        readDate(store, QStringLiteral("Param2"), &p.WorkEnd);
    p.DataDir = store.readString(QStringLiteral("Param3"));
    QString stored = store.readString(QStringLiteral("Param4"));
    const bool reportOk = readDate(store, QStringLiteral("Param5"), &p.ReportStart) &
                          readDate(store, QStringLiteral("Param6"), &p.ReportEnd);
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

    const bool percentForm = stored.startsWith(QLatin1Char('%'));
    if (percentForm) {
        const QString verifier = HashPassword(PercentDecode(stored));
        if (!verifier.isEmpty())
            stored = verifier;
    }
    p.AdminPassword = stored;

    if (!repaired.isEmpty()) {
        out.notice = QStringLiteral("Настройки периодов были повреждены: %1 %2 на сегодняшний день.")
                         .arg(repaired.join(QStringLiteral(" и ")),
                              repaired.size() > 1 ? QStringLiteral("установлены") : QStringLiteral("установлен"));
        WriteParams(store, p);
    } else if (percentForm && store.openForWrite(kSettingsKey)) {
        store.writeString(QStringLiteral("Param4"), p.AdminPassword);
        store.close();
    }
    return out;
}

} // namespace tarvel
