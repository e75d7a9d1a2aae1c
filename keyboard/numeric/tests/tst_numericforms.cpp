#include "numericformbuilder.h"
#include "numericforms.h"
#include "numerickeypad.h"
#include "kkeyboardbutton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

using namespace NumericKeypad;

namespace {

std::string kindName(NumericFormKind kind)
{
    return NumericForms::spec(kind).name.toStdString();
}

TEST(NumericForms, FormChosenForEachPanelSize)
{
    struct Case
    {
        int w;
        int h;
        NumericFormKind decimal;
        NumericFormKind hexadecimal;
    } cases[] = {
        {800, 480, NumericFormKind::NumD, NumericFormKind::NumH},
        {480, 800, NumericFormKind::NumD, NumericFormKind::NumH_480_800},
        {480, 272, NumericFormKind::NumD_480_272, NumericFormKind::NumH_480_272},
        {272, 480, NumericFormKind::NumD_272_480, NumericFormKind::NumH_272_480},
        {320, 240, NumericFormKind::NumD_480_272, NumericFormKind::NumH_272_480},
        {1024, 600, NumericFormKind::NumD, NumericFormKind::NumH_480_800},
        {800, 800, NumericFormKind::NumD_480_272, NumericFormKind::NumH_480_800},
        {1024, 768, NumericFormKind::NumD, NumericFormKind::NumH_480_800},
        {800, 600, NumericFormKind::NumD, NumericFormKind::NumH_480_800},
        {640, 480, NumericFormKind::NumD, NumericFormKind::NumH_480_800},
        {800, 1280, NumericFormKind::NumD, NumericFormKind::NumH},
        {1280, 800, NumericFormKind::NumD, NumericFormKind::NumH},
        {1920, 1080, NumericFormKind::NumD, NumericFormKind::NumH},
        {272, 272, NumericFormKind::NumD_480_272, NumericFormKind::NumH_480_272},
        {320, 480, NumericFormKind::NumD_480_272, NumericFormKind::NumH_480_272},
        {600, 400, NumericFormKind::NumD_480_272, NumericFormKind::NumH_480_272},
    };
    for (const Case &c : cases) {
        const QSize panel(c.w, c.h);
        EXPECT_EQ(kindName(NumericForms::formFor(Decimal, panel)), kindName(c.decimal)) << c.w << "x" << c.h;
        EXPECT_EQ(kindName(NumericForms::formFor(Octal, panel)), kindName(c.decimal)) << c.w << "x" << c.h;
        EXPECT_EQ(kindName(NumericForms::formFor(Hexadecimal, panel)), kindName(c.hexadecimal))
            << c.w << "x" << c.h;
        EXPECT_EQ(kindName(NumericForms::formFor(Bcd, panel)), kindName(c.hexadecimal)) << c.w << "x" << c.h;
    }
}

std::vector<NumericFormKind> allKinds()
{
    const QVector<NumericFormKind> kinds = NumericForms::allKinds();
    return {kinds.cbegin(), kinds.cend()};
}

class EveryForm : public ::testing::TestWithParam<NumericFormKind>
{
protected:
    const NumericFormSpec &spec() const { return NumericForms::spec(GetParam()); }

    // Every widget's rectangle by object name.
    QVector<QPair<QString, QRect>> rectangles() const
    {
        QVector<QPair<QString, QRect>> all{{NumericForms::entryLineName, spec().entryLine},
                                           {NumericForms::rangeLabelName, spec().rangeLabel}};
        for (const KeySpec &key : spec().keys)
            all.append({QString::fromLatin1(key.objectName), key.geometry});
        return all;
    }
};

TEST_P(EveryForm, KeySetOfItsFamily)
{
    const bool decimal = spec().isDecimal();
    QStringList values;
    for (const KeySpec &key : spec().keys)
        values.append(QString::fromUtf8(key.keyValue));
    QStringList expected{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "CLR", "DEL", "ESC", "ENT"};
    expected += decimal ? QStringList{".", "-"} : QStringList{"A", "B", "C", "D", "E", "F"};
    values.sort();
    expected.sort();
    EXPECT_EQ(values, expected);
    EXPECT_EQ(spec().keys.size(), decimal ? 16 : 20);
    EXPECT_EQ(spec().memberOrder.size(), spec().keys.size() + 2);

    for (const KeySpec &key : spec().keys) {
        const QString value = QString::fromUtf8(key.keyValue);
        const QString label = QString::fromUtf8(key.label);
        if (value == ".") {
            EXPECT_EQ(label, QString::fromUtf8("\u2022"));
        } else if (value == "-") {
            EXPECT_EQ(label, QString::fromUtf8("\u2015"));
        } else {
            EXPECT_EQ(label, value);
        }
    }
}

TEST_P(EveryForm, NoTwoWidgetsOverlapAndAllLieInside)
{
    const QRect form(QPoint(0, 0), spec().size);
    const auto all = rectangles();
    QSet<QString> names;
    for (int i = 0; i < all.size(); ++i) {
        names.insert(all[i].first);
        EXPECT_TRUE(form.contains(all[i].second)) << all[i].first.toStdString();
        for (int j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].second.intersects(all[j].second))
                << all[i].first.toStdString() << " and " << all[j].first.toStdString();
    }
    EXPECT_EQ(names.size(), all.size()) << "object names are unique";
}

