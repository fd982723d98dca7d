// The main window without a unit: start-up in both locales, the language
// switch, the model choice and its faults, the live checks, Enter, Esc and
// the close box, Tab and the arrows in the analog-output list, a missing
// language file, and a picture of each language.
#include "MainWindowHarness.h"
#include "app/CAdvancedDialog.h"
#include "app/CAnalogOutputDialog.h"
#include "app/CBasicParameterDialog.h"
#include "app/CModbusDialog.h"
#include "app/CMyDalvexApp.h"
#include "app/CPasscodeDialog.h"
#include "app/CPulseDialog.h"
#include "app/ColumnWidths.h"
#include "foundation/CPrivateException.h"
#include "foundation/DialogHelpers.h"
#include "foundation/Globals.h"
#include "params/CAnalogOutputEnumerationInterface.h"
#include "params/CSettings.h"
#include "platform/CProfile.h"
#include "platform/ControlIds.h"
#include "tests/support/CScriptedPrompts.h"
#include "tests/support/MovedByUser.h"
#include "tests/support/TempProfile.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Dlg = CBasicParameterDialog;

// Opens the window as a modal run would, without the run's own loop.
QComboBox* Box(QWidget* w, int id) { return qobject_cast<QComboBox*>(FindControl(w, id)); }
// qobject_cast yields null when the control is not a QLineEdit, and callers use the result at
// once, so the id must name an edit.
QLineEdit* Edit(QWidget* w, int id) { return qobject_cast<QLineEdit*>(FindControl(w, id)); }
// Works for any control kind, which is why the same helper reads button captions such as
// IDC_UPLOAD and edit texts such as IDC_RANGE.
QString Text(QWidget* w, int id) { return GetWindowText(FindControl(w, id)); }

// Item texts in index order, so comparing with a QStringList checks both the contents and their
// order; an empty box gives an empty list.
QStringList Items(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Acts like a user's pick: activated is emitted only on user interaction, not on setCurrentIndex,
// so it is emitted by hand to reach the window's handler.
void Choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    // A text that is not in the box fails the test and returns from this helper without touching
    // the box, but the calling test goes on.
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Focus and a full selection first, so the key clicks replace the old text instead of adding to
// it; each click edits the text, so live checks see every prefix, e.g. "220" passes through "2"
// and "22".
void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Each test starts from fresh global sets and the English language file; m_prompts is read back
// for the messages and requests that came up during the test.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The globals live for the whole process, so a set edited by an earlier test would
        // otherwise leak into this one.
        g_settings = CSettings();
        g_appSettings = CAppSettings();
        // Tests compare against English texts; those that need another language overwrite this
        // before opening a window.
        g_appSettings.DisplayLanguage = QStringLiteral("English.lng");
    }

    TempProfile m_profile;
    CScriptedPrompts m_prompts;
};

// LC_ALL and LC_MESSAGES take precedence over LANG in the locale lookup, so they are cleared or
// the LANG value would have no effect.
void UseLocale(const char* lang)
{
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", lang);
}

} // namespace

// Each locale gets its own empty profile, so no stored language exists and the choice must come
// from the locale; the chosen file name is then written to the profile.
TEST_F(MainWindowTest, StartsWithAnEmptyProfileInTheUsersLanguage)
{
    struct Case
    {
        const char* lang;
        const char* upload;
        const char* file;
    };
    // Each case holds the locale, the Upload caption expected in it and the file name expected in
    // the profile.
    for (const Case& c : {Case{"ja_JP.UTF-8", "アップロード", "Japanese.lng"}, Case{"en_US.UTF-8", "Upload", "English.lng"}}) {
        TempProfile profile;
        UseLocale(c.lang);
        g_settings = CSettings();
        // The driver runs the handler registered for each dialog type when that dialog comes up;
        // Done tells whether every handler ran and Pending names those that did not, for the
        // failure message.
        CModalDriver driver;
        QString title, upload;
        // Starting values that no real run gives, so a handler that never ran cannot pass the
        // checks below.
        int systems = 0, typeIndex = -1;
        // Starts true so that the later EXPECT_FALSE fails if the handler never ran.
        bool monitorShown = true;
        driver.On<CBasicParameterDialog>(
            [&](CBasicParameterDialog* w) {
                title = w->windowTitle();
                upload = Text(w, Dlg::IDC_UPLOAD);
                systems = Box(w, Dlg::IDC_SYSTEM)->count();
                typeIndex = w->GetSettings().m_deviceType.GetTypeIndex();
                monitorShown = FindControl(w, Dlg::IDC_MONITOR)->isVisible();
                // Closing the window ends the modal run inside InitInstance.
                w->close();
            },
            "main window");
        CMyDalvexApp app;
        // InitInstance returns false once the main window has been closed.
        EXPECT_FALSE(app.InitInstance());
        EXPECT_TRUE(driver.Done()) << driver.Pending().toStdString();
        EXPECT_EQ(title, "Ombrix Version1.1.15");
        EXPECT_EQ(upload, QString::fromUtf8(c.upload));
        // Type 0 with its defaults: four wiring systems.
        EXPECT_EQ(typeIndex, 0);
        EXPECT_EQ(systems, 4);
        EXPECT_FALSE(monitorShown);
        EXPECT_TRUE(m_prompts.MessageTexts().empty());
        // Read the profile again so that the checks see what the run wrote.
        CProfile::Reload();
        EXPECT_EQ(CProfile::GetProfileString("Settings", "DisplayLanguage"), c.file);
        // DeviceId 0 matches the type index 0 of a fresh set.
        EXPECT_EQ(CProfile::GetProfileInt("Settings", "DeviceId", -1), 0);
    }
}

