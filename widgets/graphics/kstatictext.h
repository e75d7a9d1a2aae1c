#ifndef KSTATICTEXT_H
#define KSTATICTEXT_H

#include "armrecords.h"
#include "kcontrolbaseobject.h"
#include "richtextcontrolinterface.h"
#include "statetextedit.h"

#include <QImage>

// The compiled record of the static text.
struct armKStaticText
{
    int recordValue = 0;  // kept, not used
    armI18nString text;
    armKControlBaseObject base;
};
static_assert(sizeof(armKStaticText) == 624, "static text record size");
static_assert(offsetof(armKStaticText, text) == 4 && offsetof(armKStaticText, base) == 520,
              "static text record layout");

// One fixed text in the project's current language, or that language's text
// picture tinted with the text colour, on the themed background and frame.
// A text set at run time stands in for the compiled one until it is emptied.
class KStaticText : public KControlBaseObject, public RichTextControlInterface
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ getText WRITE setText STORED false)
    Q_PROPERTY(KStaticText::Type textAlign READ getTextAlign WRITE setTextAlign)
    // The text typed per language, for compiling; empty: the text of "Text" in every language.
    Q_PROPERTY(QStringList languageTexts MEMBER m_languageTexts STORED false)

public:
    enum Type { TopLeft = 0, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
    Q_ENUM(Type)

    explicit KStaticText(QWidget *parent = nullptr);

    // The Qt alignment of an alignment value; 0 for a value outside the table.
    static int alignmentFlags(int type);

    void initWidget(KDataStream &stream) override;
    // The record is written by the editor: the widget has no stream of its own.
    void compileDataExport(KDataStream &stream) override;
    void widgetStreamExport(KDataStream &) override {}
    void widgetStreamImport(KDataStream &) override {}

    // The compiled text (or the external one); never the text set at run time.
    QString getText() const;
    void setText(const QString &text);
    void importAlarmText(const QString &text) { m_overrideText = text; }
    Type getTextAlign() const;
    void setTextAlign(Type) {}

    // The text's look in the current language; the state is ignored. What
    // the editor set stands before the compiled value and is compiled.
    KColor fontColor(int state = 0) override;
    KColor bkfontColor(int state = 0) override;
    void setFontColor(KColor &color, int state) override;
    void setBKFontColor(KColor &color, int state) override;
    QFont stateFont(int state = 0) override;
    void setStateFont(QFont &font, int state) override;
    int currentRichTextControlState() override { return 0; }
    int maxRichTextControlState() override { return 1; }
    // The text colour in the font blink's on phase, else the alternate one.
    QColor currentFontColor() const;

    QVector<int> getI18nStringIds() override { return {0}; }

    const armI18nString &compiledText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The project's language, or -1 when it lies outside the record's 16.
    int currentLanguage() const;
    QColor shownColor(bool alternate) const;
    QFont shownFont() const;

    armI18nString m_text;
    StateTextEdit m_edit;
    int m_recordValue = 0;
    QString m_overrideText;
    QStringList m_languageTexts;
    QImage m_image;
    int m_imageLanguage = -1;
    bool m_firstPaint = false;
};

#endif // KSTATICTEXT_H
