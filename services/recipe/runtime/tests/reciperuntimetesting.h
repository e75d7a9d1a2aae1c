#ifndef RECIPERUNTIMETESTING_H
#define RECIPERUNTIMETESTING_H

#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "messageboxrecorder.h"
#include "reciperuntimeprocessor.h"
#include "recipeservice.h"
#include "recipeservicetesting.h"
#include "recipetesting.h"
#include "recordinginputcontext.h"
#include "testhost.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

inline CommunicatorCommand recipeCommand(const QString &address, int auxValue = -1,
                                   CommunicatorCommand::DataType type = CommunicatorCommand::WordType, int length = 1)
{
    CommunicatorCommand made;
    made.address = address;
    made.auxValue = auxValue;
    made.dataType = type;
    made.length = length;
    return made;
}

// The group most runtime tests start from: recipes 10, 20 and 30 ("slow",
// "medium", "fast") of a speed, a name and a ratio.
inline QJsonObject mixesGroup(int group)
{
    return recipeGroup(group, QStringLiteral("Mixes"), {"d100", "text8", "f120"}, {10, 20, 30},
                       {QJsonArray{20, "slow", 0.25}, QJsonArray{50, "medium", 0.5}, QJsonArray{90, "fast", 0.75}});
}

// A group of 16 recipes, 10 to 160, with a field per tag of `tags` (names);
// every field of a recipe holds the recipe's place, 1 to 16: enough rows
// to page through.
inline QJsonObject manyGroup(int group, const QStringList &tags)
{
    QList<int> ids;
    QList<QJsonArray> values;
    for (int i = 1; i <= 16; ++i) {
        ids << i * 10;
        QJsonArray row;
        for (int field = 0; field < tags.size(); ++field)
            row.append(i);
        values << row;
    }
    return recipeGroup(group, QStringLiteral("Many"), tags, ids, values);
}

// A screen control bound to recipe tags; every value it is told goes into
// one log shared by all controls of a test, in order.
class RecordingControl : public QObject, public ConnectObserverInterface
{
public:
    RecordingControl(const QString &name, const QStringList &addresses, QStringList *log)
        : m_name(name)
        , m_log(log)
    {
        for (const QString &address : addresses)
            m_commands.append(recipeCommand(address));
    }

    void update(QObject *, const QString &key, const QByteArray &data) override
    {
        m_log->append(QStringLiteral("%1 %2=%3").arg(m_name, key, QString::fromLatin1(data.toHex())));
    }
    void bitupdate(QObject *, const QString &, bool) override {}
    CommunicatorCommand *command() override { return &m_commands.first(); }
    int numberOfCommunicateCommand() override { return m_commands.size(); }
    bool testAddressHit(const QString &) override { return true; }
    bool isReadonce() override { return false; }
    bool isBitType() override { return false; }
    CommunicatorCommand *commandAt(int index) override { return &m_commands[index]; }

private:
    QString m_name;
    QStringList *m_log;
    QList<CommunicatorCommand> m_commands;
};

// The character keyboard: keeps the requests, and confirms a text for the
// last one as the operator would.
class NamingKeyboard : public RecordingInputContext
{
    Q_OBJECT

public:
    void confirm(const QString &text)
    {
        QVariantMap info = requests().last().info;
        info.insert(QStringLiteral("inpuText"), text);
        emit sendCharacterSignal(&info);
    }

signals:
    void sendCharacterSignal(QVariantMap *infoMap);
};

// A recipe processor on the service of a compiled project of `groups`
// (see recipeGroup), its actions kept by a recording receiver and its
// messages by a recording message center.
class RecipeRuntimeTest : public RecipeServiceTest
{
protected:
    explicit RecipeRuntimeTest(const QJsonArray &groups)
        : RecipeServiceTest(true, groups)
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RecipeServiceTest::SetUp());
        m_processor.setRecipeService(m_service);
        m_processor.setSupportedKActionList();
        m_processor.connectkActions(&m_receiver, KActionReceiverInterface::actionSlot());
        KHost::setMessageCenter(&m_messages);
    }
    void TearDown() override { KHost::setMessageCenter(nullptr); }

    // The texts posted so far, joined by '|'.
    QString texts() const
    {
        QStringList list;
        for (const auto &message : m_messages.posted())
            list.append(message.text);
        return list.join(QLatin1Char('|'));
    }
    QString lastMessage() const
    {
        return m_messages.posted().isEmpty() ? QString() : m_messages.posted().last().text;
    }
    // A field's bytes in the file, as hex digits.
    QString stored(int group, int recipe, int field) const
    {
        return RecipeTesting::sqlite3(m_project.recipeFile(),
                                      QStringLiteral("select hex(\"%1\") from Value_%2 where rcpID=%3;")
                                          .arg(field)
                                          .arg(group)
                                          .arg(recipe));
    }

    RecipeRuntimeProcessor m_processor;
    TestActionReceiver m_receiver;
    TestMessageCenter m_messages;
};

// A RecipeRuntimeTest for the recipe screens: the service in the panel's
// run-time mode ("wxr_env") and message boxes recorded, not shown.
class RecipeScreenTest : public RecipeRuntimeTest
{
protected:
    using RecipeRuntimeTest::RecipeRuntimeTest;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RecipeRuntimeTest::SetUp());
        qApp->setProperty("wxr_env", 1);
        MessageBoxRecorder::install();
        MessageBoxRecorder::clear();
    }
    void TearDown() override
    {
        qApp->setProperty("wxr_env", QVariant());
        RecipeRuntimeTest::TearDown();
    }
};

#endif // RECIPERUNTIMETESTING_H
