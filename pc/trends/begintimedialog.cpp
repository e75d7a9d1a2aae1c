#include "begintimedialog.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("HXYTrend", source);
}

// A label and its box in a row; the box has no arrows.
QSpinBox *addBox(QWidget *row, const char *label, int minimum, int maximum, int value, int scale)
{
    row->layout()->addWidget(new QLabel(text(label), row));
    auto *box = new QSpinBox(row);
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setMinimumHeight(41 * scale);
    row->layout()->addWidget(box);
    return box;
}

QFrame *newRow(QWidget *dialog)
{
    auto *row = new QFrame(dialog);
    new QHBoxLayout(row);
    dialog->layout()->addWidget(row);
    return row;
}

QPushButton *newButton(QHBoxLayout *row, const char *label, QWidget *dialog)
{
    auto *button = new QPushButton(text(label), dialog);
    button->setMinimumSize(75, 41);
    row->addWidget(button);
    return button;
}

} // namespace

BeginTimeDialog::BeginTimeDialog(const QSize &panel, const QFont &trendFont)
    : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(text("Set Begin Time"));
    setMaximumSize(800, 480);
    resize(int(0.6 * panel.width()), int(0.6 * panel.height()));
    const int scale = scaleFor(panel.width());
    QFont own = font();
    own.setPixelSize(18 * scale);
    setFont(own);

    new QVBoxLayout(this);
    QFrame *date = newRow(this);
    m_year = addBox(date, "Year:", 2010, 2100, 2016, scale);
    m_month = addBox(date, "Month:", 1, 12, 1, scale);
    m_day = addBox(date, "Day:", 1, 31, 1, scale);
    QFrame *time = newRow(this);
    m_hour = addBox(time, "Hour:", 0, 23, 1, scale);
    m_minute = addBox(time, "Minute:", 0, 59, 0, scale);
    m_second = addBox(time, "Sec:", 0, 59, 0, scale);
    m_year->setMaximumWidth(QFontMetrics(trendFont).horizontalAdvance(QStringLiteral("000000")));
    m_year->setMinimumWidth(60 * scale);

    auto *buttons = new QHBoxLayout;
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);
    m_ok = newButton(buttons, "OK", this);
    m_cancel = newButton(buttons, "Cancel", this);
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
}

int BeginTimeDialog::scaleFor(int panelWidth)
{
    if (panelWidth > 1499)
        return 2;
    return panelWidth > 499 ? panelWidth / 500 : 1;
}

QDateTime BeginTimeDialog::chosenTime() const
{
    return QDateTime(QDate(m_year->value(), m_month->value(), m_day->value()),
                     QTime(m_hour->value(), m_minute->value(), m_second->value()), Qt::LocalTime);
}
