// The link's verdict on one access and what follows from it: one table of
// cases for every driver.
#include "accessverdict.h"

#include <gtest/gtest.h>

namespace {

using Outcome = AccessVerdict::Outcome;

// One access and the outcome it must be judged as. The facts are filled by position: the first
// says that an error stood, the second that nothing was sent, the third that the error was an
// answer, the fourth that the connection was lost, and the fifth that it closed afterwards. Rows
// that stop at four values leave the fifth at its default.
struct Judged
{
    const char *name;
    AccessVerdict::Facts facts;
    Outcome outcome;
};

// The rows fix the order in which facts win. Without an error the other facts count for nothing,
// and unsent beats an error kind. An error answer beats a lost or closed connection, and a lost
// connection beats one closed afterwards, so {true, false, false, true, true} is Gone and not
// Abandoned.
const Judged judged[] = {
    {"no error", {false, false, false, false}, Outcome::Answered},
    {"no error, whatever else", {false, true, true, true}, Outcome::Answered},
    {"nothing sent", {true, true, false, false}, Outcome::RefusedUnsent},
    {"nothing sent, an error kind", {true, true, true, false}, Outcome::RefusedUnsent},
    {"an error answer", {true, false, true, false}, Outcome::ErrorAnswer},
    {"an error answer on a connection that then closed", {true, false, true, true}, Outcome::ErrorAnswer},
    {"silence or damage", {true, false, false, false}, Outcome::NoAnswer},
    {"connection lost", {true, false, false, true}, Outcome::Gone},
    {"connection lost and closed", {true, false, false, true, true}, Outcome::Gone},
    {"silence or damage, the connection closed after it", {true, false, false, false, true}, Outcome::Abandoned},
    {"an error answer, the connection closed after it", {true, false, true, false, true}, Outcome::ErrorAnswer},
};

// An outcome with its circumstances, and what must follow from it.
struct Followed
{
    const char *name;
    Outcome outcome;
    // Decides between command and station: with true, an unanswered or abandoned poll access fails
    // alone, and with false it counts against the station. Gone fails the station even with true.
    bool answeredThisRound;
    // False stands for an access outside the poll round; in those rows no station is marked silent
    // and no command is deferred, but the failure is still the station's.
    bool poll;
    AccessVerdict::Consequences next;
};

// stationAnswered, failsAlone, stationSilent, stationFailure, paceReconnect, deferCommand
const Followed followed[] = {
    {"a value", Outcome::Answered, false, true, {true, false, false, false, false, false}},
    {"an error answer: the station answers", Outcome::ErrorAnswer, false, true, {true, true, false, false, false, false}},
    {"refused unsent: the station as it was", Outcome::RefusedUnsent, false, true,
     {false, true, false, false, false, false}},
    {"unanswered while the station answers others", Outcome::NoAnswer, true, true,
     {false, true, false, false, false, true}},
    {"unanswered before any answer: silent", Outcome::NoAnswer, false, true, {false, false, true, true, false, true}},
    {"unanswered outside the poll", Outcome::NoAnswer, false, false, {false, false, false, true, false, false}},
    {"abandoned while the station answers others", Outcome::Abandoned, true, true,
     {false, true, false, false, false, true}},
    {"abandoned before any answer: silent, behind the others, paced", Outcome::Abandoned, false, true,
     {false, false, true, true, true, true}},
    {"abandoned outside the poll", Outcome::Abandoned, false, false, {false, false, false, true, true, false}},
    {"gone", Outcome::Gone, true, true, {false, false, true, true, true, false}},
    {"gone outside the poll", Outcome::Gone, false, false, {false, false, false, true, true, false}},
};

} // namespace

TEST(AccessVerdict, TellsTheOutcomeOfAnAccess)
{
    for (const Judged &c : judged)
        EXPECT_EQ(AccessVerdict::judge(c.facts), c.outcome) << c.name;
}

TEST(AccessVerdict, SaysWhatFollowsForTheStationAndTheRound)
{
    // The six consequences are compared one by one, so that a failing row names the field that
    // differs as well as the case.
    for (const Followed &c : followed) {
        const AccessVerdict::Consequences next = AccessVerdict::follow(c.outcome, c.answeredThisRound, c.poll);
        EXPECT_EQ(next.stationAnswered, c.next.stationAnswered) << c.name;
        EXPECT_EQ(next.failsAlone, c.next.failsAlone) << c.name;
        EXPECT_EQ(next.stationSilent, c.next.stationSilent) << c.name;
        EXPECT_EQ(next.stationFailure, c.next.stationFailure) << c.name;
        EXPECT_EQ(next.paceReconnect, c.next.paceReconnect) << c.name;
        EXPECT_EQ(next.deferCommand, c.next.deferCommand) << c.name;
    }
}
