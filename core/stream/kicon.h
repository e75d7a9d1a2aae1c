#ifndef KICON_H
#define KICON_H

#include <QIcon>
#include <QString>

// An icon together with the file or resource path it came from, so that a
// widget can store the path and rebuild the icon when the picture is gone.
class KIcon
{
public:
    KIcon() = default;
    explicit KIcon(QString &name);

    void setName(const QString &name) { m_name = name; }
    void setIcon(const QIcon &icon) { m_icon = icon; }
    QString getName() const { return m_name; }
    QIcon getIcon() const { return m_icon; }
    bool isNull() const { return m_icon.isNull(); }

    // Icons from the same resource path share one QIcon for the whole process.
    static KIcon getCompactKIcon(KIcon &icon);

private:
    QIcon m_icon;
    QString m_name;
};

#endif // KICON_H
