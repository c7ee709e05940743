#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <utility>

namespace {

// What Qt's Russian catalogue (Debian's qt6-translations-l10n of Qt 6.4) leaves out of the dialogs the
// program uses: the type column of the file dialog, which Qt 6 asks under a context the catalogue does
// not know yet ("Folder" of every folder).
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const std::pair<const char*, const char*> texts[] = {
            {"Folder", "Папка"}, {"Drive", "Диск"}, {"Shortcut", "Ярлык"}, {"Unknown", "Неизвестный"}};
        for (const auto& [english, russian] : texts)
            if (qstrcmp(source, english) == 0)
                return QString::fromUtf8(russian);
        return {};
    }
};

} // namespace

bool installQtTranslations(QCoreApplication& app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool all = true;
    for (const char* catalogue : {"qtbase"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QLatin1String(catalogue) + QStringLiteral("_ru"), folder) &&
            QCoreApplication::installTranslator(translator))
            continue;
        delete translator;
        all = false;
    }
    // Installed last, so asked first; it answers only what the catalogue has not.
    QCoreApplication::installTranslator(new MissingQtTexts(&app));
    return all;
}
