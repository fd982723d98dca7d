#include "app/CQtTranslations.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

// The shipped files' POSIX names are run by the main window's language switch.
TEST(QtTranslations, WindowsLocaleNamesGiveQtsTextsAndDefaultLocale)
{
    EXPECT_TRUE(CQtTranslations::Apply(QStringLiteral("Japanese_Japan.932")));
    EXPECT_EQ(QLocale().name().toStdString(), "ja_JP");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "キャンセル");

    EXPECT_FALSE(CQtTranslations::Apply(QStringLiteral("English_United States.1252")));
    EXPECT_EQ(QLocale().name().toStdString(), "en_US");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancel");

    // No language file: the desktop's.
    CQtTranslations::Apply({});
    EXPECT_EQ(QLocale(), QLocale::system());
}
