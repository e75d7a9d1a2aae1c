// A watched tag's reports: its first value and each change, as text.
#include "controllertesting.h"
#include "tagsystem.h"
#include "tagwatcher.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

QByteArray word(quint16 value)
{
    const char bytes[] = {char(value & 0xFF), char(value >> 8)};
    return QByteArray(bytes, 2);
}

} // namespace

// The link delivers under the key it holds; the watcher knows the same
// text as a string of its own, and the recipe runtime delivers under the
// tag's address. Other keys, however close, leave the watcher alone.
TEST(TagWatcher, ReportsEachChangeDeliveredUnderItsOwnKey)
{
    ControllerProject project(
        QJsonObject{{"tags", QJsonArray{QJsonObject{
                                 {"id", 1}, {"name", "level"}, {"link", 2}, {"type", 4}, {"address", "HR1"}}}}},
        {});
    ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
    const TagSystem &tags = *TagSystem::instance();
    bool ok = false;
    const CommunicatorCommand command = tags.getCommunicatorCommandByIndex(1, ok);
    ASSERT_TRUE(ok);
    QStringList reports;
    TagWatcher watcher(tags, 1, QStringLiteral("level"), command,
                       [&reports](const QString &name, const QString &value) { reports << name + '=' + value; });

    const QString linkKey = command.stringKey();
    // Equal text in characters of its own.
    const QString spelledKey(linkKey.constData(), linkKey.size());
    ASSERT_FALSE(spelledKey.isSharedWith(linkKey));
    const struct {
        QString key;
        quint16 value;
    } deliveries[] = {
        {linkKey, 7},     {linkKey, 7},  {spelledKey, 7},          {spelledKey, 8},
        {QStringLiteral("other"), 99},   {linkKey.left(linkKey.size() - 1), 98},
        {linkKey + QLatin1Char('0'), 97}, {linkKey, 9}, {command.address, 10}, {linkKey, 10},
    };
    for (const auto &delivery : deliveries)
        watcher.update(nullptr, delivery.key, word(delivery.value));
    EXPECT_EQ(reports, QStringList({"level=7", "level=8", "level=9", "level=10"}));
    EXPECT_TRUE(watcher.hasValue());
}