// Three runs of the window, one per handler in order: English, Japanese after the first switch,
// and English again after the second.
TEST_F(MainWindowTest, LanguageSwitchTwiceKeepsTheEditedValuesAndRefillsOnce)
{
    CProfile::WriteProfileString("Settings", "DisplayLanguage", "English.lng");
    // The run starts with type 5, whose six wiring systems show up in systemCounts below.
    CProfile::WriteProfileInt("Settings", "DeviceId", 5);
    CModalDriver driver;
    QStringList uploads, vtPrimaries, ctPrimaries, qtCancels, qtLocales;
    QList<int> systems, level1Counts, systemCounts, aoRows;
    QList<QPoint> places;
    // One snapshot per run; every list below ends with three entries, one for each run.
    auto look = [&](CBasicParameterDialog* w) {
        places.append(w->pos());
        uploads.append(Text(w, Dlg::IDC_UPLOAD));
        // Qt's own standard buttons and file dialogs follow the language file.
        qtCancels.append(QCoreApplication::translate("QPlatformTheme", "Cancel"));
        qtLocales.append(QLocale().name());
        vtPrimaries.append(Text(w, Dlg::IDC_VT_PRIMARY));
        ctPrimaries.append(Text(w, Dlg::IDC_CT_PRIMARY));
        systems.append(Box(w, Dlg::IDC_SYSTEM)->currentIndex());
        level1Counts.append(Box(w, Dlg::IDC_MODEL1)->count());
        systemCounts.append(Box(w, Dlg::IDC_SYSTEM)->count());
        aoRows.append(qobject_cast<QTableWidget*>(FindControl(w, Dlg::IDC_ANALOG_OUTPUTS))->rowCount());
    };
    driver.On<CBasicParameterDialog>(
        [&](CBasicParameterDialog* w) {
            look(w);
            // The place that MovedByUser returns replaces this run's record, so places[0] is where
            // the two later runs must show the window.
            places.back() = MovedByUser(w, QPoint(150, 90));
            Type(Edit(w, Dlg::IDC_VT_PRIMARY), "6600");
            Type(Edit(w, Dlg::IDC_CT_PRIMARY), "300");
            // Item 2 is chosen; the run started on item 5, which is why systems reads {5, 2, 2}.
            Choose(Box(w, Dlg::IDC_SYSTEM), Box(w, Dlg::IDC_SYSTEM)->itemText(2));
            // The language button ends this run; the driver's next handler then sees the window
            // again in the other language.
            PressButton(w, Dlg::IDC_LANGUAGE);
        },
        "English run");
    driver.On<CBasicParameterDialog>(
        [&](CBasicParameterDialog* w) {
            look(w);
            PressButton(w, Dlg::IDC_LANGUAGE);
        },
        "Japanese run");
    driver.On<CBasicParameterDialog>(
        [&](CBasicParameterDialog* w) {
            look(w);
            w->close();
        },
        "English run again");
    CMyDalvexApp app;
    app.InitInstance();
    ASSERT_TRUE(driver.Done()) << driver.Pending().toStdString();
    EXPECT_EQ(uploads, (QStringList{"Upload", QString::fromUtf8("アップロード"), "Upload"}));
    // The window keeps its place across the switches.
    ASSERT_EQ(places.size(), 3);
    // A frame's edges and title bar lie above and left of its client area.
    const QPoint frame = QPoint(150, 90) - places[0];
    EXPECT_TRUE(frame.x() >= 0 && frame.y() >= 0 && frame.manhattanLength() <= 40)
        << "the frame stands round the client area: " << frame.x() << "," << frame.y();
    // All three runs show the window at the place recorded in the first.
    EXPECT_EQ(places, (QList<QPoint>{places[0], places[0], places[0]}));
    EXPECT_EQ(qtCancels, (QStringList{"Cancel", QString::fromUtf8("キャンセル"), "Cancel"}));
    // While a run is open, the default QLocale is the one that matches the language file.
    EXPECT_EQ(qtLocales, (QStringList{"en_US", "ja_JP", "en_US"}));
    // The program ends with the desktop's own.
    EXPECT_EQ(QLocale(), QLocale::system());
    // 110 and 5 are the defaults of the first run; the typed 6600 and 300 come through both
    // switches.
    EXPECT_EQ(vtPrimaries, (QStringList{"110", "6600", "6600"}));
    EXPECT_EQ(ctPrimaries, (QStringList{"5", "300", "300"}));
    EXPECT_EQ(systems, (QList<int>{5, 2, 2}));
    // Nothing of an earlier run stays in the boxes.
    EXPECT_EQ(level1Counts, (QList<int>{2, 2, 2}));
    EXPECT_EQ(systemCounts, (QList<int>{6, 6, 6}));
    EXPECT_EQ(aoRows, (QList<int>{10, 10, 10}));
    EXPECT_TRUE(m_prompts.MessageTexts().empty());
    // After the last close the global set holds the edits made in the first run.
    EXPECT_EQ(g_settings.GetDword(PARAMETER_INPUT_VT1), 6600u);
    EXPECT_EQ(g_settings.GetWord(PARAMETER_INPUT_SYSTEM), 2);
    CProfile::Reload();
    EXPECT_EQ(CProfile::GetProfileString("Settings", "DisplayLanguage"), "English.lng");
    // The edits did not change the unit type, so DeviceId stays 5.
    EXPECT_EQ(CProfile::GetProfileInt("Settings", "DeviceId", -1), 5);
}

// Only the unit type is kept between starts: the typed VT secondary is not, and the next start
// shows that type's default.
TEST_F(MainWindowTest, TheNextStartBeginsWithTheRememberedTypeAndItsDefaults)
{
    CProfile::WriteProfileString("Settings", "DisplayLanguage", "English.lng");
    CModalDriver driver;
    driver.On<CBasicParameterDialog>(
        [](CBasicParameterDialog* w) {
            QComboBox* level2 = Box(w, Dlg::IDC_MODEL2);
            // FPM-4 with "Output 0-10 V" is type 7, the same pair as in
            // WiringSystemsFollowTheUnitType.
            Choose(Box(w, Dlg::IDC_MODEL1), "FPM-4");
            Choose(level2, "Output 0-10 V");
            Type(Edit(w, Dlg::IDC_VT_SECONDARY), "220");
            w->close();
        },
        "first run");
    // A temporary app whose InitInstance runs the whole modal run until the handler closes the
    // window.
    CMyDalvexApp().InitInstance();
    ASSERT_TRUE(driver.Done()) << driver.Pending().toStdString();
    CProfile::Reload();
    // The type of the chosen model reached the profile when the window closed.
    EXPECT_EQ(CProfile::GetProfileInt("Settings", "DeviceId", -1), 7);

    // A new process starts from a fresh set.
    g_settings = CSettings();
    // -1 is no type index, so the check below fails if the handler never ran.
    int typeIndex = -1;
    QString secondary;
    driver.On<CBasicParameterDialog>(
        [&](CBasicParameterDialog* w) {
            typeIndex = w->GetSettings().m_deviceType.GetTypeIndex();
            secondary = Text(w, Dlg::IDC_VT_SECONDARY);
            w->close();
        },
        "second run");
    CMyDalvexApp().InitInstance();
    ASSERT_TRUE(driver.Done()) << driver.Pending().toStdString();
    EXPECT_EQ(typeIndex, 7);
    // 110 is the default, not the 220 typed in the first run.
    EXPECT_EQ(secondary, "110");
}

