#pragma once

// The help context of each window that has F1 help: the number its F1 asks for. The help collection maps
// each number to a topic through the identifier "context-N" of one of its index keywords.
namespace helpcontext {
constexpr int About = 0;
constexpr int Period = 1;
constexpr int PlanCount = 2;
constexpr int AnalitPlan = 3;
constexpr int Main = 4;
constexpr int DCReport = 5;
constexpr int Report = 6;
constexpr int AnalitReport = 7;
constexpr int CorReport = 8;
constexpr int AnalitPlanItem = 18;
constexpr int PlanItem = 19;
constexpr int SCorresp = 20;
constexpr int DoDebCred = 21;
constexpr int Memo = 22;
constexpr int ScrollReport = 23;

constexpr int all[] = {About,     Period,         PlanCount, AnalitPlan, Main,      DCReport, Report,      AnalitReport,
                       CorReport, AnalitPlanItem, PlanItem,  SCorresp,   DoDebCred, Memo,     ScrollReport};
} // namespace helpcontext
