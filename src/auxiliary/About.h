#pragma once

#include <QDialog>

class QLabel;
class Session;

// The About box: the product, its version, and the data directory and journal this run works with, for
// a user who calls for support. Shown modally, centred on the screen.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(const Session& session, QWidget* parent = nullptr);

    // The version of this build.
    static QString buildVersion();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void showDataInUse();

    const Session& m_session;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* lbBuild;
    QLabel* lbComments;
    QLabel* lbAttention;
    QLabel* lbDataDir;
    QLabel* lbJournal;
};