// 12 is below the VT secondary's lowest value of 50, so the switch is refused with an error.
TEST_F(MainWindowTest, LanguageSwitchWithABadValueStaysInTheSameLanguage)
{
    // Open shows the window and returns, so the test acts on it step by step instead of inside a
    // driver handler.
    OpenMainWindow w;
    w.Open();
    Type(Edit(&w, Dlg::IDC_VT_SECONDARY), "12");
    PressButton(&w, Dlg::IDC_LANGUAGE);
    ASSERT_EQ(m_prompts.MessageTexts().size(), 1u);
    EXPECT_TRUE(m_prompts.MessageTexts()[0].contains("50")) << m_prompts.MessageTexts()[0].toStdString();
    // MB_ICONMASK keeps only the icon bits of the style, so other flags in it do not affect the
    // check.
    EXPECT_EQ(m_prompts.Last().style & MB_ICONMASK, MB_ICONERROR);
    EXPECT_TRUE(w.isVisible());
    // The refused switch left the language name as it was.
    EXPECT_EQ(g_appSettings.DisplayLanguage, "English.lng");
    // The edit to correct has the focus and its text selected.
    EXPECT_EQ(QApplication::focusWidget(), Edit(&w, Dlg::IDC_VT_SECONDARY));
    EXPECT_EQ(Edit(&w, Dlg::IDC_VT_SECONDARY)->selectedText(), "12");
    // The whole text is selected, with the cursor at position 0.
    EXPECT_EQ(Edit(&w, Dlg::IDC_VT_SECONDARY)->cursorPosition(), 0);
}

// Only the exact name "Japanese.lng" leads to English; the other names in these four cases, the
// lower-case spelling among them, lead to Japanese.
TEST_F(MainWindowTest, LanguageToggleFollowsTheStoredName)
{
    for (auto [stored, next] : {std::pair<const char*, const char*>{"English.lng", "Japanese.lng"},
                                {"", "Japanese.lng"},
                                {"japanese.lng", "Japanese.lng"},
                                {"Japanese.lng", "English.lng"}}) {
        g_appSettings.DisplayLanguage = QString::fromLatin1(stored);
        OpenMainWindow w;
        w.Open();
        PressButton(&w, Dlg::IDC_LANGUAGE);
        EXPECT_EQ(g_appSettings.DisplayLanguage, QString::fromLatin1(next)) << stored;
        // A language switch ends the run with IDOK.
        EXPECT_EQ(w.GetResult(), IDOK);
        CProfile::Reload();
        // The new name also reaches the profile, not only g_appSettings.
        EXPECT_EQ(CProfile::GetProfileString("Settings", "DisplayLanguage"), QString::fromLatin1(next));
    }
}

// Each step types a VT secondary and checks the stored word, the voltage range word and the range
// edit that the live check fills.
TEST_F(MainWindowTest, VtSecondaryChecksSetTheRangeWhileTyping)
{
    OpenMainWindow w;
    w.Open();
    struct Step
    {
        const char* typed;
        int secondary;
        int range;
    };
    // 110 sets the range to 150, 220 to 300, 230 to 230; 49 is below 50, so the word and the range
    // stay at 230 from the step before.
    for (const Step& s : {Step{"110", 110, 150}, Step{"220", 220, 300}, Step{"230", 230, 230}, Step{"49", 230, 230}}) {
        Type(Edit(&w, Dlg::IDC_VT_SECONDARY), s.typed);
        EXPECT_EQ(w.GetSettings().GetWord(PARAMETER_INPUT_VT2), s.secondary) << s.typed;
        EXPECT_EQ(w.GetSettings().GetWord(PARAMETER_INPUT_V_RANGE), s.range) << s.typed;
        EXPECT_EQ(Text(&w, Dlg::IDC_RANGE), QString::number(s.range)) << s.typed;
    }
    // Half-typed and bad numbers are dropped without a word.
    Type(Edit(&w, Dlg::IDC_RANGE), "abc");
    Type(Edit(&w, Dlg::IDC_CT_SECONDARY), "9");
    EXPECT_TRUE(m_prompts.MessageTexts().empty());
    EXPECT_EQ(w.GetSettings().GetWord(PARAMETER_INPUT_V_RANGE), 230);
    // 5 is the CT secondary's default; the rejected 9 did not replace it.
    EXPECT_EQ(w.GetSettings().GetWord(PARAMETER_INPUT_CT2), 5);
    Type(Edit(&w, Dlg::IDC_CT_SECONDARY), "1");
    EXPECT_EQ(w.GetSettings().GetWord(PARAMETER_INPUT_CT2), 1);
    // The range edit takes 480 on its own, although the secondary is still 230.
    Type(Edit(&w, Dlg::IDC_RANGE), "480");
    EXPECT_EQ(w.GetSettings().GetWord(PARAMETER_INPUT_V_RANGE), 480);
}

// For each edit, one value below its range, both ends and one value above: the live check and
// StoreControls must accept and refuse exactly the same values.
TEST_F(MainWindowTest, TypingChecksAndStoreControlsTakeTheSameRanges)
{
    OpenMainWindow w;
    w.Open();
    struct Bounds
    {
        int id;
        int word;
        int lowest;
        int highest;
    };
    for (const Bounds& b : {Bounds{Dlg::IDC_VT_SECONDARY, PARAMETER_INPUT_VT2, 50, 480},
                            Bounds{Dlg::IDC_CT_SECONDARY, PARAMETER_INPUT_CT2, 1, 5},
                            Bounds{Dlg::IDC_RANGE, PARAMETER_INPUT_V_RANGE, 50, 480}}) {
        // For the VT secondary this types 49, 50, 480 and 481.
        for (int typed : {b.lowest - 1, b.lowest, b.highest, b.highest + 1}) {
            SCOPED_TRACE(std::to_string(b.id) + ": " + std::to_string(typed));
            const bool inRange = typed >= b.lowest && typed <= b.highest;
            Type(Edit(&w, b.id), QString::number(typed));
            // A refused value leaves the word at its earlier value, which differs from the typed
            // one, so the comparison is true exactly when the value was taken.
            EXPECT_EQ(w.GetSettings().GetWord(b.word) == typed, inRange) << "while typing";
            bool stored = true;
            try {
                // StoreControls throws CException on a refused edit, so the catch tells whether
                // the value got through.
                w.StoreControls(true);
            } catch (const CException&) {
                stored = false;
            }
            EXPECT_EQ(stored, inRange) << "by StoreControls";
        }
        // Good again, so that the next edit's StoreControls gets as far as it.
        Type(Edit(&w, b.id), QString::number(b.highest));
    }
}

