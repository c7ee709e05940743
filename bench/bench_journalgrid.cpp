// The journal table: filling it from a million-record list against a plain pass over the list, scrolling
// to its end, and the program's start up to the name prompt against loading the journal alone.
#include "journal/JournalGridModel.h"
#include "journal/LoggingUnit.h"
#include "journal/Main.h"
#include "journal/Session.h"
#include "ledger/Loading.h"
#include "ledger/Money.h"
#include "ledger/RegistryUnit.h"
#include "ledger/UserDialogs.h"
#include "ledger/WebDeCoder.h"
#include "NoDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kRecords = 1'000'000;
constexpr int kDays = 1000; // a thousand postings a day
constexpr int kReportDays = 100;

TDateTime firstDay() { return tarvel::dateToDateTime(QDate(2022, 1, 1)); }

// Postings over a thousand days in date order, one in fifty deleted, a few carry-forward records.
TJournalRecord posting(int i, std::mt19937& random) {
    TJournalRecord r = TJournalRecord::zero();
    r.Data = firstDay() + double(i) * kDays / kRecords;
    r.Debet = quint16(1 + random() % 99);
    r.Credit = quint16(1 + random() % 99);
    r.AnalitDebet = quint16(random() % 3 == 0 ? 0 : random() % 400);
    r.setSum(Real48::fromDouble(double(random() % 1000000) / 100.0));
    r.NumDoc.setBytes(QByteArray::number(i));
    r.Comment.setText(QStringLiteral("Оплата поставщику по счету"));
    r.ID.setBytes(QByteArray("{00000000-0000-0000-0000-") + QByteArray::number(i).rightJustified(12, '0') + '}');
    r.User.setText(i % 5000 == 0 ? tarvel::kCarryForwardUser : QStringLiteral("Иванов"));
    r.IfDel = random() % 50 == 0 ? 1 : 0;
    return r;
}

// The reporting period: the hundred days from day 450, a tenth of the list.
void setPeriods(Session& s) {
    s.WorkStart = firstDay();
    s.WorkEnd = firstDay() + kDays - 1 + tarvel::kEndOfDay;
    s.ReportStart = firstDay() + 450;
    s.ReportEnd = firstDay() + 450 + kReportDays - 1 + tarvel::kEndOfDay;
}

Session& listSession() {
    static Session* s = [] {
        auto* session = new Session;
        setPeriods(*session);
        std::mt19937 random(7);
        session->JournalList.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i)
            session->JournalList.append(posting(i, random));
        return session;
    }();
    return *s;
}

void BM_PlainLoopOverList(benchmark::State& state) {
    const TJournalList& list = listSession().JournalList;
    for (auto _ : state) {
        double sum = 0;
        for (const TJournalRecord* r : list)
            sum += r->Data;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * list.count());
}
BENCHMARK(BM_PlainLoopOverList)->Unit(benchmark::kMillisecond);

void BM_FillJournalGrid(benchmark::State& state) {
    JournalGridModel model(listSession());
    for (auto _ : state)
        model.fill(false);
    state.counters["rows"] = model.postingCount();
    state.SetItemsProcessed(state.iterations() * listSession().JournalList.count());
}
BENCHMARK(BM_FillJournalGrid)->Unit(benchmark::kMillisecond);

// The same with the table attached, as in the main window: the view's own share of a refill.
void BM_FillJournalGridInView(benchmark::State& state) {
    JournalGridModel model(listSession());
    QTableView view;
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.setModel(&model);
    view.resize(1000, 700);
    for (auto _ : state)
        model.fill(false);
    state.counters["rows"] = model.postingCount();
}
BENCHMARK(BM_FillJournalGridInView)->Unit(benchmark::kMillisecond);

// From the top of the journal to its end and painting what is then in sight.
void BM_ScrollToEnd(benchmark::State& state) {
    JournalGridModel model(listSession());
    model.fill(false);
    QTableView view;
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.setModel(&model);
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        view.scrollToTop();
        view.scrollToBottom();
        view.viewport()->repaint();
    }
    view.hide();
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond);

