#include "actionverdict.h"
#include "testhost.h"
#include "waituntil.h"

#include <QObject>

#include <gtest/gtest.h>

// What an action came to, and why it did nothing: told as the entry of the
// processor, once per refusal or failure; a new action starts done.
TEST(ActionVerdict, EachOutcomeAndTheReasonsItTells)
{
    using Outcome = KActionProcessor::Outcome;
    TestHost host;
    QObject processor;
    ActionVerdict verdict;
    EXPECT_EQ(verdict.outcome(), Outcome::Done);

    EXPECT_FALSE(verdict.refuse(&processor, QStringLiteral("CopyFile"), QStringLiteral("No path is given.")));
    EXPECT_EQ(verdict.outcome(), Outcome::Refused);
    verdict.begin();
    EXPECT_EQ(verdict.outcome(), Outcome::Done);
    EXPECT_FALSE(verdict.fail(&processor, QStringLiteral("MoveFile"), QStringLiteral("The worker did not take it.")));
    EXPECT_EQ(verdict.outcome(), Outcome::Failed);
    verdict.refusedAsTold();
    EXPECT_EQ(verdict.outcome(), Outcome::Refused);
    verdict.notAvailable();
    EXPECT_EQ(verdict.outcome(), Outcome::NotAvailable);

    ASSERT_TRUE(waitUntil([&] { return host.messageCenter().posted().size() == 2; }));
    const auto posted = host.messageCenter().posted();
    EXPECT_EQ(posted[0].owner, &processor);
    EXPECT_EQ(posted[0].title, QStringLiteral("CopyFile"));
    EXPECT_EQ(posted[0].text, QStringLiteral("No path is given."));
    EXPECT_EQ(posted[1].title, QStringLiteral("MoveFile"));
    EXPECT_EQ(posted[1].text, QStringLiteral("The worker did not take it."));
}