TEST_F(MainWindowTest, EnterAndEscDoNothingAndOnlyTheCloseBoxEndsTheRun)
{
    // Set before the window is built, so the window opens on type 0.
    g_settings.m_deviceType.SetTypeIndex(0);
    // DoModal runs the window's own loop, and the driver's handler acts inside it.
    CBasicParameterDialog w;
    CModalDriver driver;
    bool visibleAfterKeys = false;
    driver.On<CBasicParameterDialog>(
        [&](CBasicParameterDialog* dialog) {
            QLineEdit* edit = Edit(dialog, Dlg::IDC_VT_PRIMARY);
            Type(edit, "440");
            QTest::keyClick(edit, Qt::Key_Return);
            // The keypad Enter is a separate key from Return, so both are tried.
            QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
            QTest::keyClick(edit, Qt::Key_Escape);
            // Esc is also sent to a combo box, not only to an edit.
            QTest::keyClick(Box(dialog, Dlg::IDC_SYSTEM), Qt::Key_Escape);
            visibleAfterKeys = dialog->isVisible();
            dialog->close();
        },
        "main window");
    // A run ended by the close box returns 0.
    EXPECT_EQ(w.DoModal(), 0);
    ASSERT_TRUE(driver.Done()) << driver.Pending().toStdString();
    EXPECT_TRUE(visibleAfterKeys);
    // Enter never pressed Upload: no connection dialog came, nothing was shown.
    EXPECT_TRUE(m_prompts.Requests().empty());
    // The close box hands the set on, with what the live checks took.
    EXPECT_EQ(g_settings.m_deviceType.GetTypeIndex(), 0);
    EXPECT_EQ(g_settings.GetDword(PARAMETER_INPUT_VT1), 110u); // the primary has no live check
}

// Type 0 has four wiring systems, so the stored 5 does not fit the box.
TEST_F(MainWindowTest, WiringSystemsFollowTheUnitType)
{
    g_settings.m_deviceType.SetTypeIndex(0);
    g_settings.SetWord(PARAMETER_INPUT_SYSTEM, 5);
    OpenMainWindow w;
    w.Open();
    QComboBox* systems = Box(&w, Dlg::IDC_SYSTEM);
    ASSERT_EQ(systems->count(), 4);
    // The out-of-range 5 shows as the last item, index 3, and the store below writes that 3 back
    // to the set.
    EXPECT_EQ(systems->currentIndex(), 3);
    w.StoreControls(false);
    EXPECT_EQ(w.GetSettings().GetWord(PARAMETER_INPUT_SYSTEM), 3);
    EXPECT_FALSE(FindControl(&w, Dlg::IDC_MODBUS)->isEnabled()); // no Modbus settings on these types
    EXPECT_TRUE(FindControl(&w, Dlg::IDC_PULSE1)->isEnabled());
    EXPECT_TRUE(FindControl(&w, Dlg::IDC_PULSE2)->isEnabled());

    // A choice in the box is taken at once and refreshes the analog outputs.
    Choose(systems, systems->itemText(1));
    EXPECT_EQ(w.GetSettings().GetWord(PARAMETER_INPUT_SYSTEM), 1);

    Choose(Box(&w, Dlg::IDC_MODEL1), "FPM-4");
    // FPM-4 gives type 5: six wiring systems, "Output 4-20 mA" first on level two, and no third
    // level.
    EXPECT_EQ(w.GetSettings().m_deviceType.GetTypeIndex(), 5);
    EXPECT_EQ(Box(&w, Dlg::IDC_SYSTEM)->count(), 6);
    EXPECT_EQ(Box(&w, Dlg::IDC_MODEL2)->currentText(), "Output 4-20 mA");
    EXPECT_FALSE(Box(&w, Dlg::IDC_MODEL3)->isEnabled());
    auto* outputs = qobject_cast<QTableWidget*>(FindControl(&w, Dlg::IDC_ANALOG_OUTPUTS));
    ASSERT_EQ(outputs->rowCount(), 10);
    // Row 9 is labelled "10", so the labels count from 1.
    EXPECT_EQ(outputs->item(9, 0)->text(), "10");
    EXPECT_FALSE(outputs->item(0, 3)->text().isEmpty());
    // Column 3 shows the output unit, mA for this model and V after the change to type 7 below.
    EXPECT_TRUE(outputs->item(0, 3)->text().contains("mA")) << outputs->item(0, 3)->text().toStdString();

    Choose(Box(&w, Dlg::IDC_MODEL2), "Output 0-10 V");
    EXPECT_EQ(w.GetSettings().m_deviceType.GetTypeIndex(), 7);
    EXPECT_TRUE(outputs->item(0, 3)->text().contains("V")) << outputs->item(0, 3)->text().toStdString();
    EXPECT_TRUE(m_prompts.MessageTexts().empty());
}

// Types 1 and 6 are in no model entry: the window shows the first entry, but
// the next store must not turn the set into type 0.
TEST_F(MainWindowTest, AUnitTypeWithoutModelEntryKeepsItsType)
{
    // Each pass starts from a fresh set, so the change to type 3 made in the first pass cannot
    // carry into the second.
    for (int type : {1, 6}) {
        g_settings = CSettings();
        g_settings.m_deviceType.SetTypeIndex(type);
        OpenMainWindow w;
        w.Open();
        EXPECT_EQ(Box(&w, Dlg::IDC_MODEL1)->currentText(), "FPM-3");
        EXPECT_EQ(Box(&w, Dlg::IDC_MODEL2)->currentText(), "Output 4-20 mA");
        w.StoreControls(false);
        EXPECT_EQ(w.GetSettings().m_deviceType.GetTypeIndex(), type);
        // The option bits stay those of the type that was set, not those of the entry on display.
        EXPECT_EQ(w.GetSettings().m_deviceType.GetOptionBits(), type == 1 ? 0x1000 : 0x1010);
        // A model the user picks does change it.
        Choose(Box(&w, Dlg::IDC_MODEL2), "Output 0-5 V");
        EXPECT_EQ(w.GetSettings().m_deviceType.GetTypeIndex(), 3);
        w.StoreControls(false);
        EXPECT_EQ(w.GetSettings().m_deviceType.GetTypeIndex(), 3);
    }
}

