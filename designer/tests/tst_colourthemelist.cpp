// The colour-theme list, its rows, and the spin-box and theme actions, offscreen.
#include "designertesting.h"
#include "imagetesting.h"
#include "kcolormanagement.h"
#include "kcolorstylepanel.h"
#include "kformwindowextras.h"
#include "klabel.h"
#include "kstandardcolortheme.h"
#include "kwidgetactions.h"

#include <QApplication>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextCodec>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

QList<KStandardColorTheme *> builtInThemes()
{
    return KColorManagement::getGlobalManagement()->getColorThemes();
}

// Gives null when the row's widget is not a KLabel.
KLabel *rowLabel(const KColorStylePanel &list, int row)
{
    return qobject_cast<KLabel *>(list.itemWidget(list.item(row)));
}

TEST(ColorThemeList, ShowsTheEnglishNamesOfTheThemes)
{
    KColorStylePanel list(builtInThemes());
    ASSERT_EQ(list.count(), 42);
    struct Case { const char *internal; const char *display; };
    // The names are stored in Chinese and shown in English. A name with no translation, such as
    // "My theme", comes back unchanged.
    const Case cases[] = {
        {"溫暖", "Warm"}, {"活潑", "Lively"}, {"生動", "Vivid"}, {"綠黃", "Green & Yellow"},
        {"紅藍", "Red & Blue"}, {"My theme", "My theme"},
    };
    // The literals hold UTF-8 bytes, so they must be decoded as such; QLatin1String would break
    // the Chinese ones.
    for (const Case &c : cases)
        EXPECT_EQ(list.getTrColorThemeName(QString::fromUtf8(c.internal)), QLatin1String(c.display)) << c.display;
    EXPECT_EQ(rowLabel(list, 0)->getTheme(), QStringLiteral("Lively"));
    EXPECT_EQ(rowLabel(list, 41)->getTheme(), QStringLiteral("Red & Blue"));
    EXPECT_EQ(rowLabel(list, 6)->getTheme(), QStringLiteral("Warm"));
    // The swatches of a row are the base colours of the theme at the same place in the list, so
    // rows keep the order of the themes.
    EXPECT_EQ(rowLabel(list, 6)->getBaseColors(), builtInThemes().at(6)->getBaseColor());
    EXPECT_GT(list.width(), 220);
}

// The list reads the themes' Chinese names without a process-wide codec, so
// file names and C strings elsewhere keep their encoding.
TEST(ColorThemeList, BuildingItLeavesTheProcessCodecsAlone)
{
    // Taken before the first list is built, as the value to compare with. Two lists are built
    // because a codec could be set by the first or only by a later one.
    QTextCodec *locale = QTextCodec::codecForLocale();
    KColorStylePanel list(builtInThemes());
    KColorStylePanel again(builtInThemes());
    EXPECT_EQ(QTextCodec::codecForLocale(), locale);
    EXPECT_NE(QTextCodec::codecForLocale()->name(), QByteArray("Big5"));
    // encodeName and decodeName must undo each other for a name outside ASCII, which a changed
    // process codec could spoil.
    EXPECT_EQ(QFile::decodeName(QFile::encodeName(QStringLiteral("溫暖.ui"))), QStringLiteral("溫暖.ui"));
}

TEST(ColorThemeList, AListOfNoThemesHasNoRowsAndKeepsItsWidth)
{
    KColorStylePanel list(QList<KStandardColorTheme *>{});
    EXPECT_EQ(list.count(), 0);
    // 0 and QWIDGETSIZE_MAX are Qt's own defaults, so without rows no width limit has been set.
    EXPECT_EQ(list.minimumWidth(), 0);
    EXPECT_EQ(list.maximumWidth(), QWIDGETSIZE_MAX);
}

