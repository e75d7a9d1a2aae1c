#ifndef WIDGETWRAPPER_H
#define WIDGETWRAPPER_H

#include <QMutex>
#include <QObject>
#include <QVector>

class QCustomPlot;
class QWidget;

// The type name under which the curve slots take their series.
typedef QVector<double> doubleList;

// Draws a tightening's torque and angle curves into the screen's curve
// panels: the first two shown widgets below the active window whose object
// name holds "kpanel_" and digits as a word, in depth-first order; the
// first gets the torque curve, the second the angle curve. It lives in the
// GUI thread; the driver hands it the curves from its listener's thread.
class WidgetWrapper : public QObject
{
    Q_OBJECT

public:
    explicit WidgetWrapper(QObject *parent = nullptr);

    // Every widget below `window` that names a curve panel, depth first.
    static QList<QWidget *> curvePanels(QWidget *window);
    // The plot a panel holds, or null.
    static QCustomPlot *plotOf(QWidget *panel);

    // What setCurveData stored, for a look from outside.
    doubleList torqueValues() const;
    doubleList angleValues() const;
    doubleList timeKeys() const;

public slots:
    // Takes the plots out of the two panels.
    void clearWidget();
    // Puts a fresh plot of the stored curves into each of the two panels.
    void showWidget();
    // Stores the curves: both series are pulled down to 0 at their end, and
    // at their start unless the torque begins at 0.
    void setCurveData(doubleList torque, doubleList angle, doubleList keys, double maxTorque, double maxAngle);

private:
    struct Panels
    {
        QWidget *torque = nullptr;
        QWidget *angle = nullptr;
    };
    Panels shownPanels(const char *caller) const;
    static void plotInto(QWidget *panel, const doubleList &keys, const doubleList &values, double maximum);

    mutable QMutex m_lock;
    doubleList m_torque;
    doubleList m_angle;
    doubleList m_keys;
    double m_maxTorque = 0;
    double m_maxAngle = 0;
};

#endif // WIDGETWRAPPER_H
