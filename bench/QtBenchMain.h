#pragma once
// The main of a benchmark that needs the toolkit: offscreen unless a platform is named, an
// application object and, when asked, a host that lets every question pass unanswered.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

#include "ScriptedHost.h"

inline int RunQtBenchmarks(int argc, char** argv, bool answerNothing) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CScriptedHost host;
    if (answerNothing) host.OnUnscripted([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
