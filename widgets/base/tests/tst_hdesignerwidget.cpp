#include "hdesignerwidget.h"
#include "kcolormanagement.h"
#include "kstandardcolortheme.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

KBrush colourBrush(const QColor &colour)
{
    KBrush brush;
    brush.setKColor(KColor(colour));
    return brush;
}

} // namespace

TEST(ScreenRoot, TheThemeRecordTravelsWholeAndTheThemeGoesByName)
{
    HDesignerWidget source;
    source.setFillBrush(colourBrush(Qt::darkCyan));
    source.setFillBrushBlink(colourBrush(Qt::yellow));
    KPen line;
    line.setKBrush(colourBrush(Qt::red));
    source.setLinePen(line);
    source.setFontBlinkTime(700);

    HDesignerWidget copy;
    copy._compileStreamImport(source._widgetStreamExport());
    EXPECT_EQ(copy.fillBrush(), source.fillBrush());
    EXPECT_EQ(copy.fillBrushBlink(), source.fillBrushBlink());
    EXPECT_EQ(copy.linePen().brush(), source.linePen().brush());
    EXPECT_EQ(copy.fontBlinkTime(), 700);
    EXPECT_TRUE(copy.hasPrimitiveStyle());

    KColorManagement *themes = KColorManagement::getGlobalManagement();
    const QString other = themes->colorThemeName().at(1);
    copy.setDefaultColorTheme(other);
    EXPECT_EQ(copy.defaultColorTheme(), themes->getColorThemes(other));
    copy.setDefaultColorTheme(QStringLiteral("no such theme"));
    EXPECT_EQ(copy.defaultColorTheme(), themes->getDefaultColorTheme()) << "an unknown name falls back";
}

TEST(ScreenRoot, PaintsItsAreaWithItsFillBrush)
{
    HDesignerWidget root;
    root.resize(40, 30);
    root.setFillBrush(colourBrush(Qt::darkCyan));
    const QImage picture = root.grab().toImage();
    EXPECT_EQ(picture.pixelColor(20, 15), QColor(Qt::darkCyan));
    EXPECT_EQ(picture.pixelColor(39, 29), QColor(Qt::darkCyan));
}
