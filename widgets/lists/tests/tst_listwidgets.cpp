// The touch list's parts on their own: the wide scroll bar, the list's
// background and row colours, and the drop button's popup and face.
#include "droplistbutton.h"
#include "listwidget.h"
#include "scrollbar.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage grabbed(QWidget &widget)
{
    return widget.grab().toImage();
}

} // namespace

TEST(ScrollBarTest, TheWidthIsTheHintAndTheMinimum)
{
    // The width goes into both the hint and the minimum, so a layout cannot squeeze the bar below
    // the 40 pixels asked for. Until setBarWidth is called it is 17.
    ScrollBar bar;
    EXPECT_EQ(bar.sizeHint().width(), 17);
    bar.setBarWidth(40);
    EXPECT_EQ(bar.sizeHint().width(), 40);
    EXPECT_EQ(bar.minimumWidth(), 40);
    EXPECT_EQ(bar.style()->objectName().toLower(), "windows");
}

TEST(ListWidgetTest, TheScrollBarWidthGoesToItsScrollBar)
{
    ListWidget list;
    EXPECT_EQ(list.verticalScrollBarWidth(), 17);
    list.setVerticalScrollBarWidth(60);
    EXPECT_EQ(list.verticalScrollBarWidth(), 60);
    // The scroll area deletes its old bar and takes over the new one. A plain QScrollBar has no
    // bar width to ask for, so the 60 goes with the old bar and the getter falls back to 17.
    list.setVerticalScrollBar(new QScrollBar);
    EXPECT_EQ(list.verticalScrollBarWidth(), 17) << "another kind of bar answers the default";
}

TEST(ListWidgetTest, ANonWhiteBackgroundIsPaintedBehindTheRows)
{
    QWidget parent;
    auto *list = new ListWidget(&parent);
    list->resize(120, 100);
    list->setBrush(QBrush(Qt::red));
    EXPECT_EQ(list->brush(), QBrush(Qt::red));
    EXPECT_NE(list->palette().brush(QPalette::Base), QBrush(Qt::red)) << "a colour does not go through the palette";
    // The list has no rows, so the middle of its 120 by 100 area shows the bare background.
    EXPECT_EQ(grabbed(*list).pixelColor(60, 50), QColor(Qt::red));
}

TEST(ListWidgetTest, WhiteAndTransparentGoThroughThePalette)
{
    QWidget parent;
    auto *list = new ListWidget(&parent);
    list->setBrush(QBrush());
    EXPECT_EQ(list->palette().brush(QPalette::Base), QBrush(Qt::transparent, Qt::SolidPattern));
    EXPECT_TRUE(list->autoFillBackground());

    ListWidget popup;  // no parent: white instead
    popup.setBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    EXPECT_EQ(popup.palette().brush(QPalette::Window), QBrush(Qt::white, Qt::SolidPattern));
    // The replacement is stored as well: reading the brush back gives white, not the transparent
    // one passed in.
    EXPECT_EQ(popup.brush(), QBrush(Qt::white, Qt::SolidPattern));
}

TEST(ListWidgetTest, RowColoursAndHeights)
{
    ListWidget list;
    for (const char *text : {"a", "b", "c"})
        list.addColoredItem(QLatin1String(text));
    EXPECT_EQ(list.item(2)->sizeHint().height(), 35);
    list.setItemHeight(50);
    EXPECT_EQ(list.item(0)->sizeHint().height(), 50);

    list.setFontColor(QBrush(Qt::blue), 1);
    EXPECT_EQ(list.item(1)->foreground(), QBrush(Qt::blue));
    list.setFontColor(QBrush(Qt::green), 7);  // no such row
    // Row -1 stands for the whole list, so row 1 loses its blue here too.
    list.setFontColor(QBrush(Qt::green), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.item(i)->foreground(), QBrush(Qt::green));
    // With -1 the brush is compared with row 0 alone. A row coloured on its own therefore keeps
    // its colour when the list's current brush is set again.
    list.item(2)->setForeground(QBrush(Qt::red));
    list.setFontColor(QBrush(Qt::green), -1);
    EXPECT_EQ(list.item(2)->foreground(), QBrush(Qt::red)) << "row 0 has the brush already: nothing changes";
}

TEST(DropListButtonTest, AChosenRowBecomesTheButtonsText)
{
    QWidget screen;
    auto *button = new DropListButton(&screen);
    button->setGeometry(10, 10, 150, 30);
    button->list()->resize(150, 100);
    for (const char *text : {"one", "two"})
        button->list()->addColoredItem(QLatin1String(text));
    screen.show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->isListShown());
    ListWidget *popup = button->list();
    // Item views lay out their rows lazily. Forcing it here gives visualItemRect a real rectangle
    // for row 1, whose centre the press has to hit.
    popup->doItemsLayout();
    const QPoint row = popup->visualItemRect(popup->item(1)).center();
    // The press closes the popup; the row still becomes current.
    QTest::mousePress(popup->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->currentRow(), 1);
    // The signal is emitted by hand because the popup is already hidden after the press. The
    // button takes its text from the clicked index, row 1, which is "two".
    emit popup->clicked(popup->model()->index(1, 0));
    EXPECT_EQ(button->text(), "two");
}

TEST(DropListButtonTest, TheTextTakesTheWholeOfANarrowButton)
{
    // Where the text lands: the columns in which the face with the text
    // differs from the face without it.
    auto textCentre = [](int width) {
        // A new button for every width keeps the text of one measurement out of the empty face of
        // the next.
        DropListButton button;
        button.resize(width, 30);
        const QImage empty = button.grab().toImage();
        button.setText(QStringLiteral("I"));
        const QImage withText = button.grab().toImage();
        int first = -1;
        int last = -1;
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < 30; ++y) {
                if (empty.pixel(x, y) != withText.pixel(x, y)) {
                    last = x;
                    first = first < 0 ? x : first;
                }
            }
        }
        return first < 0 ? -1 : (first + last) / 2;
    };
    // Of 40 pixels the arrow takes 30, which leaves columns 0 to 9 for the text and puts its
    // centre near 5. The tolerance of 2 absorbs the glyph's uneven margins and the halving in
    // whole numbers.
    EXPECT_NEAR(textCentre(40), 5, 2) << "a wide button keeps 30 pixels for the arrow";
    EXPECT_NEAR(textCentre(30), 15, 2) << "a narrow one centres its text on the whole button";
}