TEST(ColorThemeList, AClickReportsNameAndColoursBeforeTheRow)
{
    KColorStylePanel list(builtInThemes());
    QStringList heard;
    // The signal has two overloads, and both handlers append to the same list. They belong to
    // different signals, so the order of the entries shows the order of emission and not that of
    // the connect calls.
    QObject::connect(&list, qOverload<QString, QVector<QColor>>(&KColorStylePanel::listItemClicked),
                     [&](const QString &theme, const QVector<QColor> &colours) {
                         heard.append(theme + QLatin1Char(' ') + QString::number(colours.size()));
                     });
    QObject::connect(&list, qOverload<int>(&KColorStylePanel::listItemClicked),
                     [&](int row) { heard.append(QString::number(row)); });
    const QRect row3 = list.visualItemRect(list.item(3));
    list.resize(400, 600);
    // Emits the view's clicked signal by name with the index of row 3. No mouse event is involved,
    // so the result does not depend on layout or scrolling.
    QMetaObject::invokeMethod(&list, "clicked", Q_ARG(QModelIndex, list.model()->index(3, 0)));
    // "Circus 12" is the name and number of colours from the first overload; "3" is the row from
    // the second.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("Circus 12"), QStringLiteral("3")}));
    EXPECT_FALSE(row3.isNull());
}

TEST(ColorThemeList, ShowingItSelectsTheActiveFormsTheme)
{
    DesignerTesting designer;
    // The form stores the theme under its Chinese name, while the row shows the English one, so
    // the lookup has to bridge the two.
    KFormWindowExtras::of(designer.form())->setColorThemeName(QStringLiteral("綠黃"));
    KColorStylePanel list(designer.core());
    // Starts from another row, so that the selection made by show() is visible.
    list.setListIndex(2);
    list.show();
    EXPECT_EQ(rowLabel(list, list.getListIndex())->getTheme(), QStringLiteral("Green & Yellow"));
    // Showing a widget that is already visible sends no show event, so the list is hidden before
    // each new attempt.
    list.hide();

    KFormWindowExtras::of(designer.form())->setColorThemeName(QStringLiteral("not a theme"));
    list.setListIndex(2);
    list.show();
    // A name that matches no theme leaves the earlier row selected and does not clear it.
    EXPECT_EQ(list.getListIndex(), 2);
    list.hide();

    // The name is valid again, so if the row stays at 2 the cause can only be the missing active
    // form.
    KFormWindowExtras::of(designer.form())->setColorThemeName(QStringLiteral("綠黃"));
    designer.core()->formWindowManager()->setActiveFormWindow(nullptr);
    list.show();
    EXPECT_EQ(list.getListIndex(), 2);

    // Built from themes without a form editor, this list has no form to ask and keeps its row.
    KColorStylePanel coreless(builtInThemes());
    coreless.setListIndex(4);
    coreless.show();
    EXPECT_EQ(coreless.getListIndex(), 4);
}

QImage paintedRow(KLabel &label)
{
    // 400 px is wider than the longest row measured here, which ends at 279, so nothing is cut off
    // on the right.
    label.resize(400, label.getItemheight() + 10);
    const QImage image = renderedOver(label);
    return image;
}

TEST(KLabel, TwelveSwatchesPutTheTextAt159AndTheLengthAt279)
{
    QVector<QColor> colours;
    // Hues 30 degrees apart give each swatch its own colour, so a pixel tells which swatch it
    // belongs to.
    for (int k = 0; k < 12; ++k)
        colours.append(QColor::fromHsv(k * 30, 255, 200));
    KLabel label(18, QStringLiteral("Warm"), colours);
    label.setStretch(4);
    EXPECT_EQ(label.textBox(12).left(), 159);
    // The text starts 12 pixels after twelve steps of 12 from x = 3: 3 + 144 + 12 = 159. Its box
    // is 120 wide, which gives the length of 279 below. The stretch of 4 moves it up from y = 5 to
    // y = 1.
    EXPECT_EQ(label.textBox(12), QRect(159, 5 - 4, 120, 18));
    const QImage image = paintedRow(label);
    EXPECT_EQ(label.getLabelLength(), 279);
    // The swatches lie 12 pixels apart from x = 3 and y = 5; the last shows whole.
    EXPECT_EQ(image.pixel(3 + 12 * 4, 5), colours.at(4).rgb());
    EXPECT_EQ(image.pixel(3 + 12 * 4 + 11, 5 + 14), colours.at(4).rgb());
    EXPECT_EQ(image.pixel(3 + 12 * 4 + 12, 5), colours.at(5).rgb());
    EXPECT_EQ(image.pixel(3 + 12 * 11 + 14, 5 + 14), colours.at(11).rgb());
    EXPECT_NE(image.pixel(3 + 12 * 11 + 15, 5), colours.at(11).rgb());
    EXPECT_NE(image.pixel(3 + 12 * 4 + 1, 5 + 15), colours.at(4).rgb());
}