// A million-record journal file and the settings that point at it.
struct StartFixture {
    QTemporaryDir dir;
    std::unique_ptr<tarvel::IniSettingsStore> store;
    QString dataDir;

    StartFixture() {
        dataDir = dir.path() + QStringLiteral("/Data/");
        QDir().mkpath(dataDir);
        QFile f(dataDir + tarvel::kJournalFileName);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        std::mt19937 random(11);
        std::vector<TJournalRecord> chunk;
        chunk.reserve(65536);
        for (int i = 0; i < kRecords; ++i) {
            chunk.push_back(posting(i, random));
            if (chunk.size() == chunk.capacity() || i == kRecords - 1) {
                f.write(reinterpret_cast<const char*>(chunk.data()), qint64(chunk.size() * sizeof(TJournalRecord)));
                chunk.clear();
            }
        }
        f.close();
        store = std::make_unique<tarvel::IniSettingsStore>(dir.filePath(QStringLiteral("Tarvel.ini")));
        Session s;
        setPeriods(s);
        tarvel::TParamIni p{s.WorkStart, s.WorkEnd, dataDir, tarvel::HashPassword(QStringLiteral("x")),
                            s.ReportStart, s.ReportEnd};
        tarvel::WriteParams(*store, p);
    }
    static StartFixture& get() {
        static StartFixture f;
        return f;
    }
};

void BM_LoadJournal(benchmark::State& state) {
    StartFixture& f = StartFixture::get();
    Session s;
    setPeriods(s);
    NoDialogs dialogs;
    for (auto _ : state) {
        if (tarvel::LoadJournal(s.JournalList, f.dataDir + tarvel::kJournalFileName, s.WorkStart, s.WorkEnd,
                                tarvel::LoadMode::Live, dialogs) != tarvel::LoadResult::Loaded)
            state.SkipWithError("load failed");
    }
    state.counters["records"] = s.JournalList.count();
}
BENCHMARK(BM_LoadJournal)->Unit(benchmark::kMillisecond)->Iterations(5);

// The main window's creation: start-up window, both settings reads, the load, the table, the prompt.
void BM_StartUpToNamePrompt(benchmark::State& state) {
    StartFixture& f = StartFixture::get();
    NoDialogs dialogs;
    for (auto _ : state) {
        Session s;
        s.Settings = f.store.get();
        s.clock = [] { return QDateTime(QDate(2023, 5, 1), QTime(12, 0)); };
        TfmMain main(s, dialogs, [] { return std::nullopt; });
        main.FormCreate();
        state.PauseTiming();
        if (s.JournalList.count() == 0 || !main.logging().isVisible())
            state.SkipWithError("start-up did not load");
        main.logging().hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToNamePrompt)->Unit(benchmark::kMillisecond)->Iterations(5);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // By the benchmark's name, whatever "/iterations:n" follows it.
    double time(const std::string& wanted) const {
        for (const auto& [name, t] : times)
            if (name == wanted || name.rfind(wanted + "/", 0) == 0)
                return t;
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer appStart;
    appStart.start();
    QApplication app(argc, argv);
    const double appMs = double(appStart.nsecsElapsed()) / 1e6;
    QLocale::setDefault(tarvel::programLocale());

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double plain = reporter.time("BM_PlainLoopOverList");
    const double fill = reporter.time("BM_FillJournalGrid");
    const double fillView = reporter.time("BM_FillJournalGridInView");
    const double load = reporter.time("BM_LoadJournal");
    const double startUp = reporter.time("BM_StartUpToNamePrompt");
    if (plain > 0 && fill > 0)
        std::printf("FillJournalGrid / plain loop over the list: %.2f (in the view: %.2f)\n", fill / plain,
                    fillView / plain);
    if (load > 0 && startUp > 0)
        std::printf("start-up to the name prompt / LoadJournal: %.2f (%.2f with the application's own start, "
                    "%.1f ms)\n",
                    startUp / load, (startUp + appMs) / load, appMs);
    benchmark::Shutdown();
    return 0;
}
