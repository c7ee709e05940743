// The README and the man page against the option table of tarvel-cli: every command is described in
// both, every option it declares is named there, and their usages name no option it does not declare.
#include "cli/CommandLine.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using tarvel::cli::CommandSpec;

namespace {

// A file that cannot be opened reads as empty text, just like an empty one; describesEveryOption()
// fails on both and names the document.
QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QSet<QString> optionsIn(const QString& text) {
    // A name starts and ends with a lower-case letter, so a hyphen or comma after it stays out:
    // "--analit-debet," gives "analit-debet".
    static const QRegularExpression option(QStringLiteral("--([a-z][a-z-]*[a-z])"));
    QSet<QString> names;
    for (auto it = option.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

// "help" counts as declared for each command, so a usage may name --help even where the command's
// options do not list it.
QSet<QString> declared(const CommandSpec& command) {
    QSet<QString> names{QStringLiteral("help")};
    for (const auto& o : command.options)
        names.insert(o.name);
    return names;
}

// The bullet of the README's tarvel-cli section that describes the command, and its usage (the first
// text in backquotes).
bool readmeEntry(const QString& readme, const QString& name, QString* entry, QString* usage) {
    // The newlines in the search text tie it to a whole heading line; a mention of the heading
    // within a sentence does not match.
    const qsizetype section = readme.indexOf(QStringLiteral("\n## tarvel-cli\n"));
    const qsizetype sectionEnd = readme.indexOf(QStringLiteral("\n## "), section + 1);
    const QString text = readme.mid(section, sectionEnd - section);
    // The space or backquote after the name keeps a command from matching a longer one that begins
    // with the same letters.
    const QRegularExpression start(QStringLiteral("\n- `tarvel-cli %1[ `]").arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch m = start.match(text);
    // A missing section is caught only here; with section at -1 the text cut out above means
    // nothing.
    if (section < 0 || !m.hasMatch())
        return false;
    // The entry ends at the next bullet or at a blank line, whichever comes first: with a bullet
    // at 300 and a blank line at 250 it ends at 250. With neither, it runs to the end of the
    // section.
    qsizetype end = text.indexOf(QStringLiteral("\n- "), m.capturedStart() + 1);
    const qsizetype blank = text.indexOf(QStringLiteral("\n\n"), m.capturedStart() + 1);
    if (end < 0 || (blank >= 0 && blank < end))
        end = blank;
    *entry = text.mid(m.capturedStart(), end < 0 ? -1 : end - m.capturedStart());
    const qsizetype open = entry->indexOf(QLatin1Char('`'));
    *usage = entry->mid(open, entry->indexOf(QLatin1Char('`'), open + 1) - open);
    return true;
}

// The .TP entry of the man page's command list, its font escapes removed.
bool manEntry(const QString& man, const QString& name, QString* entry, QString* usage) {
    // In the page's source an option reads "\-\-data"; the hyphens must be plain before
    // optionsIn() or the search for the command name can find anything.
    QString plain = man;
    plain.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    static const QRegularExpression fonts(QStringLiteral("\\\\f[BIRP]"));
    plain.remove(fonts).remove(QLatin1Char('"'));
    const QRegularExpression start(QStringLiteral("\n\\.TP\n\\.BI? %1[ \n]").arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch m = start.match(plain);
    if (!m.hasMatch())
        return false;
    // The match has already taken the character after the name, so the entry starts with what
    // follows it.
    const qsizetype from = m.capturedEnd();
    qsizetype end = plain.indexOf(QRegularExpression(QStringLiteral("\n\\.(TP|SH)")), from);
    *entry = plain.mid(from, end < 0 ? -1 : end - from);
    *usage = plain.mid(m.capturedStart(), plain.indexOf(QLatin1Char('\n'), from) - m.capturedStart());
    return true;
}

} // namespace

class TestCliDocs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One row for each pair of document and command, so a failure says which command is missing
    // from which document.
    void describesEveryOption_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("command");
        for (const char* document : {"README.md", "dist/tarvel-cli.1"})
            for (const CommandSpec& c : tarvel::cli::commandTable())
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(document), c.name)))
                    << QString::fromLatin1(document) << c.name;
    }
    void describesEveryOption() {
        QFETCH(QString, document);
        QFETCH(QString, command);
        const QString text = readText(QStringLiteral(TARVEL_SOURCE_DIR "/") + document);
        QVERIFY2(!text.isEmpty(), qPrintable(document));
        const CommandSpec& table = tarvel::cli::commandSpec(command);
        QString entry, usage;
        const bool found = document == QLatin1String("README.md") ? readmeEntry(text, command, &entry, &usage)
                                                                  : manEntry(text, command, &entry, &usage);
        QVERIFY2(found, qPrintable(command + QStringLiteral(" is not described")));
        // Declared options are looked for in the whole entry, but undeclared ones only in the
        // usage: the prose may mention an option of another command without failing the test.
        const QSet<QString> named = optionsIn(entry);
        for (const auto& o : table.options)
            QVERIFY2(named.contains(o.name), qPrintable(QStringLiteral("--%1 is not described").arg(o.name)));
        const QSet<QString> inUsage = optionsIn(usage);
        for (const QString& name : inUsage)
            QVERIFY2(declared(table).contains(name), qPrintable(QStringLiteral("--%1 is not declared").arg(name)));
    }
};

QTEST_APPLESS_MAIN(TestCliDocs)
#include "tst_cli_docs.moc"
