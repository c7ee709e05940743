/*
 * Turns the words after a command's name into Options, driven by the command's row in
 * commandTable, and builds the usage, help and error texts from the same row. readCommandLine
 * first looks for a help request, then reads the words, then fills in from the stored settings
 * what was left out, and last checks for missing options and the number of positional words. A
 * mistake ends the reading at once through usageError, which tells it on stderr and yields exit
 * code 2. The settings are read only if an option that may come from them was not given.
 */
#include "CommandLine.h"

#include "ledger/RegistryUnit.h"

#include <algorithm>

namespace tarvel::cli {

namespace {

const QString kHelpOption = QStringLiteral("help");

// The length test keeps a bare "--" out, which ends the options instead. Words with one dash, such
// as "-5", are no option words either and can stand as values or positional words.
bool isOptionWord(const QString& w) {
    return w.size() > 2 && w.startsWith(QStringLiteral("--"));
}

// Lines of at most about 100 characters, the words of the continuation indented.
QString wrapped(const QStringList& words, const QString& indent) {
    QString text, line;
    for (const QString& w : words) {
        // The 1 is the blank before the word. A word is never split, so one that is too long by
        // itself gets a line of its own that exceeds the limit; an option with its placeholder
        // counts as one word here.
        if (!line.isEmpty() && line.size() + 1 + w.size() > 100) {
            text += line + QLatin1Char('\n');
            line = indent;
        } else if (!line.isEmpty() && line != indent) {
            line += QLatin1Char(' ');
        }
        line += w;
    }
    return text + line;
}

// Only a Required option goes without brackets; one that the settings may supply is shown as
// optional.
QString optionSynopsis(const OptionSpec& o) {
    QString s = QStringLiteral("--") + o.name;
    if (o.values > 0)
        s += QLatin1Char(' ') + o.placeholder;
    return o.need == OptionSpec::Required ? s : QLatin1Char('[') + s + QLatin1Char(']');
}

QString listed(const QStringList& names) {
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" и ") + names.last();
}

// The defaults the settings of this user give, read once and never written.
class SettingsDefaults {
public:
    // The first call reads the settings and tells their notice on one line; later calls use the
    // kept result, so the notice appears once. Only the three names below have defaults, and each
    // only if the settings really hold it; otherwise the result is nullopt, which the caller must
    // tell apart from a value.
    std::optional<QStringList> value(const QString& name) {
        if (!m_read) {
            IniSettingsStore store(IniSettingsStore::defaultFileName());
            m_stored = PeekParams(store);
            if (!m_stored.notice.isEmpty())
                err(QString(m_stored.notice).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
            m_read = true;
        }
        const TParamIni& p = m_stored.params;
        if (name == QLatin1String("data") && m_stored.dataDir)
            return QStringList{p.DataDir};
        if (name == QLatin1String("work") && m_stored.work)
            return QStringList{formatDate(p.WorkStart), formatDate(p.WorkEnd)};
        if (name == QLatin1String("report") && m_stored.report)
            return QStringList{formatDate(p.ReportStart), formatDate(p.ReportEnd)};
        return std::nullopt;
    }

private:
    bool m_read = false;
    StoredParams m_stored;
};

} // namespace

// The pointer leads into this spec's own list and is valid only as long as that list is unchanged;
// nullptr means the command does not declare the option.
const OptionSpec* CommandSpec::option(const QString& name) const {
    for (const OptionSpec& o : options)
        if (o.name == name)
            return &o;
    return nullptr;
}

// The caller must make sure the name is in the table: Q_ASSERT tests it in debug builds only. The
// reference stays valid, since the table is a static object.
const CommandSpec& commandSpec(const QString& name) {
    const QList<CommandSpec>& table = commandTable();
    const auto it = std::find_if(table.begin(), table.end(), [&](const CommandSpec& c) { return c.name == name; });
    Q_ASSERT(it != table.end());
    return *it;
}

QString programVersionText() {
    // TARVEL_VERSION must be a string literal, as it is joined to its neighbours by the compiler.
    return QStringLiteral("tarvel-cli (Тарвел+) " TARVEL_VERSION "\n");
}

QString programHelpText() {
    QString text = QStringLiteral("Использование: tarvel-cli КОМАНДА [ПАРАМЕТРЫ ...]\n"
                                  "       tarvel-cli КОМАНДА --help\n"
                                  "       tarvel-cli --version\n\nКоманды:\n");
    for (const CommandSpec& c : commandTable())
        text +=
            QStringLiteral("  %1 %2\n")
                .arg((c.name + (c.arguments.isEmpty() ? QString() : QLatin1Char(' ') + c.arguments)).leftJustified(35),
                     c.summary);
    return text + QStringLiteral("\nКоды выхода: 0 выполнено, 1 отказ (причина в stderr), 2 ошибка в командной "
                                 "строке.\nПодробнее: tarvel-cli КОМАНДА --help, man tarvel-cli\n");
}

QString usageText(const CommandSpec& command) {
    QStringList words{QStringLiteral("Использование: tarvel-cli"), command.name};
    if (!command.arguments.isEmpty())
        words << command.arguments;
    for (const OptionSpec& o : command.options)
        words << optionSynopsis(o);
    return wrapped(words, QStringLiteral("         "));
}

QString helpText(const CommandSpec& command) {
    QString text = usageText(command) + QLatin1Char('\n') + command.summary + QStringLiteral("\n\nПараметры:\n");
    // A copy, so that --help can be listed last without entering the table; readCommandLine
    // matches --help and -h by itself.
    QList<OptionSpec> options = command.options;
    options << OptionSpec{kHelpOption, 0, {}, QStringLiteral("эта справка")};
    const auto nameOf = [](const OptionSpec& o) {
        return QStringLiteral("--") + o.name + (o.values > 0 ? QLatin1Char(' ') + o.placeholder : QString());
    };
    // One column for the help lines, wide enough for the longest option of the command.
    qsizetype width = 26;
    for (const OptionSpec& o : options)
        width = std::max(width, nameOf(o).size());
    for (const OptionSpec& o : options) {
        const QString name = nameOf(o);
        QString help = o.help;
        if (o.need == OptionSpec::Required)
            help += QStringLiteral(" (обязателен)");
        else if (o.need == OptionSpec::FromSettings)
            help += QStringLiteral(" (без него - из настроек)");
        else if (o.need == OptionSpec::SettingsIfStored)
            help += QStringLiteral(" (без него - из настроек, без настроек - не проверяется)");
        text += QStringLiteral("  %1 %2\n").arg(name.leftJustified(width), help);
    }
    if (!command.details.isEmpty())
        text += QLatin1Char('\n') + command.details + QLatin1Char('\n');
    return text;
}

QString nearestName(const QString& word, const QStringList& names) {
    // Optimal string alignment distance: a swap of two neighbours counts once.
    const auto distance = [](const QString& a, const QString& b) {
        // d[i][j] is the distance between the first i characters of a and the first j of b. The
        // first row and column are pure insertions or deletions, hence the counts 0, 1, 2 and so
        // on.
        const qsizetype n = a.size(), m = b.size();
        QList<QList<int>> d(n + 1, QList<int>(m + 1));
        for (qsizetype i = 0; i <= n; ++i)
            d[i][0] = int(i);
        for (qsizetype j = 0; j <= m; ++j)
            d[0][j] = int(j);
        for (qsizetype i = 1; i <= n; ++i)
            for (qsizetype j = 1; j <= m; ++j) {
                const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
                d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
                // Two neighbours swapped cost one step from the state before both: "jorunal" is at
                // distance 1 from "journal", where plain replacements would make it 2.
                if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1))
                    d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        return d[n][m];
    };
    QString best;
    // One more than the largest distance accepted, because the comparison below is strict. A word
    // of 4 letters may differ by 1, one of 6 by 2; if nothing comes that near, the result stays
    // empty.
    int bestDistance = std::max<int>(1, int(word.size()) / 3) + 1;
    for (const QString& name : names) {
        const int dist = distance(word, name);
        // A word that begins a name is meant as that name ("purg", "print").
        const int score = name.startsWith(word) && word.size() >= 3 ? 1 : dist;
        // Among equal scores the first name wins, so "print" suggests print-journal, which stands
        // before print-list in the table.
        if (score < bestDistance) {
            bestDistance = score;
            best = name;
        }
    }
    return best;
}

