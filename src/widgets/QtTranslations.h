#pragma once

class QCoreApplication;

// Qt's own texts in Russian: the buttons of the message boxes ("Отмена"), the context menus of the edits,
// the file and print dialogs. The catalogues come from Qt's translations (Debian: qt6-translations-l10n)
// in Qt's translations folder. False when one is missing; the program then shows Qt's English texts.
bool installQtTranslations(QCoreApplication& app);
