#include "platform.h"

#include "rootfolder.h"

#include <QFileInfo>
#include <QRegularExpression>

Platform *Platform::getInstance()
{
    static Platform platform;
    return &platform;
}

void Platform::setScreenSize(int width, int height)
{
    m_screenWidth = width;
    m_screenHeight = height;
}

void Platform::setPanelSettings(const QString &model, int orientation, const QString &resolution)
{
    m_model = model;
    m_orientation = orientation;
    static const QRegularExpression size(QStringLiteral("^\\s*(\\d{1,5})\\s*X\\s*(\\d{1,5})\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = size.match(resolution);
    if (match.hasMatch())
        setScreenSize(match.captured(1).toInt(), match.captured(2).toInt());
}

bool Platform::isX86HMI() const
{
    return QFileInfo(RootFolder::path(QStringLiteral("/opt/quenith/bios"))).isDir();
}
