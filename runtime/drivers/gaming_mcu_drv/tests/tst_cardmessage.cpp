// The card steps: which card reader messages are recorded, forwarded,
// turned into a logout or marked as a service card, and that the card ID
// never reaches a trace.
#include "cardmessage.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QByteArray Marker = "SVC";

// Both fields are 32 bytes wide: a shorter ID is filled up with zero bytes and a longer one cut,
// so an empty ID becomes 32 zeros.
CardMessage card(char status, const QByteArray &cardId = QByteArray(32, 'C'))
{
    CardMessage message;
    message.status = status;
    message.identity = QByteArray(32, 'I');
    message.cardId = cardId.leftJustified(32, '\0', true);
    return message;
}

// Byte 0 holds the card status, byte 1 the sign-in state (0 signed in, 1 not), bytes 2 to 33 the
// identity and 34 to 65 the card ID.
QByteArray freshCardInfo(char signIn = '\x01')
{
    QByteArray info(182, '\0');
    info[1] = signIn;
    return info;
}

TEST(GamingCardSteps, CardsAreRecordedOnlyOnTheSignInPage)
{
    const struct {
        int page;
        QByteArray cardId;
        char storedStatus;
        bool sends;
    } cases[] = {
        {0, "12345678", '\0', false},
        {0, "12SVC678", '#', false},
        {1, "12345678", '\x01', true},
        {1, "12SVC678", '#', false},
        {2, "12345678", '\0', false},
    };
    for (const auto &c : cases) {
        // Starting as signed in lets the page 1 cases show that recording a card sets byte 1 back
        // to 1.
        QByteArray info = freshCardInfo('\x00');
        const CardOutcome outcome = applyCardMessage(info, card('\x01', c.cardId), c.page, Marker);
        EXPECT_EQ(info.at(0), c.storedStatus) << c.page << c.cardId.constData();
        EXPECT_EQ(outcome.sendToServer, c.sends) << c.page << c.cardId.constData();
        EXPECT_FALSE(outcome.startLogout);
        if (c.page == 1) {
            EXPECT_EQ(info.at(1), '\x01');
            EXPECT_EQ(info.mid(2, 32), QByteArray(32, 'I'));
            EXPECT_EQ(info.mid(34, 32), c.cardId.leftJustified(32, '\0'));
        } else {
            // Byte 0 is left out here because a service card puts '#' there on page 0 too.
            EXPECT_EQ(info.mid(1, 65), freshCardInfo('\x00').mid(1, 65));
        }
    }
}

TEST(GamingCardSteps, TheSameCardTwiceIsForwardedOnce)
{
    QByteArray info = freshCardInfo();
    EXPECT_TRUE(applyCardMessage(info, card('\x01'), 1, Marker).sendToServer);
    const QByteArray recorded = info;
    const CardOutcome again = applyCardMessage(info, card('\x01'), 1, Marker);
    EXPECT_FALSE(again.sendToServer);
    EXPECT_EQ(info, recorded);
}

TEST(GamingCardSteps, WithdrawalLogsASignedInMemberOut)
{
    QByteArray signedIn = freshCardInfo('\x00');
    signedIn[0] = '\x01';
    const CardOutcome outcome = applyCardMessage(signedIn, card('\x02', QByteArray()), 0, Marker);
    EXPECT_TRUE(outcome.startLogout);
    EXPECT_TRUE(outcome.sendToServer);
    // The status stays 1 while the logout is under way; status 2 is stored at once only without a
    // signed-in member, as below.
    EXPECT_EQ(signedIn.at(0), '\x01');

    QByteArray notSignedIn = freshCardInfo('\x01');
    notSignedIn[0] = '\x01';
    const CardOutcome refused = applyCardMessage(notSignedIn, card('\x02', QByteArray()), 1, Marker);
    EXPECT_FALSE(refused.startLogout);
    EXPECT_FALSE(refused.sendToServer);
    EXPECT_EQ(notSignedIn.at(0), '\x02');
}

TEST(GamingCardSteps, AnEmptyMarkerMakesNoServiceCard)
{
    QByteArray info = freshCardInfo();
    // QByteArray::contains() is true for an empty argument, so a plain search for an empty marker
    // would turn each card into a service card.
    const CardOutcome outcome = applyCardMessage(info, card('\x01', "anything"), 0, QByteArray());
    EXPECT_FALSE(outcome.sendToServer);
    EXPECT_EQ(info, freshCardInfo());
}

// Lives outside the test because a Qt message handler is a plain function pointer and cannot
// capture a local list.
QStringList traces;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    traces.append(message);
}

TEST(GamingCardSteps, TheCardIdNeverReachesATrace)
{
    traces.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    QByteArray info = freshCardInfo();
    applyCardMessage(info, card('\x01', "7719455821"), 1, Marker);
    // The handler is process-wide, so the old one goes back before the assertions: a failing
    // ASSERT leaves the test at once and would keep collect installed.
    qInstallMessageHandler(previous);
    ASSERT_FALSE(traces.isEmpty());
    EXPECT_TRUE(traces.first().startsWith(QStringLiteral("cardID \"***")));
    for (const QString &trace : traces)
        EXPECT_FALSE(trace.contains(QStringLiteral("7719455821"))) << qPrintable(trace);
}

} // namespace
