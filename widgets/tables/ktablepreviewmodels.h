#ifndef KTABLEPREVIEWMODELS_H
#define KTABLEPREVIEWMODELS_H

#include "ktablemodelinterface.h"

#include <QStringList>

// A row source of fixed sample rows, shown by a table in the form editor
// and in simulation. One instance per kind serves every previewing table.
class KTablePreviewModel : public KTableModelInterface
{
    Q_OBJECT

public:
    // The project's customized word for a built-in text (the alarm service
    // keeps them); the text itself while there is none.
    static QString customizedWord(const QString &text);

    int rowCount() override { return m_rows.size(); }
    int columnCount() override { return m_heads.size(); }
    QList<QString> headStrings() override;
    QColor rowBackgroundColorAt(int row) override;
    QColor rowFontColorAt(int) override { return QColor(); }
    bool isCustomRowBackground(int row) override;
    bool isCustomRowFontColor(int) override { return false; }
    QString dataAt(int row, int column) override;
    // The fixed detail text, or else the row's third text.
    QString detailAt(int row) override;

protected:
    // Which stored texts pass through the customized words when returned.
    enum WordRule { StoredTexts, CustomizedHeads, CustomizedHeadsAndCells };
    // Rows coloured as the plain table's sample (only the seventh filled).
    enum Colours { NoColours, SampleColours };

    KTablePreviewModel(const QStringList &heads, const QList<QStringList> &rows, WordRule rule, Colours colours,
                       const QString &detail = QString());

private:
    QStringList m_heads;
    QList<QStringList> m_rows;
    WordRule m_rule;
    Colours m_colours;
    QString m_detail;
};

class AlarmSampleModel : public KTablePreviewModel
{
    Q_OBJECT
public:
    static AlarmSampleModel *instance();
private:
    AlarmSampleModel();
};

class AlarmHistorySampleModel : public KTablePreviewModel
{
    Q_OBJECT
public:
    static AlarmHistorySampleModel *instance();
private:
    AlarmHistorySampleModel();
};

class CurrentAlarmSampleModel : public KTablePreviewModel
{
    Q_OBJECT
public:
    static CurrentAlarmSampleModel *instance();
private:
    CurrentAlarmSampleModel();
};

// Its time texts are the moment the model was made.
class DatalogSampleModel : public KTablePreviewModel
{
    Q_OBJECT
public:
    static DatalogSampleModel *instance();
private:
    DatalogSampleModel();
};

class RecipeSampleModel : public KTablePreviewModel
{
    Q_OBJECT
public:
    static RecipeSampleModel *instance();
private:
    RecipeSampleModel();
};

class DeviceInformationSampleModel : public KTablePreviewModel
{
    Q_OBJECT
public:
    static DeviceInformationSampleModel *instance();
private:
    DeviceInformationSampleModel();
};

class UserSecuritySampleModel : public KTablePreviewModel
{
    Q_OBJECT
public:
    static UserSecuritySampleModel *instance();
private:
    UserSecuritySampleModel();
};

#endif // KTABLEPREVIEWMODELS_H
