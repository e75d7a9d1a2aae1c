#ifndef CHOOSECOLORDIALOG_H
#define CHOOSECOLORDIALOG_H

#include <QColor>
#include <QDialog>
#include <QMap>
#include <QVariant>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

// Lets the user choose the colours of a widget's style: border, text and
// background, a two-colour gradient instead of the background, or the
// parent's background. It keeps only what the user touched, as a map of
// property key to value that the editor reads once accepted() is emitted.
class ChooseColorDialog : public QDialog
{
    Q_OBJECT

public:
    // Asks the user for a colour, starting at `initial`.
    using ColourAsker = std::function<QColor(const QColor &initial, QWidget *parent)>;

    explicit ChooseColorDialog(QWidget *parent = nullptr);

    QMap<QString, QVariant> getProperties() const { return m_properties; }

    QCheckBox *inheritBox() const { return m_inherit; }
    QCheckBox *gradientBox() const { return m_gradient; }
    QPushButton *borderButton() const { return m_borderButton; }
    QPushButton *textButton() const { return m_textButton; }
    QPushButton *backgroundButton() const { return m_backgroundButton; }
    QPushButton *startButton() const { return m_startButton; }
    QPushButton *stopButton() const { return m_stopButton; }
    QPushButton *okButton() const { return m_ok; }
    QLabel *previewLabel() const { return m_preview; }
    QLabel *borderSwatch() const { return m_borderSwatch; }

    // The standard colour picker unless replaced; an empty asker restores it.
    static void setColourAsker(ColourAsker asker);

public slots:
    void setUseInheritColor(bool checked);
    void getBorderColor();
    void getTextColor();
    void getBackgroundColor();
    void getGradientBeginColor();
    void getGradientStopColor();
    void setBackgroundEnable(int state);
    void clearColor();

private:
    QColor pick(QColor &colour, QLabel *swatch);
    void pickGradient(QColor &colour, QLabel *swatch, bool &chosen);
    void setGradientPreview();

    QColor m_borderColour = QColor(QStringLiteral("#000000"));
    QColor m_textColour = Qt::black;
    QColor m_backgroundColour = Qt::white;
    QColor m_startColour = QColor(QStringLiteral("#f6f7fa"));
    QColor m_stopColour = QColor(QStringLiteral("#dadbde"));
    QMap<QString, QVariant> m_properties;
    bool m_gradientBeginChosen = false;
    bool m_gradientStopChosen = false;

    QCheckBox *m_inherit;
    QCheckBox *m_gradient;
    QPushButton *m_borderButton;
    QPushButton *m_textButton;
    QPushButton *m_backgroundButton;
    QPushButton *m_startButton;
    QPushButton *m_stopButton;
    QPushButton *m_ok;
    QLabel *m_borderSwatch;
    QLabel *m_textSwatch;
    QLabel *m_backgroundSwatch;
    QLabel *m_startSwatch;
    QLabel *m_stopSwatch;
    QLabel *m_previewCaption;
    QLabel *m_preview;
};

#endif // CHOOSECOLORDIALOG_H
