#ifndef KGROUPBOX_H
#define KGROUPBOX_H

#include "armrecords.h"
#include "extraccompilejob.h"
#include "kcontrolbaseobject.h"

#include <QGroupBox>
#include <QImage>

class QStyleOptionGroupBox;
class QVBoxLayout;

// The compiled record of a group box.
struct armKGroupBox
{
    armI18nString title;       // pool text per language
    armI18nString titleImage;  // pre-rendered title per language, with its colours
    armKControlBaseObject common;
};
static_assert(sizeof(armKGroupBox) == 1136, "group box record size");
static_assert(offsetof(armKGroupBox, titleImage) == 516 && offsetof(armKGroupBox, common) == 1032,
              "group box record layout");

// The themed group box that fills a group box in the form editor: a
// standard group box with a title per language.
class GroupBox : public QGroupBox
{
    Q_OBJECT

public:
    GroupBox(KColorMapping *theme, QWidget *parent = nullptr);
    GroupBox(KColorMapping *theme, const QString &text, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setText(const I18nString &text);
    // An equal value changes nothing; `now` repaints at once.
    void setFillBrush(const QBrush &brush, bool now);
    void setFontPen(const QPen &pen, bool now);
    void setTheme(KColorMapping *theme) { m_theme = theme; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    I18nString m_title;
    QBrush m_fillBrush;
    QPen m_fontPen;
    KColorMapping *m_theme;
};

// A single-page container with a themed frame and a title (a text or a
// pre-rendered image per language). The widgets in it are its direct
// children; after a compiled group box is read they move below the title,
// and again when another language's title is empty where this one's is not.
class KGroupBox : public KControlBaseObject, public ExtracCompileJobInterface
{
    Q_OBJECT
    Q_INTERFACES(ExtracCompileJobInterface)
    Q_PROPERTY(QString title READ title WRITE setTitle STORED false)
    // The project compiler's side: a plain title, every language alike.
    Q_PROPERTY(QString titleText READ titleText WRITE setTitleText DESIGNABLE false STORED false)

public:
    explicit KGroupBox(QWidget *parent = nullptr);
    KGroupBox(bool compiled, QWidget *parent);

    QSize sizeHint() const override { return QSize(200, 150); }

    int count() const { return 1; }
    int currentIndex() const { return 0; }
    QWidget *container() { return this; }

    QString title(int language) const;
    QString title() const;
    QString titleText() const { return m_sourceTitle; }
    void setTitleText(const QString &text) { m_sourceTitle = text; }
    void initStyleOption(QStyleOptionGroupBox *option) const;
    QImage getTextImage(int language, KColorMapping *theme);
    QPoint childOffset() const { return m_childOffset; }

    void widgetStreamExport(KDataStream &) override {}
    void widgetStreamImport(KDataStream &) override {}
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;
    int countContainer() override { return 1; }
    QWidget *getContainer(int) override { return this; }
    bool addWidgetToContainer(int index, QWidget *child) override;
    QVector<int> getI18nStringIds() override { return {}; }
    void setI18nString(int, int, QString &) override {}
    I18nString getI18nString(int) override { return I18nString(); }
    void renewI18nStringIds() override {}
    void rescaleFont(double) override {}
    void resetFontFamily() override {}

    bool runCompile(QStringList &errors, QStringList &warnings) override;

public slots:
    void addPage(QWidget *) {}
    // The title comes only from the compiled record.
    void setTitle(const QString &) {}

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int currentLanguage() const;
    void relayout();
    QImage titleImage(int language);

    QVBoxLayout *m_pageLayout = nullptr;
    GroupBox *m_painter = nullptr;
    armI18nString m_title;
    armI18nString m_titleImage;
    QImage m_imageCache;
    int m_imageLanguage = -1;
    bool m_needsRelayout = false;
    int m_lastPaintedLanguage = -1;
    QPoint m_childOffset;
    QString m_sourceTitle;
};

#endif // KGROUPBOX_H
