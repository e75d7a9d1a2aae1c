#include "communicatorstatus.h"
#include "linkstatusreporter.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(CommunicatorStatus, FirstReportAlwaysCountsAsChange)
{
    CommunicatorStatus status;
    EXPECT_EQ(status.status(1), CommunicatorStatus::Unknown);
    EXPECT_TRUE(status.setNormal(1));
    EXPECT_FALSE(status.setNormal(1));
    EXPECT_TRUE(status.setDisconnect(2));
    EXPECT_TRUE(status.setError(3, "timeout"));
    EXPECT_EQ(status.status(1), CommunicatorStatus::Normal);
    EXPECT_EQ(status.status(2), CommunicatorStatus::Disconnect);
    EXPECT_EQ(status.status(3), CommunicatorStatus::Error);
}

TEST(CommunicatorStatus, NewTextWithSameStatusIsNoChange)
{
    CommunicatorStatus status;
    EXPECT_TRUE(status.setError(4, "first"));
    EXPECT_FALSE(status.setError(4, "second"));
    EXPECT_EQ(status.message(4), "second");
    EXPECT_TRUE(status.setNormal(4));
    EXPECT_EQ(status.message(4), "");
}

TEST(CommunicatorStatus, ErrorStationsAreOnlyThoseInError)
{
    CommunicatorStatus status;
    status.setError(1, "a");
    status.setDisconnect(2);
    status.setNormal(3);
    status.setError(4, "b");
    EXPECT_EQ(status.errorStationIDs(), QSet<int>({1, 4}));

    status.clearError();
    EXPECT_TRUE(status.errorStationIDs().isEmpty());
    for (int station : {1, 2, 3, 4}) {
        EXPECT_EQ(status.status(station), CommunicatorStatus::Normal) << station;
        EXPECT_EQ(status.message(station), "") << station;
    }
    EXPECT_EQ(status.status(5), CommunicatorStatus::Unknown);
}

TEST(CommunicatorStatus, RecordingOnUnknownStationCreatesNoItem)
{
    CommunicatorStatus status;
    status.setConnection(7, false);
    status.changeStationID(7, 9);
    status.clearError();
    EXPECT_EQ(status.status(7), CommunicatorStatus::Unknown);
    // Still the station's first report.
    EXPECT_TRUE(status.setNormal(7));
}

TEST(CommunicatorStatus, ReportsFromManyThreadsAreAllKept)
{
    CommunicatorStatus status;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([&status, t] {
            for (int i = 0; i < 2000; ++i) {
                const int station = t * 1000 + i % 100;
                if (i % 2)
                    status.setError(station, QString::number(i));
                else
                    status.setNormal(station);
            }
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        ASSERT_TRUE(thread->wait(10000));
    // The last report of every station was an error (odd i).
    EXPECT_EQ(status.errorStationIDs().size(), 4 * 50);
}

namespace {

struct Emission
{
    int station;
    bool normal;
};

QList<Emission> emissions(const QSignalSpy &spy, int linkId)
{
    QList<Emission> result;
    for (const QList<QVariant> &arguments : spy) {
        EXPECT_EQ(arguments.at(0).toInt(), linkId);
        result.append({arguments.at(1).toInt(), arguments.at(2).toBool()});
    }
    return result;
}

} // namespace

TEST(LinkStatusReporter, SignalsOnlyChangesOfStatus)
{
    LinkStatusReporter reporter;
    reporter.setLinkId(3);
    QSignalSpy spy(&reporter, &LinkStatusReporter::statusChanged);

    reporter.clearError(1);              // first report: signalled even when Normal
    reporter.clearError(1);              // no change
    reporter.setErrorMessage(1, "no reply");
    reporter.setErrorMessage(1, "bad frame"); // same status, new text
    reporter.setDisconnectStatus(1);
    reporter.setDisconnectStatus(1);
    reporter.clearError(1);
    reporter.setErrorDescription(2, "quiet");  // never signals
    reporter.clearAllStationError();           // never signals

    const QList<Emission> got = emissions(spy, 3);
    const QList<Emission> want = {{1, true}, {1, false}, {1, false}, {1, true}};
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got.at(i).station, want.at(i).station) << i;
        EXPECT_EQ(got.at(i).normal, want.at(i).normal) << i;
    }
    EXPECT_EQ(reporter.status(2), CommunicatorStatus::Normal);
}

TEST(LinkStatusReporter, ErrorTextFollowsLastReport)
{
    LinkStatusReporter reporter;
    reporter.setErrorMessage(1, "first");
    reporter.setErrorMessage(1, "second");
    EXPECT_EQ(reporter.getErrorDescription(1), "second");
    reporter.clearError(1);
    EXPECT_EQ(reporter.getErrorDescription(1), "");
}

TEST(LinkStatusReporter, WhatCountsAsError)
{
    LinkStatusReporter reporter;
    EXPECT_TRUE(reporter.hasError(5));
    EXPECT_FALSE(reporter.hasError());

    reporter.setDisconnectStatus(2);
    EXPECT_TRUE(reporter.hasError(2));
    EXPECT_FALSE(reporter.hasError());

    reporter.clearError(1);
    EXPECT_FALSE(reporter.hasError(1));
    reporter.setErrorMessage(1, "x");
    EXPECT_TRUE(reporter.hasError(1));
    EXPECT_TRUE(reporter.hasError());
}

TEST(LinkStatusReporter, ClearingAllTurnsDisconnectNormalSilently)
{
    LinkStatusReporter reporter;
    reporter.setDisconnectStatus(4);
    QSignalSpy spy(&reporter, &LinkStatusReporter::statusChanged);
    reporter.clearAllStationError();
    EXPECT_EQ(reporter.status(4), CommunicatorStatus::Normal);
    EXPECT_EQ(spy.count(), 0);
    // Normal already: clearing the station again changes nothing.
    reporter.clearError(4);
    EXPECT_EQ(spy.count(), 0);
}
