#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class HelpViewer;
class QWidget;
class TAboutBox;
class TfmMemo;
class UserDialogs;

// The commands most windows share: help (F1 and "Содержание"), "Калькулятор", "Памятка" and
// "О программе". A window hands over itself and its help context number, and that is all it needs.
class AuxiliaryCommands : public QObject {
    Q_OBJECT
public:
    // The help collection is looked for beside the program in programDir, then in the installed layout.
    // "Калькулятор" tells through dialogs, where given, that no calculator is installed.
    AuxiliaryCommands(TfmMemo& memo, TAboutBox& about, QString programDir, UserDialogs* dialogs = nullptr);
    ~AuxiliaryCommands() override;

    // F1 in the window, with any modifier, opens the topic of its context; the window's items named
    // mmContents, mmHelpContents or Contents, mmCalculator, N7, N10 or mmMemo, and mmAbout run their
    // commands and are enabled.
    void attach(QWidget* window, int context);
    // F1 only, for a window whose items are wired elsewhere.
    void attachHelpKey(QWidget* window, int context);

    // A missing help collection or topic opens nothing and reports nothing.
    void showHelp(int context, QWidget* from = nullptr);
    void showContents(QWidget* from = nullptr);
    void startCalculator();
    void showMemo();
    void showAbout();

    // The help window, once help was opened; null before, and when there is no collection.
    HelpViewer* helpViewer() const;

private:
    bool openViewer();
    void present(QWidget* from);

    TfmMemo& m_memo;
    TAboutBox& m_about;
    QString m_programDir;
    UserDialogs* m_dialogs;
    bool m_triedOpen = false;
    QPointer<HelpViewer> m_viewer;
};
