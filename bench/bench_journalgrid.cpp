// The journal table: filling it from a million-record list against a plain pass over the list, scrolling
// to its end, and the program's start up to the name prompt against loading the journal alone.
#include "NoDialogs.h"
#include "OfficeJournal.h"
#include "journal/JournalGridModel.h"
#include "journal/LoggingUnit.h"
#include "journal/Main.h"
#include "ledger/Loading.h"
#include "ledger/Money.h"
#include "ledger/RegistryUnit.h"
#include "ledger/Session.h"
#include "ledger/UserDialogs.h"
#include "ledger/WebDeCoder.h"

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
#include <string>

namespace {

// An office's journal of a million postings, a carry-forward record now and then.
bench::OfficeJournal shape() {
    bench::OfficeJournal shape;
    shape.carryForwardOneIn = 5000;
    return shape;
}

TDateTime firstDay() {
    return tarvel::dateToDateTime(shape().firstDay);
}

// The working period is the whole journal; the reporting period forty days from day 180, a tenth of it.
void setPeriods(Session& s) {
    s.WorkStart = firstDay();
    s.WorkEnd = firstDay() + shape().days - 1 + tarvel::kEndOfDay;
    s.ReportStart = firstDay() + 180;
    s.ReportEnd = firstDay() + 180 + 40 - 1 + tarvel::kEndOfDay;
}

// A million-record journal file and the settings that point at it.
struct StartFixture {
    QTemporaryDir dir;
    std::unique_ptr<tarvel::IniSettingsStore> store;
    QString dataDir;

    StartFixture() {
        dataDir = dir.path() + QStringLiteral("/Data/");
        QDir().mkpath(dataDir);
        bench::writeOfficeJournal(dataDir + tarvel::kJournalFileName, shape());
        store = std::make_unique<tarvel::IniSettingsStore>(dir.filePath(QStringLiteral("Tarvel.ini")));
        Session s;
        setPeriods(s);
        tarvel::TParamIni p{s.WorkStart,   s.WorkEnd,  dataDir, tarvel::HashPassword(QStringLiteral("x")),
                            s.ReportStart, s.ReportEnd};
        tarvel::WriteParams(*store, p);
    }
    static StartFixture& get() {
        static StartFixture f;
        return f;
    }
};

// The list as the program loads it.
Session& listSession() {
    static Session* s = [] {
        auto* session = new Session;
        setPeriods(*session);
        NoDialogs dialogs;
        if (tarvel::LoadJournal(session->JournalList, StartFixture::get().dataDir + tarvel::kJournalFileName,
                                session->WorkStart, session->WorkEnd, tarvel::LoadMode::Live,
                                dialogs) != tarvel::LoadResult::Loaded)
            std::abort();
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
        s.clock = [] { return QDateTime(QDate(2025, 5, 1), QTime(12, 0)); };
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