TEST_P(EveryForm, BuiltAsItsTableSays)
{
    QWidget widget;
    const NumericForm form = NumericFormBuilder::build(GetParam(), &widget);

    EXPECT_EQ(widget.objectName(), spec().name);
    EXPECT_EQ(widget.size(), spec().size);
    EXPECT_EQ(widget.font().family(), spec().fontFamily);
    EXPECT_EQ(widget.font().pointSize(), spec().pointSize);
    EXPECT_EQ(widget.windowTitle(), spec().windowTitle);
    EXPECT_EQ(form.rangeLabel->text(), "Value Range");
    EXPECT_EQ(form.entryLine->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form.entryLine->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(form.entryLine->minimumSize(), QSize(0, 25));
    EXPECT_EQ(form.rangeLabel->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(form.entryLine->font().family(), spec().fontFamily) << "the entry line sets only a point size";
    EXPECT_EQ(form.pointKey != nullptr, spec().isDecimal());
    if (spec().minimumSizePolicy) {
        EXPECT_EQ(widget.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        EXPECT_EQ(widget.maximumSize(), QSize(9999, 9999));
    }

    // The children come in member order, the keys with their table's values.
    QStringList childNames;
    for (QObject *child : widget.children())
        childNames.append(child->objectName());
    EXPECT_EQ(childNames, spec().memberOrder);
    ASSERT_EQ(form.keys.size(), spec().keys.size());
    for (int i = 0; i < form.keys.size(); ++i) {
        const KKeyboardButton *key = form.keys[i];
        const KeySpec &table = spec().keys[i];
        EXPECT_EQ(key->objectName(), QString::fromLatin1(table.objectName));
        EXPECT_EQ(key->text(), QString::fromUtf8(table.label));
        EXPECT_EQ(key->property("keyValue").toString(), QString::fromUtf8(table.keyValue));
        EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(key->minimumSize(), table.minimumSize);
        EXPECT_EQ(key->maximumSize(), table.maximumSize);
        // A maximum below the minimum gives way: the key keeps its geometry.
        EXPECT_EQ(key->geometry(), table.geometry) << table.objectName;
    }
}

INSTANTIATE_TEST_SUITE_P(Seven, EveryForm, ::testing::ValuesIn(allKinds()),
                         [](const ::testing::TestParamInfo<NumericFormKind> &info) {
                             return kindName(info.param).substr(sizeof("InputPanelForm_") - 1);
                         });

const KeySpec &keyOf(NumericFormKind kind, const QString &value)
{
    for (const KeySpec &key : NumericForms::spec(kind).keys)
        if (QString::fromUtf8(key.keyValue) == value)
            return key;
    throw std::runtime_error("no key " + value.toStdString());
}

TEST(NumericForms, SizesAndKeyExceptions)
{
    struct Case
    {
        NumericFormKind kind;
        QSize size;
        QRect seven;
        QRect enter;
        QSize enterMinimum;
        QSize enterMaximum;
        QSize otherMaximum;
    } cases[] = {
        {NumericFormKind::NumD, {498, 402}, {20, 80, 100, 70}, {380, 320, 100, 70}, {60, 50}, {1000, 1000},
         {1000, 1000}},
        {NumericFormKind::NumD_480_272, {310, 268}, {10, 99, 50, 50}, {250, 154, 50, 105}, {50, 50}, {38, 110},
         {38, 35}},
        {NumericFormKind::NumD_272_480, {250, 323}, {10, 99, 50, 50}, {190, 209, 50, 106}, {0, 0}, {50, 110},
         {38, 35}},
        {NumericFormKind::NumH, {559, 405}, {10, 80, 100, 70}, {450, 320, 100, 70}, {100, 70}, {1000, 1000},
         {1000, 1000}},
        {NumericFormKind::NumH_480_800, {480, 405}, {20, 80, 80, 70}, {380, 320, 80, 70}, {80, 70}, {1000, 1000},
         {1000, 1000}},
        {NumericFormKind::NumH_480_272, {368, 265}, {10, 97, 50, 50}, {310, 207, 50, 50}, {45, 45}, {50, 120},
         {50, 50}},
        {NumericFormKind::NumH_272_480, {251, 375}, {10, 97, 50, 50}, {190, 317, 50, 50}, {45, 45}, {50, 120},
         {50, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(kindName(c.kind));
        EXPECT_EQ(NumericForms::spec(c.kind).size, c.size);
        EXPECT_EQ(keyOf(c.kind, "7").geometry, c.seven);
        EXPECT_EQ(keyOf(c.kind, "ENT").geometry, c.enter);
        EXPECT_EQ(keyOf(c.kind, "ENT").minimumSize, c.enterMinimum);
        EXPECT_EQ(keyOf(c.kind, "ENT").maximumSize, c.enterMaximum);
        EXPECT_EQ(keyOf(c.kind, "1").maximumSize, c.otherMaximum);
    }
    // The small decimal forms let "7" alone grow to its own size.
    EXPECT_EQ(keyOf(NumericFormKind::NumD_480_272, "7").maximumSize, QSize(50, 50));
    EXPECT_EQ(keyOf(NumericFormKind::NumD_272_480, "7").maximumSize, QSize(50, 50));
}

TEST(NumericForms, ObjectNamesDifferBetweenFamilies)
{
    const struct
    {
        const char *name;
        const char *decimal;
        const char *hexadecimal;
    } cases[] = {{"panelButton_3", "CLR", "F"},  {"panelButton_8", "ESC", "E"},  {"panelButton_13", "DEL", "D"},
                 {"panelButton_16", "0", "A"},   {"panelButton_17", "-", "B"},   {"panelButton_18", "ENT", "C"}};
    const auto valueOf = [](NumericFormKind kind, const QString &name) {
        for (const KeySpec &key : NumericForms::spec(kind).keys)
            if (name == key.objectName)
                return QString::fromUtf8(key.keyValue);
        return QString();
    };
    for (const auto &c : cases) {
        EXPECT_EQ(valueOf(NumericFormKind::NumD, c.name), c.decimal) << c.name;
        EXPECT_EQ(valueOf(NumericFormKind::NumH_272_480, c.name), c.hexadecimal) << c.name;
    }
}

TEST(NumericForms, NamedWidgetKeepsItsName)
{
    QWidget widget;
    widget.setObjectName("mine");
    NumericFormBuilder::build(NumericFormKind::NumH, &widget);
    EXPECT_EQ(widget.objectName(), "mine");
}

// Answers one context only, so that a test sees what passes through it.
class FormTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context) == "InputPanelForm_Num_D_272_480" && QByteArray(source) == "CLR")
            return QStringLiteral("C");
        return QString();
    }
};

TEST(NumericForms, TranslationReachesKeyValues)
{
    FormTranslator translator;
    QCoreApplication::installTranslator(&translator);
    QWidget small;
    QWidget large;
    const NumericForm smallForm = NumericFormBuilder::build(NumericFormKind::NumD_272_480, &small);
    const NumericForm largeForm = NumericFormBuilder::build(NumericFormKind::NumD, &large);
    QCoreApplication::removeTranslator(&translator);

    const auto clear = [](const NumericForm &form) {
        return form.widget->findChild<QPushButton *>("panelButton_3");
    };
    EXPECT_EQ(clear(smallForm)->text(), "C");
    EXPECT_EQ(clear(smallForm)->property("keyValue").toString(), "C");
    EXPECT_EQ(clear(largeForm)->property("keyValue").toString(), "CLR");
}

} // namespace