// Returns the exit code, so that a caller can tell the error and leave in one return statement.
int usageError(const CommandSpec& command, const QString& text) {
    err(text);
    err(usageText(command));
    err(QStringLiteral("Подробнее: tarvel-cli %1 --help").arg(command.name));
    return Usage;
}

// `options` should come in empty: has() would take an entry already there for a repeated option.
// After an error it may be partly filled and is not meant for use.
std::optional<int> readCommandLine(const CommandSpec& command, const QStringList& words, Options* options) {
    // Asked for help, one gets it, whatever else the line holds; a value that reads "-h" stays a value.
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words.at(i);
        if (w == QLatin1String("--"))
            break;
        if (w == QLatin1String("--help") || w == QLatin1String("-h")) {
            out(helpText(command));
            return Ok;
        }
        const qsizetype eq = w.indexOf(QLatin1Char('='));
        // Skips the values of a declared option, so that "--comment -h" does not ask for help.
        // With "=" the first value is in the word itself and only the others are skipped; the max
        // keeps a flag written with "=" from moving the index back. An undeclared option skips
        // nothing.
        if (const OptionSpec* o = isOptionWord(w) ? command.option(w.mid(2, eq < 0 ? -1 : eq - 2)) : nullptr)
            i += eq < 0 ? o->values : std::max(0, o->values - 1);
    }
    bool optionsEnded = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words.at(i);
        if (optionsEnded || !(isOptionWord(w) || w == QLatin1String("--"))) {
            options->args << w;
            continue;
        }
        if (w == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const qsizetype eq = w.indexOf(QLatin1Char('='));
        const QString name = w.mid(2, eq < 0 ? -1 : eq - 2);
        const OptionSpec* declared = command.option(name);
        if (!declared) {
            QStringList names;
            for (const OptionSpec& o : command.options)
                names << o.name;
            const QString near = nearestName(name, names);
            return usageError(command,
                              near.isEmpty()
                                  ? QStringLiteral("Неизвестный параметр --%1").arg(name)
                                  : QStringLiteral("Неизвестный параметр --%1. Может быть, --%2?").arg(name, near));
        }
        // Asks before anything is stored, and for flags and values alike; the settings are filled
        // in only later and so cannot cause this error.
        if (options->has(name))
            return usageError(command, QStringLiteral("Параметр --%1 указан дважды").arg(name));
        if (declared->values == 0) {
            if (eq >= 0)
                return usageError(command, QStringLiteral("Параметр --%1 не принимает значения").arg(name));
            options->flags << name;
            continue;
        }
        QStringList values;
        // The text after the first "=" is the first value, even if it is empty or begins with
        // "--". A second value is still taken from the next word, as in "--work=01.01.24
        // 31.03.24".
        if (eq >= 0)
            values << w.mid(eq + 1);
        while (values.size() < declared->values) {
            if (i + 1 >= words.size())
                return usageError(command, QStringLiteral("После --%1 не хватает значений: нужно %2 (%3)")
                                               .arg(name)
                                               .arg(declared->values)
                                               .arg(declared->placeholder));
            const QString& value = words.at(i + 1);
            if (isOptionWord(value) || value == QLatin1String("--"))
                return usageError(command, QStringLiteral("После --%1 нужно значение (%2), а не %3; значение, которое "
                                                          "начинается с --, пишется так: --%1=%3")
                                               .arg(name, declared->placeholder, value));
            values << value;
            ++i;
        }
        // Only the first value is compared, which is enough as long as an option with a list of
        // allowed values takes a single value.
        if (!declared->allowed.isEmpty() && !declared->allowed.contains(values.first()))
            return usageError(command, declared->invalidText.isEmpty()
                                           ? QStringLiteral("Недопустимое значение '%1' параметра --%2: допустимы %3")
                                                 .arg(values.first(), name, listed(declared->allowed))
                                           : declared->invalidText.arg(values.first()));
        options->values.insert(name, values);
    }

    SettingsDefaults settings;
    QStringList taken, missing;
    // Settings values are stored just like typed ones, so a command can tell them apart only by
    // fromSettings. A SettingsIfStored option without a stored value is left out silently; a
    // Required one never asks the settings.
    for (const OptionSpec& o : command.options) {
        if (options->has(o.name) || o.need == OptionSpec::Optional)
            continue;
        if (o.need == OptionSpec::FromSettings || o.need == OptionSpec::SettingsIfStored) {
            if (const auto stored = settings.value(o.name)) {
                options->values.insert(o.name, *stored);
                options->fromSettings << o.name;
                taken << QStringLiteral("--%1 %2").arg(o.name, stored->join(QLatin1Char(' ')));
                continue;
            }
        }
        if (o.need != OptionSpec::SettingsIfStored)
            missing << QStringLiteral("--") + o.name;
    }
    if (!missing.isEmpty()) {
        QStringList needed;
        for (const OptionSpec& o : command.options)
            if (o.need == OptionSpec::Required || o.need == OptionSpec::FromSettings)
                needed << QStringLiteral("--") + o.name;
        QString text = missing.size() == 1 ? QStringLiteral("Не указан параметр %1").arg(missing.first())
                                           : QStringLiteral("Нужны параметры %1").arg(listed(missing));
        // With one option missing, the whole set needed is named too: close with --data but
        // without --work says that --work is missing, then that --data and --work are needed.
        if (missing.size() == 1 && needed.size() > 1)
            text += QStringLiteral(". Нужны параметры %1").arg(listed(needed));
        // Told why the settings did not give them.
        if (std::any_of(command.options.begin(), command.options.end(), [&](const OptionSpec& o) {
                return o.need == OptionSpec::FromSettings && missing.contains(QStringLiteral("--") + o.name);
            }))
            text += QStringLiteral(" (нет и в настройках: tarvel-cli settings)");
        return usageError(command, text);
    }
    // Told only once nothing is missing, so that a command that writes shows which directory and
    // period it took without being asked.
    if (!taken.isEmpty())
        err(QStringLiteral("Из настроек: %1").arg(taken.join(QStringLiteral(", "))));

    // Counted last, after the options have taken their values out of the words. A negative
    // maxWords switches this upper limit off, while minWords still holds.
    if (command.maxWords >= 0 && options->args.size() > command.maxWords)
        return usageError(
            command,
            QStringLiteral("Лишние слова: %1").arg(options->args.mid(command.maxWords).join(QLatin1Char(' '))));
    if (options->args.size() < command.minWords)
        return usageError(command, QStringLiteral("Не указано: %1").arg(command.arguments));
    return std::nullopt;
}

} // namespace tarvel::cli
