// Keys of a form built from a data table.

#include "keytable.h"
#include "kkeyboardbutton.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Relabels every text of one context, and would give an empty text a label
// too if it were asked.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null string makes Qt fall back to the source text, so other contexts stay untouched.
        if (qstrcmp(context, "TestForm") != 0)
            return QString();
        return QStringLiteral("<") + QString::fromUtf8(source) + QStringLiteral(">");
    }
    // A translator without a loaded file counts as empty by default, though this one does supply
    // texts.
    bool isEmpty() const override { return false; }
};

// The ESC row has a maximum (52 by 45) below its minimum (55 by 47), and the last row is a
// disabled key with empty texts. Label and key value differ in the first row, so a mix-up of the
// two would show.
const QVector<KeySpec> table = {
    {"panelButton_1", "\xE2\x80\x95", "-", {3, 6, 47, 47}, {45, 45}, {47, 47}},
    {"panelButton_ESC", "ESC", "ESC", {5, 112, 55, 47}, {55, 47}, {52, 45}},
    {"panelButton_blank", "", "", {69, 112, 47, 47}, {45, 45}, {47, 47}, false},
};

TEST(KeyTable, KeysFollowTheTableInOrder)
{
    QWidget page;
    const QList<KKeyboardButton *> keys = KeyTable::createKeys(&page, table, 20);
    ASSERT_EQ(keys.size(), table.size());
    for (int i = 0; i < table.size(); ++i) {
        const KeySpec &spec = table.at(i);
        KKeyboardButton *key = keys.at(i);
        EXPECT_EQ(key->parentWidget(), &page);
        EXPECT_EQ(key->objectName(), QLatin1String(spec.objectName));
        EXPECT_EQ(key->geometry(), spec.geometry) << spec.objectName << " keeps its place, a minimum wins";
        EXPECT_EQ(key->minimumSize(), spec.minimumSize);
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(key->isEnabled(), spec.enabled);
        EXPECT_EQ(key->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        EXPECT_EQ(key->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
        EXPECT_EQ(key->font().pointSize(), 20);
    }
    // The keys are the only children of the page; this must be counted before the second set is
    // added below.
    EXPECT_EQ(page.children().size(), table.size());

    // Without a point size the keys keep the font they inherit.
    const QList<KKeyboardButton *> plain = KeyTable::createKeys(&page, table);
    EXPECT_EQ(plain.first()->font().pointSize(), page.font().pointSize()) << "no key font: the form's";
}

TEST(KeyTable, TextsAreTranslatedInTheFormsContextButEmptyOnesStayEmpty)
{
    QWidget page;
    const QList<KKeyboardButton *> keys = KeyTable::createKeys(&page, table);
    // With no translator installed for this context, the source texts come through as they stand,
    // decoded from UTF-8.
    KeyTable::retranslateKeys(keys, table, "OtherForm");
    EXPECT_EQ(keys.at(0)->text(), QStringLiteral("\u2015"));
    EXPECT_EQ(KeyTable::keyValue(keys.at(0)), QStringLiteral("-"));
    // The property must exist even when empty, or keyValue would fall back to the key's text.
    EXPECT_TRUE(keys.at(2)->property(KeyTable::KeyValueProperty).isValid()) << "a blank key has the property";

    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    KeyTable::retranslateKeys(keys, table, "TestForm");
    // Translators act on the whole application, so this one is taken out before the checks and
    // cannot reach other tests.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(keys.at(1)->text(), QStringLiteral("<ESC>"));
    EXPECT_EQ(KeyTable::keyValue(keys.at(0)), QStringLiteral("<->"));
    // Had the empty source been passed on, the translator would have made it "<>".
    EXPECT_EQ(keys.at(2)->text(), QString());
    EXPECT_EQ(KeyTable::keyValue(keys.at(2)), QString());
}

TEST(KeyTable, AKeyWithoutAKeyValueStandsForItsText)
{
    KKeyboardButton key;
    key.setText(QStringLiteral("Q"));
    EXPECT_EQ(KeyTable::keyValue(&key), QStringLiteral("Q"));
    // From here the property wins, although the text is still "Q".
    KeyTable::setKeyValue(&key, QStringLiteral("q"));
    EXPECT_EQ(KeyTable::keyValue(&key), QStringLiteral("q"));
}

} // namespace
