// The tests print only to print servers they start themselves. Here a server of the test's own
// stands in for the machine's: it has a default queue and is named in the client configuration
// that a program reads when nothing else names a server, as a desktop's configuration names the
// machine's. One print test of each way a job leaves the program then runs in a child process
// that sees it: they must pass, and the stand-in must receive no job.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include "PrivatePrintServer.h"

namespace {

// One job of each kind, each the test that prints it. The other print tests send their jobs the
// same ways (label sheets and card layouts through the print dialog, a print on a full disk from
// the command line).
const QStringList kOneJobOfEachKind = {
    // The print dialog, to a PDF file and to a queue the test names.
    "Shell.ThePrintDialogsPagesAndCopiesReachThePdfAndCancelPrintsNothing",
    "PrintQueues.ThePrintDialogSendsTheJobToAQueueWithThePaperPagesAndCopiesAsked",
    // The preview's print.
    "PrintQueues.APreviewAndItsPrintOnAQueuePutTheSameCardsOnTheSamePages",
    // The command line's print, to the default printer and to a named one.
    "Shell.CommandLinePrintMakesAPdfWithoutADialogAndEnds",
    "Shell.CommandLinePrintToANamedPrinterSendsThePagesToItAndEnds",
    // A print handed over by a later start.
    "Shell.APrintHandedOverWithoutAPrintServerSaysWhereThePagesWent",
};

}  // namespace

TEST(PrintServerSeal, ThePrintTestsSendNothingToTheMachinesPrintServer) {
    PrivatePrintServer machine;
    REQUIRE_PRINT_SERVER(machine);
    QTemporaryDir configuration;
    ASSERT_TRUE(configuration.isValid());
    QFile clientConf(configuration.path() + "/client.conf");
    ASSERT_TRUE(clientConf.open(QIODevice::WriteOnly));
    clientConf.write("ServerName " + machine.Socket().toLocal8Bit() + "\n");
    clientConf.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // As on a desktop: no server named in the environment, the configuration names one.
    env.remove("CUPS_SERVER");
    env.insert("CUPS_SERVERROOT", configuration.path());
    // The child runs every test of the list, not the share of a batch this process runs.
    env.remove("GTEST_TOTAL_SHARDS");
    env.remove("GTEST_SHARD_INDEX");
    env.remove("GTEST_FILTER");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=" + kOneJobOfEachKind.join(':'), "--gtest_brief=1"});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool ended = child.waitForFinished(600000);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(ended) << "the print tests did not end in 10 minutes";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    const QRegularExpressionMatch ran =
        QRegularExpression(R"(\[  PASSED  \] (\d+) test)").match(output);
    ASSERT_TRUE(ran.hasMatch()) << output.toStdString();
    EXPECT_EQ(ran.captured(1).toInt(), kOneJobOfEachKind.size()) << "a print test of the list was not found";
    EXPECT_TRUE(machine.Jobs().empty()) << "the machine's print server received a job";
    EXPECT_EQ(machine.JobsWaiting(), 0) << "the machine's print server holds a job";
}
