#include "visiblecurvesdialog.h"

#include "brushlabel.h"
#include "hxytrend.h"
#include "kxycurve.h"
#include "myscrollbar.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("HXYTrend", source);
}

QFont pointSize11(QFont font)
{
    font.setPointSize(11);
    return font;
}

} // namespace

VisibleCurvesDialog::VisibleCurvesDialog(HXYTrend &trend)
    : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
    , m_trend(trend)
{
    setMaximumHeight(240);
    setMinimumWidth(400);
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(text("Select Visible Curves"), this);
    layout->addWidget(group);
    auto *groupLayout = new QVBoxLayout(group);
    auto *scroll = new QScrollArea(group);
    scroll->setVerticalScrollBar(new MyScrollBar(scroll));
    scroll->setWidgetResizable(true);
    groupLayout->addWidget(scroll);
    auto *content = new QWidget(scroll);
    auto *grid = new QGridLayout(content);
    scroll->setWidget(content);

    const QList<KXYTrendCurve *> &curves = trend.curves();
    for (int i = 0; i < curves.size(); ++i) {
        QString name = trend.getCurveDisplayName(i);
        if (name.isEmpty() && curves.at(i)->elementIndex < 0)
            name = text("Sample Curve");
        auto *box = new QCheckBox(name, content);
        box->setFont(pointSize11(box->font()));
        box->setMinimumHeight(41);
        box->setChecked(trend.isCurveVisible(i));
        auto *swatch = new BrushLabel(content, trend.font(), curves.at(i)->linePen, trend.defaultColorTheme());
        connect(swatch, &BrushLabel::click, box, &QCheckBox::click);
        grid->addWidget(box, i, 0);
        grid->addWidget(swatch, i, 1);
        m_boxes << box;
        m_swatches << swatch;
    }

    layout->addSpacing(1);
    m_close = new QPushButton(text("Close"), this);
    m_close->setMinimumSize(75, 41);
    m_close->setFont(pointSize11(m_close->font()));
    layout->addWidget(m_close);
    connect(m_close, &QPushButton::clicked, &trend, &HXYTrend::makeSound);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void VisibleCurvesDialog::apply()
{
    for (int i = 0; i < m_boxes.size(); ++i)
        m_trend.setCurveVisible(i, m_boxes.at(i)->isChecked());
}