// A bad edit stops the model change: the boxes go back to the set's model so
// that a later store does not relabel the set behind the unit type change.
TEST_F(MainWindowTest, AFailedModelChangeShowsTheSetsModelAgain)
{
    g_settings.m_deviceType.SetTypeIndex(0);
    OpenMainWindow w;
    w.Open();
    // "abc" is not a number, so the store that the model change needs fails.
    Type(Edit(&w, Dlg::IDC_VT_PRIMARY), "abc");
    Choose(Box(&w, Dlg::IDC_MODEL1), "FPM-4");
    ASSERT_EQ(m_prompts.MessageTexts().size(), 1u);
    EXPECT_EQ(m_prompts.Last().style & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(w.GetSettings().m_deviceType.GetTypeIndex(), 0);
    EXPECT_EQ(Box(&w, Dlg::IDC_MODEL1)->currentText(), "FPM-3");
    // GetModelText(0) must go back too, not only the box, or a later store would go by the
    // level-one text that was refused.
    EXPECT_EQ(w.GetModelText(0), "FPM-3");
    EXPECT_EQ(Box(&w, Dlg::IDC_MODEL2)->currentText(), "Output 4-20 mA");
    // The user's text stays to be corrected, selected, with the focus.
    EXPECT_EQ(Text(&w, Dlg::IDC_VT_PRIMARY), "abc");
    EXPECT_EQ(QApplication::focusWidget(), Edit(&w, Dlg::IDC_VT_PRIMARY));
    EXPECT_EQ(Edit(&w, Dlg::IDC_VT_PRIMARY)->selectedText(), "abc");

    // With a good value the store succeeds, and the type is still 0, not the refused FPM-4.
    Type(Edit(&w, Dlg::IDC_VT_PRIMARY), "440");
    w.StoreControls(false);
    EXPECT_EQ(w.GetSettings().m_deviceType.GetTypeIndex(), 0);
    EXPECT_EQ(w.GetSettings().GetDword(PARAMETER_INPUT_VT1), 440u);
}

// The first three edits pass the live checks, so their words change as they are typed;
// StoreControls must stop at the CT primary.
TEST_F(MainWindowTest, StoreControlsChecksEachEditInOrder)
{
    OpenMainWindow w;
    w.Open();
    Type(Edit(&w, Dlg::IDC_VT_PRIMARY), "400000");
    Type(Edit(&w, Dlg::IDC_VT_SECONDARY), "480");
    // 20001 is above the CT primary's highest value, 20000, the limit that the pulse test's
    // message names.
    Type(Edit(&w, Dlg::IDC_CT_PRIMARY), "20001");
    Type(Edit(&w, Dlg::IDC_CT_SECONDARY), "0");
    // The CT secondary's 0 is never reached, since the store stops at the CT primary.
    EXPECT_THROW(w.StoreControls(false), CException);
    // Words before the failing edit are stored; the failing one and later ones are not.
    EXPECT_EQ(w.GetSettings().GetDword(PARAMETER_INPUT_VT1), 400000u);
    EXPECT_EQ(w.GetSettings().GetWord(PARAMETER_INPUT_VT2), 480);
    // 5 is the CT primary's default; 20001 was not stored.
    EXPECT_EQ(w.GetSettings().GetWord(PARAMETER_INPUT_CT1), 5);
    EXPECT_EQ(QApplication::focusWidget(), Edit(&w, Dlg::IDC_CT_PRIMARY));
    // "0x10" is read as hexadecimal 16 and taken; the store then stops at the CT secondary's 0,
    // which gets the focus.
    Type(Edit(&w, Dlg::IDC_CT_PRIMARY), "0x10");
    EXPECT_THROW(w.StoreControls(false), CException);
    EXPECT_EQ(w.GetSettings().GetWord(PARAMETER_INPUT_CT1), 16);
    EXPECT_EQ(QApplication::focusWidget(), Edit(&w, Dlg::IDC_CT_SECONDARY));
}

TEST_F(MainWindowTest, ModelBoxesSelectExactTextsAndRefillLowerLevels)
{
    // "ABC" is a prefix of "ABC2"; "Q" entries have a third level, "ABC" ones have none.
    ScopedLanguageFile file(QStringLiteral("ModelTest.lng"), LanguageFileText(QStringLiteral(
        "<list name=\"Model\"><text name=\"0\">ABC|One</text><text name=\"2\">ABC2|One</text>"
        "<text name=\"3\">ABC2|Two</text><text name=\"4\">Q|R|x</text><text name=\"5\">Q|R|y</text>"
        "<text name=\"7\">Q|S</text><text name=\"8\">Q|T|z</text><text name=\"9\">Q|T|w</text></list>")));
    // Each entry's name is the type index and its text the levels split by '|'; no entry is named
    // 1 or 6.
    g_appSettings.DisplayLanguage = file.Name();
    g_settings.m_deviceType.SetTypeIndex(0);
    OpenMainWindow w;
    w.Open();
    // Level one lists each distinct first part once, in file order; exact matching keeps "ABC"
    // from picking the "ABC2" entries.
    EXPECT_EQ(Items(Box(&w, Dlg::IDC_MODEL1)), (QStringList{"ABC", "ABC2", "Q"}));
    EXPECT_EQ(Box(&w, Dlg::IDC_MODEL1)->currentText(), "ABC");
    EXPECT_EQ(Items(Box(&w, Dlg::IDC_MODEL2)), (QStringList{"One"}));
    EXPECT_FALSE(Box(&w, Dlg::IDC_MODEL3)->isEnabled());

    // Q gives R, S and T on level two; R's third level is x and y, and y is entry 5, so the type
    // becomes 5.
    Choose(Box(&w, Dlg::IDC_MODEL1), "Q");
    // Level 2 falls back to its first item, level 3 to its last.
    EXPECT_EQ(Items(Box(&w, Dlg::IDC_MODEL2)), (QStringList{"R", "S", "T"}));
    EXPECT_EQ(Items(Box(&w, Dlg::IDC_MODEL3)), (QStringList{"x", "y"}));
    EXPECT_TRUE(Box(&w, Dlg::IDC_MODEL3)->isEnabled());
    EXPECT_EQ(Box(&w, Dlg::IDC_MODEL3)->currentText(), "y");
    EXPECT_EQ(w.GetSettings().m_deviceType.GetTypeIndex(), 5);

    // x is entry 4.
    Choose(Box(&w, Dlg::IDC_MODEL3), "x");
    EXPECT_EQ(w.GetSettings().m_deviceType.GetTypeIndex(), 4);
    // Q|S has no third level, so that box is disabled and the type is entry 7.
    Choose(Box(&w, Dlg::IDC_MODEL2), "S");
    EXPECT_FALSE(Box(&w, Dlg::IDC_MODEL3)->isEnabled());
    EXPECT_EQ(w.GetSettings().m_deviceType.GetTypeIndex(), 7);
    // Choosing the same text again changes nothing.
    Choose(Box(&w, Dlg::IDC_MODEL2), "S");
    EXPECT_EQ(w.GetSettings().m_deviceType.GetTypeIndex(), 7);

    // The set is changed directly, and UpdateControls moves the boxes to its entry, "ABC2|One".
    w.GetSettings().m_deviceType.SetTypeIndex(2);
    w.UpdateControls();
    EXPECT_EQ(Box(&w, Dlg::IDC_MODEL1)->currentText(), "ABC2");
    EXPECT_EQ(Box(&w, Dlg::IDC_MODEL2)->currentText(), "One");
    EXPECT_TRUE(m_prompts.MessageTexts().empty());
}

TEST_F(MainWindowTest, AMissingLanguageFileIsReportedAndTheWindowStillRuns)
{
    // The window was run in Japanese first: the run after the switch starts from the template's texts.
    g_appSettings.DisplayLanguage = QStringLiteral("Japanese.lng");
    OpenMainWindow w;
    w.Open();
    // Makes sure the first open really was in Japanese, so the English texts below come from the
    // template, not from the first run.
    ASSERT_NE(Text(&w, Dlg::IDC_UPLOAD), "Upload");
    g_appSettings.DisplayLanguage = QStringLiteral("Missing.lng");
    w.Open();
    ASSERT_EQ(m_prompts.MessageTexts().size(), 1u);
    // The message names the file that could not be read.
    EXPECT_TRUE(m_prompts.MessageTexts()[0].startsWith("Can't read resource file \"Missing.lng\".\n"));
    EXPECT_EQ(m_prompts.Last().style & MB_ICONMASK, MB_ICONERROR);
    // Template texts, no model items, empty wiring-system items; the rest is filled.
    EXPECT_EQ(Text(&w, Dlg::IDC_UPLOAD), "Upload");
    EXPECT_EQ(Text(&w, Dlg::IDC_INPUT_GROUP), "Input");
    EXPECT_EQ(Text(&w, Dlg::IDC_SYSTEM_LABEL), "System");
    EXPECT_EQ(w.windowTitle(), "Ombrix Version1.1.15");
    // With no language file there are no model items, so both model boxes are empty and level
    // three is disabled.
    EXPECT_EQ(Box(&w, Dlg::IDC_MODEL1)->count(), 0);
    EXPECT_EQ(Box(&w, Dlg::IDC_MODEL2)->count(), 0);
    EXPECT_FALSE(Box(&w, Dlg::IDC_MODEL3)->isEnabled());
    // Six items, the wiring-system count of type 5, but no texts.
    EXPECT_EQ(Box(&w, Dlg::IDC_SYSTEM)->count(), 6);
    EXPECT_EQ(Text(&w, Dlg::IDC_VT_PRIMARY), "110");
    EXPECT_EQ(FindControl(&w, Dlg::IDC_UPLOAD)->toolTip(), QString());
    // The stand-in model does not relabel the set.
    w.StoreControls(false);
    // Without model items the store leaves the set's type at 5.
    EXPECT_EQ(w.GetSettings().m_deviceType.GetTypeIndex(), 5);
    // The live checks work.
    Type(Edit(&w, Dlg::IDC_VT_SECONDARY), "220");
    // 220 gives a range of 300, as in VtSecondaryChecksSetTheRangeWhileTyping.
    EXPECT_EQ(Text(&w, Dlg::IDC_RANGE), "300");
}

TEST_F(MainWindowTest, ToolTipsComeFromTheMessagesAndAreCut)
{
    const QString longTip(100, QLatin1Char('x'));
    // A character outside the basic plane across the cut goes whole or not at all.
    const QString wideTip = QString(78, QLatin1Char('y')) + QString::fromUtf8("\xF0\x9F\x98\x80z");
    ScopedLanguageFile file(QStringLiteral("TipTest.lng"),
                            LanguageFileText(QStringLiteral("<message><text name=\"TT_UPLOAD\">Read it</text>"
                                                            "<text name=\"TT_SAVE_FILE\">%2</text>"
                                                            "<text name=\"TT_LANG\">%1</text></message>")
                                                 .arg(longTip, wideTip)));
    g_appSettings.DisplayLanguage = file.Name();
    OpenMainWindow w;
    w.Open();
    EXPECT_EQ(FindControl(&w, Dlg::IDC_UPLOAD)->toolTip(), "Read it");
    // 100 characters are cut to 79.
    EXPECT_EQ(FindControl(&w, Dlg::IDC_LANGUAGE)->toolTip(), longTip.left(79));
    // The split character is dropped whole, leaving the 78 "y".
    EXPECT_EQ(FindControl(&w, Dlg::IDC_SAVE_FILE)->toolTip(), wideTip.left(78));
    // Controls with no message in the file get no tool tip.
    EXPECT_EQ(FindControl(&w, Dlg::IDC_DOWNLOAD)->toolTip(), QString());
    EXPECT_EQ(FindControl(&w, Dlg::IDC_PASSCODE)->toolTip(), QString());
}

TEST_F(MainWindowTest, AnalogOutputColumnsShareTheListsWidthAndCutNoTextInEachLanguage)
{
    // Designed widths grow to the texts; the surplus is shared in proportion.
    EXPECT_EQ(ShareColumnWidths({30, 120, 300, 0}, {20, 200, 100, 150}, 780), (std::vector<int>{34, 229, 344, 173}));
    // At 600 the larger widths already need 680, so nothing is shrunk and no column is cut below
    // its text.
    EXPECT_EQ(ShareColumnWidths({30, 120, 300, 0}, {20, 200, 100, 150}, 600), (std::vector<int>{30, 200, 300, 150}));

    // The pictures go to a screenshots folder one level above the program's own folder.
    const QString folder = QDir(GetModuleDirectory()).absoluteFilePath(QStringLiteral("../screenshots"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* language : {"English", "Japanese"}) {
        SCOPED_TRACE(language);
        g_appSettings.DisplayLanguage = QString::fromLatin1(language) + QStringLiteral(".lng");
        OpenMainWindow w;
        w.Open();
        auto* list = qobject_cast<QTableWidget*>(FindControl(&w, Dlg::IDC_ANALOG_OUTPUTS));
        const QFontMetrics metrics(list->font());
        int total = 0;
        for (int column = 0; column < 4; ++column) {
            total += list->columnWidth(column);
            for (int row = 0; row < list->rowCount(); ++row) {
                const QTableWidgetItem* item = list->item(row, column);
                const QString text = item ? item->text() : QString();
                // Every cell text is strictly narrower than its column, so none is cut.
                EXPECT_LT(metrics.horizontalAdvance(text), list->columnWidth(column)) << text.toStdString();
            }
        }
        // The columns fill the viewport exactly, with no gap and no horizontal scroll.
        EXPECT_EQ(total, list->viewport()->width());
        // The picture (kept for a look by eye) is the whole window.
        const QPixmap picture = w.grab();
        // grab takes the whole window at its own size.
        EXPECT_EQ(picture.size(), w.size());
        const QString path = folder + QStringLiteral("/main-window-") + QString::fromLatin1(language) +
                             QStringLiteral(".png");
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
    }
    EXPECT_TRUE(m_prompts.MessageTexts().empty());
}

TEST_F(MainWindowTest, AnalogOutputRowOpensItsChannelAndRefreshesTheList)
{
    OpenMainWindow w;
    w.Open();
    auto* list = qobject_cast<QTableWidget*>(FindControl(&w, Dlg::IDC_ANALOG_OUTPUTS));
    ASSERT_NE(list, nullptr);
    CModalDriver driver;
    int channel = -1;
    int ctPrimary = 0;
    driver.On<CAnalogOutputDialog>(
        [&](CAnalogOutputDialog* d) {
            channel = d->GetChannel();
            ctPrimary = d->GetSettings().GetWord(PARAMETER_INPUT_CT1);
            auto* upper = d->GetDlgItemAs<QLineEdit>(CAnalogOutputDialog::IDC_INPUT100);
            // 60 typed here is stored as 6000 in the set's signed word.
            upper->setText(QStringLiteral("60"));
            PressButton(d, IDOK);
        },
        "analog-output dialog by double click");

    // The window's edits are stored first, so the dialog sees them.
    Type(Edit(&w, Dlg::IDC_CT_PRIMARY), "250");
    const QString before = list->item(2, 2)->text();
    list->selectRow(2);
    const QRect cell = list->visualItemRect(list->item(2, 1));
    // The single click selects the row first, since a double click without a selected row opens
    // nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(driver.Done()) << driver.Pending().toStdString();
    // Row 2 opens channel 2, so rows and channels count from 0 alike.
    EXPECT_EQ(channel, 2);
    EXPECT_EQ(ctPrimary, 250);
    EXPECT_EQ(static_cast<std::int16_t>(w.GetSettings().GetWord(AnalogOutputWordNumber(2, AOUT_WORD_INPUT100))),
              6000);
    // The list is refilled after OK: the scaling text of the channel changed.
    EXPECT_NE(list->item(2, 2)->text(), before);
    EXPECT_EQ(list->item(2, 2)->text(), CAnalogOutputEnumerationInterface(&w.GetSettings(), false).GetScalingText(2));

    // Enter while the list has the focus; Cancel changes nothing.
    bool opened = false;
    driver.On<CAnalogOutputDialog>(
        [&](CAnalogOutputDialog* d) {
            opened = d->GetChannel() == 2;
            d->GetDlgItemAs<QLineEdit>(CAnalogOutputDialog::IDC_INPUT100)->setText(QStringLiteral("70"));
            PressButton(d, IDCANCEL);
        },
        "analog-output dialog by Enter");
    // Keys reach the list only in the active window, so the window is made active and the test
    // waits for it.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(driver.Done()) << driver.Pending().toStdString();
    EXPECT_TRUE(opened);
    // After Cancel the text still matches the set, which kept the 6000 from OK.
    EXPECT_EQ(list->item(2, 2)->text(), CAnalogOutputEnumerationInterface(&w.GetSettings(), false).GetScalingText(2));
    EXPECT_TRUE(m_prompts.MessageTexts().empty());

    // Without a selected row nothing opens, by Enter or by a double click.
    opened = false;
    driver.On<CAnalogOutputDialog>(
        [&](CAnalogOutputDialog* d) {
            opened = true;
            PressButton(d, IDCANCEL);
        },
        "no dialog");
    list->clearSelection();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    // A double click by signal, with no selected row.
    emit list->doubleClicked(list->model()->index(3, 1));
    // The wait lets a dialog that was queued come up before the check.
    QTest::qWait(30);
    EXPECT_FALSE(opened);

    // A rejected edit in the window is shown and the dialog does not open.
    list->selectRow(4);
    // 12 is refused by the VT secondary, so the store before the dialog fails and the error is
    // shown first.
    Type(Edit(&w, Dlg::IDC_VT_SECONDARY), "12");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QTest::qWait(30);
    EXPECT_FALSE(opened);
    ASSERT_EQ(m_prompts.MessageTexts().size(), 1u);
    // The refused edit gets the focus back.
    EXPECT_EQ(w.focusWidget(), Edit(&w, Dlg::IDC_VT_SECONDARY));
}

TEST_F(MainWindowTest, AnalogOutputListIsOneTabStopAndArrowsMoveItsRow)
{
    OpenMainWindow w;
    w.Open();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* list = qobject_cast<QTableWidget*>(FindControl(&w, Dlg::IDC_ANALOG_OUTPUTS));
    ASSERT_NE(list, nullptr);
    // -1 unless exactly one row is selected.
    const auto selectedRow = [list] {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() : -1;
    };

    // From the last cell of a row and from the first: a step inside the list
    // would land on the next or the previous row.
    for (const auto& [column, modifier] : {std::pair{3, Qt::NoModifier}, std::pair{0, Qt::ShiftModifier}}) {
        // Tab from the last column and Shift+Tab from the first column, the two places where a
        // step inside the list would move to another row.
        list->setCurrentCell(2, column);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Tab, modifier);
        EXPECT_NE(w.focusWidget(), list) << "modifier " << modifier;
        EXPECT_NE(w.focusWidget(), nullptr);
        // Leaving the list keeps its selected row.
        EXPECT_EQ(selectedRow(), 2) << "modifier " << modifier;
    }

    list->setFocus();
    // Down and Up move the selected row by one without the focus leaving the list.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(selectedRow(), 3);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(w.focusWidget(), list);
}

TEST_F(MainWindowTest, SettingCommandsEditTheWindowsSetOnlyOnOk)
{
    // Sets the global set to the lowest type index with the capability; if none has it, the lambda
    // fails and the set is left on the last index tried.
    const auto typeWith = [](std::uint64_t capability) {
        for (int type = 0; type < DEVICE_TYPE_COUNT; ++type) {
            g_settings.m_deviceType.SetTypeIndex(type);
            if (g_settings.m_deviceType.HasCapability(capability))
                return;
        }
        FAIL() << "no unit type has " << capability;
    };
    OpenMainWindow w;
    w.Open();
    // No unit type of the table offers the Modbus settings: the button is
    // disabled for every unit, and only a test reaches its command.
    ASSERT_FALSE(FindControl(&w, Dlg::IDC_MODBUS)->isEnabled());
    // Enabled by hand, so that PressButton reaches the Modbus command.
    FindControl(&w, Dlg::IDC_MODBUS)->setEnabled(true);
    const auto word = [&](int number) { return w.GetSettings().GetWord(number); };
    CModalDriver driver;
    // setText replaces the dialog edit's text without key events.
    const auto typeInto = [](CDialog* d, int id, const char* text) { d->GetDlgItemAs<QLineEdit>(id)->setText(QString::fromLatin1(text)); };

    driver.On<CAdvancedDialog>(
        [&](CAdvancedDialog* d) {
            typeInto(d, CAdvancedDialog::IDC_CUTOUT_U, "2.5");
            PressButton(d, IDOK);
        },
        "other settings");
    PressButton(&w, Dlg::IDC_OTHERS);
    // "2.5" is stored as 25, in tenths.
    EXPECT_EQ(word(PARAMETER_INPUT_CUTOUT_U), 25);

    // Kept to show that Cancel leaves the Modbus address as it was.
    const std::uint16_t address = word(PARAMETER_MODBUS_ADDRESS);
    driver.On<CModbusDialog>(
        [&](CModbusDialog* d) {
            typeInto(d, CModbusDialog::IDC_ADDRESS, "17");
            PressButton(d, IDCANCEL);
        },
        "Modbus settings");
    PressButton(&w, Dlg::IDC_MODBUS);
    EXPECT_EQ(word(PARAMETER_MODBUS_ADDRESS), address);

    driver.On<CPasscodeDialog>(
        [&](CPasscodeDialog* d) {
            typeInto(d, CPasscodeDialog::IDC_NEW_PASSCODE, "0123");
            typeInto(d, CPasscodeDialog::IDC_CONFIRM_PASSCODE, "0123");
            PressButton(d, IDOK);
        },
        "passcode setting");
    PressButton(&w, Dlg::IDC_PASSCODE);
    // "0123" is stored as the number 123.
    EXPECT_EQ(word(PARAMETER_PASSCODE), 123);

    // All three dialogs came up, each once.
    ASSERT_TRUE(driver.Done()) << driver.Pending().toStdString();
    w.close();

    // Po2 on a unit with pulse outputs: the window's edits reach the set
    // first, since the weights follow them.
    typeWith(CAPABILITY_PULSE1 | CAPABILITY_PULSE2);
    OpenMainWindow p;
    p.Open();
    const auto pulseWord = [&](int number) { return p.GetSettings().GetWord(number); };
    // Kept to show that editing output 2 leaves output 1 alone.
    const std::uint16_t firstOutput = pulseWord(PulseOutputWordNumber(0, PULSE_WORD_DURATION));
    int ctPrimarySeen = 0;
    driver.On<CPulseDialog>(
        [&](CPulseDialog* d) {
            ctPrimarySeen = d->GetSettings().GetWord(PARAMETER_INPUT_CT1);
            // Index 19 is stored as 20 in the duration word.
            d->GetDlgItemAs<QComboBox>(CPulseDialog::IDC_DURATION)->setCurrentIndex(19);
            PressButton(d, IDOK);
        },
        "pulse output 2");
    Type(Edit(&p, Dlg::IDC_CT_PRIMARY), "250");
    PressButton(&p, Dlg::IDC_PULSE2);
    ASSERT_TRUE(driver.Done()) << driver.Pending().toStdString();
    EXPECT_EQ(ctPrimarySeen, 250);
    // PulseOutputWordNumber counts outputs from 0, so 1 is output 2.
    EXPECT_EQ(pulseWord(PulseOutputWordNumber(1, PULSE_WORD_DURATION)), 20);
    EXPECT_EQ(pulseWord(PulseOutputWordNumber(0, PULSE_WORD_DURATION)), firstOutput);
    EXPECT_TRUE(m_prompts.MessageTexts().empty());

    // Po1 with a value the window rejects: its error, and no pulse dialog.
    driver.On<CPulseDialog>([](CPulseDialog* d) { PressButton(d, IDCANCEL); }, "pulse output 1");
    // 30000 is above the CT primary's highest value, so the store before the pulse dialog fails.
    Type(Edit(&p, Dlg::IDC_CT_PRIMARY), "30000");
    PressButton(&p, Dlg::IDC_PULSE1);
    // Gives a queued dialog time to come up before the checks.
    QTest::qWait(50);
    EXPECT_EQ(driver.Pending(), "pulse output 1");
    ASSERT_EQ(m_prompts.MessageTexts().size(), 1u);
    EXPECT_TRUE(m_prompts.MessageTexts()[0].contains("20000")) << m_prompts.MessageTexts()[0].toStdString();
    // The refused text is selected for the user to correct.
    EXPECT_EQ(Edit(&p, Dlg::IDC_CT_PRIMARY)->selectedText(), "30000");
}
