// package_portal run as a user runs it: its window, pictured.
#include "programrun.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PackagePortalProgram, ShowsItsInstallButton)
{
    QTemporaryDir shots;
    const QString picture = shots.filePath(QStringLiteral("portal.png"));
    const ProgramRun run =
        runWindowedProgram(QStringLiteral(HMI_PACKAGE_PORTAL), {QStringLiteral("--screenshot"), picture}, true, 15000);
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    const QImage image(picture);
    ASSERT_FALSE(image.isNull());
    // The button's face and its label: more than one colour across the middle row.
    QSet<QRgb> colours;
    for (int x = 0; x < image.width(); ++x)
        colours.insert(image.pixel(x, image.height() / 2));
    EXPECT_GT(colours.size(), 1);
}
