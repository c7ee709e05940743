#pragma once

#include "Types.h"

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvel {

inline const QString kSettingsKey = QStringLiteral("Software/Morvane/Zelt+2.5");

// The six settings, always read and written together.
struct TParamIni {
    TDateTime WorkStart = 0;
    TDateTime WorkEnd = 0;
    QString DataDir;
    QString AdminPassword; // the stored verifier, never the clear password
    TDateTime ReportStart = 0;
    TDateTime ReportEnd = 0;
};

// The key-value store of the settings: a key with 8-byte binary values and string values.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool openForRead(const QString& key) = 0;                     // fails when the key is missing
    virtual bool openForWrite(const QString& key) = 0;                    // creates the key when missing
    virtual bool readBinary8(const QString& name, QByteArray* value) = 0; // fails unless binary, 8 bytes
    virtual QString readString(const QString& name) = 0;                  // missing reads as empty
    virtual void writeBinary8(const QString& name, const QByteArray& value) = 0;
    virtual void writeString(const QString& name, const QString& value) = 0;
    // Ends the use of the key; false when what was written could not be stored.
    virtual bool close() = 0;
    // What the user must be told of the store itself (a damaged file kept aside), once; else empty.
    virtual QString takeNotice() { return QString(); }
};

// The store of this machine: an INI file, the settings under the group kSettingsKey.
class IniSettingsStore : public SettingsStore {
public:
    // The file holds the password verifier: it is kept readable by its owner only. A file that cannot be
    // parsed is no first run: openForRead keeps it aside as fileName + ".damaged" and says so once.
    explicit IniSettingsStore(const QString& fileName);
    // The user's configuration directory: ~/.config/Morvane/Tarvel.ini
    static QString defaultFileName();

    bool openForRead(const QString& key) override;
    bool openForWrite(const QString& key) override;
    bool readBinary8(const QString& name, QByteArray* value) override;
    QString readString(const QString& name) override;
    void writeBinary8(const QString& name, const QByteArray& value) override;
    void writeString(const QString& name, const QString& value) override;
    bool close() override;
    QString takeNotice() override;

private:
    QString m_fileName;
    QString m_notice;
    std::unique_ptr<QSettings> m_settings;
};

// Where the installation keeps the initial administrator password: beside the program (the build tree),
// else where the installed package makes it, /etc/tarvel (readable by the group tarvel only).
QString initialPasswordFileName(const QString& programDir);
// The first line of that file, or nothing when it cannot be read.
std::optional<QString> readInitialPassword(const QString& fileName);
// Told while there is no verifier: where the initial password file is expected.
QString initialPasswordMissingText(const QString& programDir);

using InitialPasswordSource = std::function<std::optional<QString>()>;

// The data folder of a first start: a folder of the user's own (~/.local/share/Tarvel/Data/), never the
// folder the program happens to be started from.
QString UserDataDir();

struct ReadParamsOutcome {
    TParamIni params;
    // No settings were found: the defaults were made (and written, when the store took them).
    bool firstRun = false;
    // Something the user must be told once (a repaired period, a missing initial password); else empty.
    QString notice;
};

// Reads the six values; on the first run makes the defaults for `today`, with `firstRunDataDir` (empty:
// UserDataDir()) as the data folder, and writes them. An older
// percent-encoded password is rewritten at once in hash form; a damaged date value gets the first-run
// default of its period and the repaired record is written back. While the stored verifier is empty the
// initial password is looked for at every start, and stored once it is found.
ReadParamsOutcome ReadParams(SettingsStore& store, const QDate& today, const InitialPasswordSource& initialPassword,
                             const QString& firstRunDataDir = QString());
// Writes all six values, creating the key when missing; false when they could not be stored.
bool WriteParams(SettingsStore& store, const TParamIni& params);

// What the store holds, read without writing anything back: nothing is made or repaired, so that a
// command line can take the stored values as its defaults. A value that is missing or damaged is false.
struct StoredParams {
    TParamIni params;
    bool dataDir = false;
    bool work = false;
    bool report = false;
    QString notice; // of the store itself (a damaged file kept aside)
};
StoredParams PeekParams(SettingsStore& store);

} // namespace tarvel
