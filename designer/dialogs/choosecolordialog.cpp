#include "choosecolordialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

ChooseColorDialog::ColourAsker &asker()
{
    static ChooseColorDialog::ColourAsker current;
    return current;
}

QColor askUser(const QColor &initial, QWidget *parent)
{
    return asker() ? asker()(initial, parent) : QColorDialog::getColor(initial, parent);
}

QLabel *swatchLabel()
{
    auto *label = new QLabel;
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

QPushButton *colourButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setAutoDefault(false);
    return button;
}

} // namespace

void ChooseColorDialog::setColourAsker(ColourAsker replacement)
{
    asker() = std::move(replacement);
}

ChooseColorDialog::ChooseColorDialog(QWidget *parent)
    : QDialog(parent)
    , m_inherit(new QCheckBox(tr("Inherit Parent Color")))
    , m_gradient(new QCheckBox(tr("Use Gradient")))
    , m_borderButton(colourButton(tr("Border Color:")))
    , m_textButton(colourButton(tr("Text Color:")))
    , m_backgroundButton(colourButton(tr("Background Color:")))
    , m_startButton(colourButton(tr("Start Gradient Color:")))
    , m_stopButton(colourButton(tr("Stop Gradient Color:")))
    , m_ok(new QPushButton(tr("OK")))
    , m_borderSwatch(swatchLabel())
    , m_textSwatch(swatchLabel())
    , m_backgroundSwatch(swatchLabel())
    , m_startSwatch(swatchLabel())
    , m_stopSwatch(swatchLabel())
    , m_previewCaption(new QLabel(tr("Gradient Preview:")))
    , m_preview(swatchLabel())
{
    setWindowTitle(tr("Style Dialog"));
    setFixedSize(411, 271);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 250);
    grid->addWidget(m_inherit, 0, 0);
    grid->addWidget(m_borderButton, 1, 0);
    grid->addWidget(m_borderSwatch, 1, 1);
    grid->addWidget(m_textButton, 2, 0);
    grid->addWidget(m_textSwatch, 2, 1);
    grid->addWidget(m_backgroundButton, 3, 0);
    grid->addWidget(m_backgroundSwatch, 3, 1);
    grid->addWidget(m_gradient, 4, 0);
    grid->addWidget(m_startButton, 5, 0);
    grid->addWidget(m_startSwatch, 5, 1);
    grid->addWidget(m_stopButton, 6, 0);
    grid->addWidget(m_stopSwatch, 6, 1);
    grid->addWidget(m_previewCaption, 7, 0);
    grid->addWidget(m_preview, 7, 1);
    grid->addWidget(m_ok, 8, 0);
    m_ok->setAutoDefault(true);
    m_startButton->setEnabled(false);
    m_stopButton->setEnabled(false);

    connect(m_inherit, &QCheckBox::clicked, this, &ChooseColorDialog::setUseInheritColor);
    connect(m_borderButton, &QPushButton::clicked, this, &ChooseColorDialog::getBorderColor);
    connect(m_textButton, &QPushButton::clicked, this, &ChooseColorDialog::getTextColor);
    connect(m_backgroundButton, &QPushButton::clicked, this, &ChooseColorDialog::getBackgroundColor);
    connect(m_startButton, &QPushButton::clicked, this, &ChooseColorDialog::getGradientBeginColor);
    connect(m_stopButton, &QPushButton::clicked, this, &ChooseColorDialog::getGradientStopColor);
    connect(m_gradient, &QCheckBox::stateChanged, this, &ChooseColorDialog::setBackgroundEnable);
    // The editor takes the result on accepted(); closing ends a modal run.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        emit accepted();
        close();
    });
}

QColor ChooseColorDialog::pick(QColor &colour, QLabel *swatch)
{
    colour = askUser(Qt::green, this);
    swatch->setText(colour.name());
    swatch->setPalette(QPalette(colour));
    swatch->setAutoFillBackground(true);
    return colour;
}

void ChooseColorDialog::getBorderColor()
{
    m_properties.insert(QStringLiteral("borderColor"), pick(m_borderColour, m_borderSwatch));
}

void ChooseColorDialog::getTextColor()
{
    m_properties.insert(QStringLiteral("textColor"), pick(m_textColour, m_textSwatch));
}

void ChooseColorDialog::getBackgroundColor()
{
    m_properties.insert(QStringLiteral("backgroundColor"), pick(m_backgroundColour, m_backgroundSwatch));
}

void ChooseColorDialog::pickGradient(QColor &colour, QLabel *swatch, bool &chosen)
{
    pick(colour, swatch);
    m_properties.insert(QStringLiteral("gradientColor"),
                        m_startColour.name() + QLatin1Char(',') + m_stopColour.name());
    chosen = true;
    setGradientPreview();
}

void ChooseColorDialog::getGradientBeginColor()
{
    pickGradient(m_startColour, m_startSwatch, m_gradientBeginChosen);
}

void ChooseColorDialog::getGradientStopColor()
{
    pickGradient(m_stopColour, m_stopSwatch, m_gradientStopChosen);
}

void ChooseColorDialog::setGradientPreview()
{
    if (!m_gradientBeginChosen || !m_gradientStopChosen)
        return;
    m_preview->setStyleSheet(
        QLatin1String("QLabel {background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,stop: 0 ")
        + m_startColour.name() + QLatin1String(", stop: 1 ") + m_stopColour.name() + QLatin1String(");}"));
}

void ChooseColorDialog::setBackgroundEnable(int state)
{
    m_backgroundButton->setEnabled(state != Qt::Checked);
    m_backgroundSwatch->setEnabled(state != Qt::Checked);
    for (QWidget *part : {static_cast<QWidget *>(m_startButton), static_cast<QWidget *>(m_stopButton),
                          static_cast<QWidget *>(m_startSwatch), static_cast<QWidget *>(m_stopSwatch),
                          static_cast<QWidget *>(m_previewCaption)})
        part->setEnabled(state != Qt::Unchecked);
    m_properties.insert(QStringLiteral("useGradient"), m_gradient->isChecked());
}

void ChooseColorDialog::setUseInheritColor(bool checked)
{
    for (QWidget *part : {static_cast<QWidget *>(m_borderButton), static_cast<QWidget *>(m_textButton),
                          static_cast<QWidget *>(m_backgroundButton), static_cast<QWidget *>(m_gradient)})
        part->setEnabled(!checked);
    // Without a parent the dialog's own palette stands in for the parent's.
    if (checked) {
        const QPalette palette = parentWidget() ? parentWidget()->palette() : this->palette();
        m_backgroundColour = palette.color(QPalette::Button);
    }
    m_properties.insert(QStringLiteral("useInherit"), m_inherit->isChecked());
    m_properties.insert(QStringLiteral("backgroundColor"), m_backgroundColour);
}

void ChooseColorDialog::clearColor()
{
    for (QLabel *swatch : {m_borderSwatch, m_textSwatch, m_backgroundSwatch, m_startSwatch, m_stopSwatch})
        swatch->clear();
}
