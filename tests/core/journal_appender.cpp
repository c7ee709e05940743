// Appends N records to a journal, retrying while another process holds it: the concurrency test runs
// several of these at once.
#include "ledger/UserDialogs.h"
#include "ledger/Work.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

namespace {
class RetryDialogs : public UserDialogs {
public:
    void information(const QString&) override {}
    bool question(const QString&) override {
        QThread::usleep(200);
        return true;
    }
    void error(const QString&) override {}
};
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return 2;
    const QString path = args.at(1);
    const int count = args.at(2).toInt();
    RetryDialogs dialogs;
    for (int i = 0; i < count; ++i) {
        TJournalRecord r = TJournalRecord::zero();
        r.Data = 45000 + i;
        r.Debet = quint16(i);
        r.ID.setText(tarvel::NewRecordID());
        r.User.setText(args.at(3));
        QString error;
        if (!tarvel::AppendRecord(path, r, dialogs, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
