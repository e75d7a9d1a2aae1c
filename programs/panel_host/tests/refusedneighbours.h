#ifndef REFUSEDNEIGHBOURS_H
#define REFUSEDNEIGHBOURS_H

#include "hostrun.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// Good tags beside the tags their device or driver refuses, on link 1 of a
// project: a refused tag must fail alone.
struct RefusedNeighbours
{
    // The good tags "good0" ... of `type`, the i-th at `address(i)`, ids
    // from 1.
    static QJsonArray goodTags(int count, int type, const std::function<QString(int)> &address)
    {
        QJsonArray tags;
        for (int i = 0; i < count; ++i)
            tags.append(tag(i + 1, goodName(i), type, address(i)));
        return tags;
    }
    static QJsonObject tag(int id, const QString &name, int type, const QString &address)
    {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 1}, {"type", type}, {"address", address}};
    }
    static QString goodName(int i) { return QStringLiteral("good%1").arg(i); }

    // Each of the first `count` good tags showed `written(i)`.
    static bool showWritten(const HostRun &run, int count, const std::function<QString(int)> &written)
    {
        for (int i = 0; i < count; ++i) {
            if (!run.values(goodName(i)).contains(written(i)))
                return false;
        }
        return true;
    }

    // Watches `count` good tags and the `refused` ones for `seconds` at
    // least, and writes `written(i)` to each good tag once every first value
    // came; the run lasts until each written value was read back. A busy
    // machine can take longer than the host's usual wait for a round of
    // twenty reads, and than a fixed run.
    static HostRun run(const QString &project, int count, const QStringList &refused,
                       const std::function<QString(int)> &written, const QString &seconds = QStringLiteral("3"))
    {
        QStringList watched = refused;
        QStringList arguments{"--project", project, "--write-wait", "30"};
        for (int i = 0; i < count; ++i) {
            watched.prepend(goodName(i));
            arguments << "--write" << goodName(i) + "=" + written(i);
        }
        QElapsedTimer running;
        running.start();
        const qint64 leastMs = qint64(seconds.toDouble() * 1000);
        return runUntil(arguments + QStringList{"--watch", watched.join(',')}, [&](const HostRun &watching) {
            return showWritten(watching, count, written) && running.elapsed() >= leastMs;
        });
    }

    // The run ended well (no write refused), every good tag showed
    // `first(i)` first, every refused tag showed nothing and was told
    // once on stderr as refused. Wrap in EXPECT_NO_FATAL_FAILURE.
    static void expectRefusedFailAlone(const HostRun &run, int count, const QStringList &refused,
                                       const std::function<QString(int)> &first)
    {
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(run.values(goodName(i)).value(0), first(i)) << qPrintable(goodName(i));
        for (const QString &name : refused) {
            EXPECT_TRUE(run.values(name).isEmpty()) << qPrintable(name);
            EXPECT_EQ(run.err.count(name + QStringLiteral(" refused: ")), 1) << qPrintable(run.err);
        }
        EXPECT_FALSE(run.err.contains(QStringLiteral("in error"))) << qPrintable(run.err);
    }
};

#endif // REFUSEDNEIGHBOURS_H
