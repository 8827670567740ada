// A stand-in program for the two-process tests of the single-instance channel:
//   instance_helper <socket> <single 0|1> <serve ms> [args...]
// prints how it started (Serving, HandedOver or Alone) and, while serving, one line per request:
// the working folder and the arguments, separated by '|'.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "InstanceChannel.h"
#include "InstanceServer.h"

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    QCoreApplication app(argc, argv);
    CInstanceServer server(argv[1]);
    HandOverRequest request;
    char cwd[4096];
    request.cwd = ::getcwd(cwd, sizeof cwd) ? cwd : "";
    for (int i = 4; i < argc; ++i) request.args.emplace_back(argv[i]);
    server.SetHandler([](const HandOverRequest& r) {
        std::string line = r.cwd;
        for (const std::string& a : r.args) line += "|" + a;
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    const InstanceStart start = StartInstance(server, std::atoi(argv[2]) == 1, request, 3000);
    const char* word = start == InstanceStart::Serving      ? "Serving"
                       : start == InstanceStart::HandedOver ? "HandedOver"
                                                            : "Alone";
    std::printf("%s\n", word);
    std::fflush(stdout);
    if (start != InstanceStart::Serving) return 0;
    QTimer::singleShot(std::atoi(argv[3]), &app, &QCoreApplication::quit);
    return app.exec();
}
