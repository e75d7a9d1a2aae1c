// What the link tells of one command's outcome: a refusal belongs to the
// command it was given for, a write the driver took is written, a refusal
// is told once an episode with its end, and an address the driver's own
// validation rejects reaches no driver access.
#include "nulldriver.h"
#include "polltesting.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A device of registers "R<n>" that refuses every 64-bit access, and the
// registers it is told to, as its error answer. Like a driver whose write
// only hands the data on, a write that goes well leaves its error flag and
// text as it found them.
class RegisterDriver : public QObject, public NullDriver
{
    Q_OBJECT
    Q_INTERFACES(DriverInterface)
    Q_CLASSINFO("DriverTransport", "own")

public:
    QByteArray read(AbstractDeviceInterface *, const CommunicatorCommand &command) override
    {
        ++reads;
        if (refuses(command))
            return {};
        m_error = false;
        return values.value(command.address).leftJustified(command.getDataSize(), '\0', true);
    }
    bool write(AbstractDeviceInterface *, const CommunicatorCommand &command, const QByteArray &data) override
    {
        ++writes;
        if (refuses(command))
            return false;
        values.insert(command.address, data);
        return true;
    }
    bool validation(const QString &text) override
    {
        return QRegularExpression(QStringLiteral("\\AR\\d+\\z")).match(text).hasMatch();
    }
    QString name() override { return QStringLiteral("Register"); }
    bool hasError() override { return m_error; }
    QString getLastError() override { return m_text; }
    ErrorKind lastErrorKind() override { return ErrorKind::AddressRefused; }
    bool isConnected(AbstractDeviceInterface *) override { return true; }
    QObject *getThisObject() override { return this; }

    QHash<QString, QByteArray> values;
    QSet<QString> refused;
    int reads = 0;
    int writes = 0;

private:
    bool refuses(const CommunicatorCommand &command)
    {
        if (command.dataType == CommunicatorCommand::QWordType)
            m_text = QStringLiteral("unsupported data type: ") + command.address;
        else if (refused.contains(command.address))
            m_text = QStringLiteral("exception code:02 at ") + command.address;
        else
            return false;
        m_error = true;
        return true;
    }

    bool m_error = false;
    QString m_text;
};

// The same device, whose validation is its address check.
class ValidatingRegisterDriver : public RegisterDriver
{
    Q_OBJECT
    Q_CLASSINFO("DriverValidation", "addresses")
};

CommunicatorCommand typed(const QString &address, CommunicatorCommand::DataType type)
{
    CommunicatorCommand command = wordCommand(address);
    command.dataType = type;
    return command;
}

} // namespace

// A 64-bit tag the device refuses and a 16-bit tag on the same register:
// the refusal is the 64-bit tag's alone, and the 16-bit tag reads, writes
// and is told nothing; the refusal stands while it lasts.
TEST(CommandOutcomes, ARefusalBelongsToTheCommandItWasGivenFor)
{
    RegisterDriver driver;
    TestLink t(&driver);
    QSignalSpy refusals(&t.link, &Communicator::addressRefused);
    QSignalSpy answers(&t.link, &Communicator::commandAnswersAgain);
    const CommunicatorCommand wide = typed(QStringLiteral("R5"), CommunicatorCommand::QWordType);
    const CommunicatorCommand word = wordCommand(QStringLiteral("R5"));
    driver.values.insert(QStringLiteral("R5"), QByteArray("\x07\x00", 2));

    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(t.link.readdata(wide).isEmpty());
        EXPECT_EQ(t.link.readdata(word), QByteArray("\x07\x00", 2));
    }
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals.at(0).at(2).toString(), QStringLiteral("R5"));
    EXPECT_EQ(refusals.at(0).at(3).toString(), QStringLiteral("unsupported data type: R5"));
    EXPECT_EQ(refusals.at(0).at(4).toString(), wide.stringKey());
    EXPECT_TRUE(answers.isEmpty()) << "the word's answers end no refusal of the 64-bit tag";
    EXPECT_EQ(t.link.refusalOf(wide), QStringLiteral("unsupported data type: R5"));
    EXPECT_TRUE(t.link.refusalOf(word).isEmpty());
    EXPECT_EQ(t.link.refusedAddresses(1), QStringLiteral("R5: unsupported data type: R5"));
    EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Normal));
}

