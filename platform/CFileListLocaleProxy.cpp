#include "CFileListLocaleProxy.h"

#include <QFileSystemModel>
#include <QMimeDatabase>

namespace {

// QFileSystemModel's columns.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// Qt's own "Folder" stays for English; the comment is read once, not at
// every paint.
QString FolderTypeIn(const QLocale& locale)
{
    if (locale.language() == QLocale::English)
        return {};
    return QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
}

} // namespace

CFileListLocaleProxy::CFileListLocaleProxy(QObject* parent)
    : QIdentityProxyModel(parent), m_folderType(FolderTypeIn(m_locale))
{
}

QVariant CFileListLocaleProxy::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
    case kSizeColumn:
        // A folder has no size, as in Qt's own list.
        return files->isDir(source) ? QString() : m_locale.formattedDataSize(files->size(source));
    case kDateColumn:
        return m_locale.toString(files->lastModified(source), QLocale::ShortFormat);
    case kTypeColumn:
        if (files->isDir(source) && !m_folderType.isEmpty())
            return m_folderType;
        break;
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}