// The text's pixels in the row.
QRect darkPixels(const QImage &image)
{
    // Uniting a null rectangle with another gives the other one, so the first dark pixel sets the
    // box. With no dark pixel the result stays null, which the caller checks.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(KLabel, NoColoursPaintTheWordNothingBelowTheSwatchLine)
{
    KLabel empty(18, QStringLiteral("A theme name much longer than nothing"), {});
    const QImage image = paintedRow(empty);
    const QRect text = darkPixels(image);
    ASSERT_FALSE(text.isNull());
    // y = 0 / 2 + 3, the word's box at (3, y + 18 - 6), 120 x 16.
    EXPECT_TRUE(QRect(3, 15, 120, 16).contains(text)) << text.x() << ',' << text.y() << ' ' << text.width() << 'x'
                                                      << text.height();
    // The theme name is far longer than the painted text. A width under half of the name's own
    // shows that the name itself was not drawn.
    EXPECT_LT(text.width(), QFontMetrics(empty.font()).horizontalAdvance(empty.getTheme()) / 2);
    EXPECT_EQ(empty.getLabelLength(), 0);
}

TEST(KLabel, EnterAndLeaveReportTheColours)
{
    KLabel label(QStringLiteral("Warm"), {QColor(Qt::red)});
    EXPECT_EQ(label.text(), QStringLiteral("Warm"));
    EXPECT_EQ(KLabel().text(), QStringLiteral("Color Theme"));
    QSignalSpy entered(&label, &KLabel::mouseEnterSignal);
    QSignalSpy left(&label, &KLabel::mouseLeaveSignal);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&label, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    ASSERT_EQ(entered.count(), 1);
    // The signal hands over the colours of the row, so a listener needs no access to the label.
    EXPECT_EQ(entered.first().first().value<QVector<QColor>>(), QVector<QColor>{QColor(Qt::red)});
    EXPECT_EQ(left.count(), 1);
}

// Lets the test hand the action a widget it did not make.
struct ExposedSpinAction : KSpinAction
{
    using KSpinAction::deleteWidget;
};

struct SpinActionFixture : ::testing::Test
{
    // Declared before the action, so the action is destroyed first, while the toolbars holding its
    // spin boxes still exist.
    QToolBar bars[3];
    ExposedSpinAction action;

    // Each toolbar asks the action for a widget of its own, so count bars give count spin boxes.
    // count may be at most 3, the size of the array.
    void addToBars(int count)
    {
        for (int i = 0; i < count; ++i)
            bars[i].addAction(&action);
    }
};

TEST_F(SpinActionFixture, ValueAndBoundsReachEverySpinBox)
{
    // Bounds and value are set while no box exists; the action has to remember them and apply them
    // to the boxes made later.
    action.setMinimum(0);
    action.setMaximum(99);
    action.setValue(7);
    QSignalSpy changed(&action, &KSpinAction::valueChanged);
    addToBars(2);
    ASSERT_EQ(action.spinBoxes().size(), 2);
    action.setMaximum(50);
    for (QSpinBox *box : action.spinBoxes()) {
        EXPECT_EQ(box->value(), 7);
        EXPECT_EQ(box->maximum(), 50);
    }
    // Neither creating the boxes with value 7 nor lowering the maximum counts as a change of
    // value.
    EXPECT_EQ(changed.count(), 0);

    action.setValue(60);  // clamped to 50 by the boxes
    EXPECT_EQ(changed.count(), 1);
    // The boxes clamp 60 to their maximum of 50 and one change is reported, but the action goes on
    // returning the value it was given.
    EXPECT_EQ(action.value(), 60);
    action.setValue(50);  // every box shows 50 already
    EXPECT_EQ(changed.count(), 1);
    // A spin box emits nothing when its value stays the same. With no box changing there is no
    // report, and the action's value remains 60.
    EXPECT_EQ(action.value(), 60);

    action.setDisabled(true);
    for (QSpinBox *box : action.spinBoxes())
        EXPECT_FALSE(box->isEnabled());
    action.setEnabled(true);
    for (QSpinBox *box : action.spinBoxes())
        EXPECT_TRUE(box->isEnabled());
}

TEST_F(SpinActionFixture, TypingIntoOneBoxSetsTheOthersAndReportsOnce)
{
    action.setMaximum(99);
    addToBars(3);
    QSignalSpy changed(&action, &KSpinAction::valueChanged);
    // Stands for the user's edit in the middle box. Carrying 12 over to the other two must not be
    // reported again, so the count stays at one.
    action.spinBoxes().at(1)->setValue(12);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toInt(), 12);
    for (QSpinBox *box : action.spinBoxes())
        EXPECT_EQ(box->value(), 12);
    EXPECT_EQ(action.value(), 12);
}