// The driver's error flag still stands from the 64-bit tag's refusal when
// the 16-bit write beside it goes well: the write is written, with no
// reason, and the one that the device refuses fails with its own.
TEST(CommandOutcomes, AWriteTheDriverTookIsWrittenWhateverErrorStoodBeforeIt)
{
    RegisterDriver driver;
    TestLink t(&driver);
    const CommunicatorCommand wide = typed(QStringLiteral("R5"), CommunicatorCommand::QWordType);
    const CommunicatorCommand word = wordCommand(QStringLiteral("R5"));
    ASSERT_TRUE(t.link.readdata(wide).isEmpty());
    ASSERT_TRUE(driver.hasError());

    EXPECT_TRUE(t.link.writeToDriver(word, QByteArray("\x09\x00", 2)));
    EXPECT_EQ(driver.values.value(QStringLiteral("R5")), QByteArray("\x09\x00", 2));
    EXPECT_TRUE(t.link.lastWriteFailure().reason.isEmpty()) << qPrintable(t.link.lastWriteFailure().reason);
    EXPECT_FALSE(t.link.lastWriteFailure().refused);
    EXPECT_EQ(t.link.refusalOf(wide), QStringLiteral("unsupported data type: R5")) << "still the 64-bit tag's";

    driver.refused.insert(QStringLiteral("R6"));
    EXPECT_FALSE(t.link.writeToDriver(wordCommand(QStringLiteral("R6")), QByteArray("\x01\x00", 2)));
    EXPECT_EQ(t.link.lastWriteFailure().reason, QStringLiteral("exception code:02 at R6"));
    EXPECT_TRUE(t.link.lastWriteFailure().refused);
    EXPECT_FALSE(t.link.writeToDriver(wide, QByteArray(8, '\0')));
    EXPECT_EQ(t.link.lastWriteFailure().reason, QStringLiteral("unsupported data type: R5"));
    EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Normal));
}

// Refused, answering, refused again: the refusal is told at each start,
// not at each read, and its end once.
TEST(CommandOutcomes, ARefusalIsToldEachTimeItBeginsAnewAndItsEndOnce)
{
    RegisterDriver driver;
    TestLink t(&driver);
    QSignalSpy refusals(&t.link, &Communicator::addressRefused);
    QSignalSpy answers(&t.link, &Communicator::commandAnswersAgain);
    const CommunicatorCommand command = wordCommand(QStringLiteral("R5"));
    const auto readRounds = [&t, &command](int rounds) {
        for (int round = 0; round < rounds; ++round)
            t.link.readdata(command);
    };

    driver.refused.insert(QStringLiteral("R5"));
    readRounds(3);
    EXPECT_EQ(refusals.size(), 1);
    driver.refused.clear();
    readRounds(3);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.at(0).at(2).toString(), QStringLiteral("R5"));
    EXPECT_EQ(answers.at(0).at(3).toString(), command.stringKey());
    EXPECT_TRUE(t.link.refusalOf(command).isEmpty());
    driver.refused.insert(QStringLiteral("R5"));
    readRounds(3);
    EXPECT_EQ(refusals.size(), 2);
    EXPECT_EQ(answers.size(), 1);
    EXPECT_EQ(t.link.status(1), int(CommunicatorStatus::Normal));
}

// A driver that names its validation the address check: a text it rejects
// is refused with the reason, told once, and neither read nor written by
// the driver; a driver whose validation says nothing of addresses is asked
// as always.
TEST(CommandOutcomes, AnAddressTheDriversValidationRejectsReachesNoDriverAccess)
{
    ValidatingRegisterDriver validating;
    TestLink t(&validating);
    QSignalSpy refusals(&t.link, &Communicator::addressRefused);
    const CommunicatorCommand invalid = wordCommand(QStringLiteral("R5.zz"));
    const QString reason = QStringLiteral("the Register driver has no address R5.zz");
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(t.link.readdata(invalid).isEmpty());
    EXPECT_EQ(validating.reads, 0);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals.at(0).at(3).toString(), reason);
    EXPECT_EQ(t.link.refusalOf(invalid), reason);
    EXPECT_FALSE(t.link.writeToDriver(invalid, QByteArray("\x01\x00", 2)));
    EXPECT_EQ(validating.writes, 0);
    EXPECT_EQ(t.link.lastWriteFailure().reason, reason);
    EXPECT_TRUE(t.link.lastWriteFailure().refused);
    EXPECT_EQ(t.link.readdata(wordCommand(QStringLiteral("R5"))), QByteArray("\0\0", 2));
    EXPECT_EQ(validating.reads, 1);
    // A station-prefixed address is checked without its station.
    EXPECT_EQ(t.link.readdata(wordCommand(QStringLiteral("2-R5"))), QByteArray("\0\0", 2));

    RegisterDriver plain;
    TestLink other(&plain);
    other.link.readdata(invalid);
    EXPECT_EQ(plain.reads, 1);
}

#include "tst_commandoutcomes.moc"
