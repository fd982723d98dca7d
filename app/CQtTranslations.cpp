/*
 * Sets Qt's default locale from the language file's locale and swaps Qt's own translator: any
 * catalogue installed before is removed, and a new one is installed only for a Japanese locale
 * whose catalogue loads.
 */
#include "CQtTranslations.h"

#include "foundation/CResourceDatabase.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace {

// Owned by the application object; the pointer clears when it goes.
QPointer<QTranslator> g_installed;

bool IsJapaneseLocale(const QString& locale)
{
    // The match is case-insensitive, so both "ja_JP.UTF-8" and "Japanese_Japan.932" count as
    // Japanese.
    return locale.startsWith(QLatin1String("ja"), Qt::CaseInsensitive);
}

QLocale LocaleOf(const QString& locale)
{
    if (locale.isEmpty())
        return QLocale::system();
    return QLocale(QString::fromLocal8Bit(CResourceDatabase::PosixLocaleName(locale)));
}

} // namespace

bool CQtTranslations::Apply(const QString& locale)
{
    QLocale::setDefault(LocaleOf(locale));
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return false;
    // On the first call the pointer is null and nothing is deleted.
    delete g_installed.data(); // removes itself from the application
    if (!IsJapaneseLocale(locale))
        return false;
    auto* translator = new QTranslator(application);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A catalogue that fails to load leaves Qt's English in place.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    g_installed = translator;
    return true;
}
