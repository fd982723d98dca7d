#pragma once
// The file dialog's list as Qt's file system model gives it, but with sizes,
// dates and the folder type name in the default locale: Qt writes sizes and
// dates in the desktop's locale, read once at start, and names folders in
// English where its catalogues have no translation.
#include <QIdentityProxyModel>
#include <QLocale>
#include <QString>

class CFileListLocaleProxy : public QIdentityProxyModel
{
public:
    // Takes the default locale as it is now.
    explicit CFileListLocaleProxy(QObject* parent = nullptr);

    // Only over a QFileSystemModel; any other source is shown as it is.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const QLocale m_locale;
    // Empty where Qt's own name stands.
    const QString m_folderType;
};
