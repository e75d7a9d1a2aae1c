#ifndef TRENDSCREEN_H
#define TRENDSCREEN_H

#include "hxytrend.h"
#include "visiblecurvesdialog.h"
#include "waituntil.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

// What the sample's trend screens are read through in the host's window.
namespace TrendScreen {

// Waits for the next record the trend shows; false after 5 s without one.
inline bool nextRecord(HXYTrend *trend)
{
    const int shown = trend->buffer().stamps().size();
    return waitUntil([&] { return trend->buffer().stamps().size() > shown; }, 5000);
}

// The plot's picture.
inline QImage plotOf(HXYTrend *trend)
{
    return trend->grab(trend->plotRect()).toImage();
}

// What the visible-curves dialog showed: the texts of its boxes and its
// picture. Empty when no dialog came.
struct VisibleCurves
{
    QStringList names;
    QImage shot;
};

// Opens the trend's visible-curves dialog, reads it and closes it again with
// its Close button (any modal left after 5 s is closed, so the test goes on).
inline VisibleCurves readVisibleCurves(HXYTrend *trend)
{
    VisibleCurves shown;
    QTimer::singleShot(0, trend, [&] {
        auto *dialog = qobject_cast<VisibleCurvesDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (int i = 0; dialog->checkBox(i); ++i)
            shown.names << dialog->checkBox(i)->text();
        shown.shot = dialog->grab().toImage();
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    });
    QTimer::singleShot(5000, trend, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    trend->triggerCurveVisible();
    return shown;
}

} // namespace TrendScreen

#endif // TRENDSCREEN_H
