#ifndef MEDIASCAN_H
#define MEDIASCAN_H

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>

namespace MediaScan {

// The folder a setting names, below the root folder, with its closing
// "/": `configured`, or "/media/" when it is empty.
QString searchFolder(const QString &configured);

// The wanted files under `folder`, as paths relative to it: breadth first,
// each folder's entries in name order ignoring case, links and hidden
// entries left out, so the walk ends however the media are laid out.
QStringList files(const QString &folder, const std::function<bool(const QFileInfo &)> &wanted);

} // namespace MediaScan

#endif // MEDIASCAN_H