TEST_F(SpinActionFixture, RemovingTheActionForgetsItsBoxesOnly)
{
    addToBars(2);
    // The toolbar gives its widget back to the action, which must drop that box from its list and
    // keep the one in the other toolbar.
    bars[0].removeAction(&action);
    EXPECT_EQ(action.spinBoxes().size(), 1);
    // A widget of another kind is neither forgotten nor deleted.
    QPointer<QWidget> stranger = new QWidget(&bars[2]);
    action.deleteWidget(stranger);
    EXPECT_FALSE(stranger.isNull());
    EXPECT_EQ(action.spinBoxes().size(), 1);
}

TEST(ColorStyleSelectorAction, ItemClicksAndListIndexReachEveryList)
{
    DesignerTesting designer;
    KColorStyleSelectorAction action(designer.core());
    EXPECT_EQ(action.text(), QStringLiteral("Color Theme"));
    EXPECT_EQ(action.toolTip(), QStringLiteral("Choose color theme for widget."));
    QSignalSpy rows(&action, qOverload<int>(&KColorStyleSelectorAction::itemClicked));
    QSignalSpy named(&action, qOverload<QString, QVector<QColor>>(&KColorStyleSelectorAction::itemClicked));

    action.setListIndex(0);
    // Setting an index while there are no lists reports nothing, whether it is 0 or a new one such
    // as 9. The index is still stored.
    EXPECT_EQ(rows.count(), 0);
    action.setListIndex(9);  // no lists yet
    EXPECT_EQ(action.currentIndex(), 9);
    EXPECT_EQ(rows.count(), 0);

    QToolBar first;
    QToolBar second;
    first.addAction(&action);
    second.addAction(&action);
    ASSERT_EQ(action.panels().size(), 2);

    // Clicks in the second list, to show that the choice also moves the row of the first.
    QMetaObject::invokeMethod(action.panels().at(1), "clicked",
                              Q_ARG(QModelIndex, action.panels().at(1)->model()->index(5, 0)));
    ASSERT_EQ(named.count(), 1);
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.at(0).first().toInt(), 5);
    for (KColorStylePanel *panel : action.panels())
        EXPECT_EQ(panel->currentRow(), 5);
    // A click moves the rows of the lists and is reported, but currentIndex() keeps the value last
    // passed to setListIndex.
    EXPECT_EQ(action.currentIndex(), 9);

    action.setListIndex(2);
    EXPECT_EQ(action.currentIndex(), 2);
    // Two lists change their row, yet the action reports the new index once.
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.at(1).first().toInt(), 2);

    // Far beyond the last row, so no row matches: the index becomes -1, the lists lose their
    // current row and -1 is reported.
    action.setListIndex(500);
    EXPECT_EQ(action.currentIndex(), -1);
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.at(2).first().toInt(), -1);
    for (KColorStylePanel *panel : action.panels())
        EXPECT_EQ(panel->currentRow(), -1);

    // As with the spin boxes, leaving a toolbar drops only the list made for that toolbar.
    second.removeAction(&action);
    EXPECT_EQ(action.panels().size(), 1);
}

} // namespace
