/*
 * Tests CUiPrompts in two ways: through an installed CScriptedPrompts handler that records each
 * request, and through the real QMessageBox and QFileDialog, which WhileModal callbacks inspect
 * and then close. The file-dialog tests use TempHome to point HOME at a fresh folder and
 * QtLanguage to switch Qt's catalogue and default locale. CutParts lists any header, cell or side
 * panel entry shown narrower than its size hint. Together they check the start folder for each
 * file kind, that nothing is cut off in English or Japanese, that cells follow the default locale,
 * and that user-set widths and the dialog's geometry survive a change of folder.
 */
#include "platform/CProfile.h"
#include "platform/CUiPrompts.h"
#include "support/CScriptedPrompts.h"
#include "support/TempProfile.h"
#include "support/WhileModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

TEST(UiPrompts, FiltersFromTheLanguageFileBecomeQtFilters)
{
    // "*.*" is every file, also one without a dot.
    EXPECT_EQ(CUiPrompts::ToQtFilter("Text (*.a)|*.a|All (*.*)|*.*||"), "Text (*.a);;All (*)");
    // A single description and pattern pair becomes the description with the pattern in
    // parentheses, so "Parameter files" and "*.prm" give "Parameter files (*.prm)".
    EXPECT_EQ(CUiPrompts::ToQtFilter("Parameter files|*.prm|"), "Parameter files (*.prm)");
    // Patterns separated by semicolons become separated by spaces, and the double bar ends the
    // list, so the "Ignored|*.x|" pair after it is dropped.
    EXPECT_EQ(CUiPrompts::ToQtFilter("Reports (*.csv;*.txt)|*.csv;*.txt||Ignored|*.x|"), "Reports (*.csv *.txt)");
    // An empty string gives an empty filter, not one with an empty entry.
    EXPECT_EQ(CUiPrompts::ToQtFilter(""), "");
}

TEST(UiPrompts, AnInstalledHandlerAnswersEverything)
{
    TempProfile profile;
    CScriptedPrompts prompts;
    // Answers are consumed in call order: IDNO for the first message box and the path for the
    // first file prompt.
    prompts.QueueAnswer(IDNO);
    prompts.QueuePath("/tmp/a.prm");
    EXPECT_EQ(CUiPrompts::MessageBox(nullptr, "Reset?", {}, MB_YESNO | MB_ICONQUESTION), IDNO);
    // With no answer left in the queue, a plain box still returns IDOK.
    EXPECT_EQ(CUiPrompts::MessageBox(nullptr, "Done", "Caption"), IDOK);
    EXPECT_EQ(CUiPrompts::GetOpenFileName(nullptr, "P|*.prm|", "prm"), "/tmp/a.prm");
    // With no path left in the queue, the save prompt returns an empty string.
    EXPECT_EQ(CUiPrompts::GetSaveFileName(nullptr, "P|*.prm|", "prm", "unit.prm"), "");

    // All four calls are recorded, in the order they were made.
    ASSERT_EQ(prompts.Count(), 4u);
    const auto& asked = prompts.Requests();
    EXPECT_EQ(asked[0].text, "Reset?");
    EXPECT_EQ(asked[0].caption, "Ombrix") << "the program's name when none is given";
    EXPECT_EQ(asked[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(asked[1].caption, "Caption");
    EXPECT_EQ(asked[2].kind, PromptRequest::Kind::OpenFile);
    EXPECT_EQ(asked[2].filter, "P|*.prm|");
    EXPECT_EQ(asked[3].kind, PromptRequest::Kind::SaveFile);
    // For a save prompt, the suggested file name is recorded in the text field.
    EXPECT_EQ(asked[3].text, "unit.prm");
    EXPECT_EQ(asked[3].defaultExtension, "prm");
}

TEST(UiPrompts, TheRealMessageBoxFollowsTheStyle)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // The callback only records what the box was built with and clicks No. The assertions follow
    // once MessageBox has returned.
    WhileModal<QMessageBox>([&](QMessageBox& box) {
        icon = box.icon();
        buttons = box.standardButtons();
        box.button(QMessageBox::No)->click();
    });
    // The markup in the text checks, in the second box below, that text is shown as plain text.
    // Clicking No must come back as IDNO.
    EXPECT_EQ(CUiPrompts::MessageBox(nullptr, "<b>Reset?</b>", {}, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);

    WhileModal<QMessageBox>([&](QMessageBox& box) {
        icon = box.icon();
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        box.button(QMessageBox::Ok)->click();
    });
    // An icon flag with no button flags gives a single OK button and the Critical icon.
    EXPECT_EQ(CUiPrompts::MessageBox(nullptr, "Failed", {}, MB_ICONERROR), IDOK);
    EXPECT_EQ(icon, QMessageBox::Critical);
}

namespace {

// A private, empty profile and home folder for one test, with a "units"
// folder in the home. The file dialog's side panel shows the home's name,
// so it is a name of its own, not the temporary folder's random one.
class TempHome
{
public:
    // m_root is declared before m_path, so the temporary folder already exists when m_path is
    // built from its path.
    explicit TempHome(const QString& name = QStringLiteral("home"))
        : m_path(m_root.path() + '/' + name), m_oldHome(qgetenv("HOME"))
    {
        QDir().mkpath(m_path + "/units");
        // HOME is switched only after the folder and its "units" subfolder exist.
        qputenv("HOME", m_path.toLocal8Bit());
    }
    // The destructor body runs before the members are destroyed, so HOME points back to its
    // earlier value before the temporary folder is removed.
    ~TempHome() { qputenv("HOME", m_oldHome); }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    QString Path() const { return m_path; }

private:
    // Declared first so that its profile outlives the folder members.
    TempProfile m_profile;
    QTemporaryDir m_root;
    QString m_path;
    QByteArray m_oldHome;
};

// Qt's texts and default locale as the program sets them for a language
// file: Qt's Japanese catalogue and ja_JP, or en_US. The earlier default
// locale comes back at the end.
class QtLanguage
{
public:
    // m_earlier is declared first, so it captures the default locale before the constructor body
    // changes it.
    explicit QtLanguage(bool japanese)
        : m_locale(japanese ? QLocale(QLocale::Japanese, QLocale::Japan) : QLocale(QLocale::English, QLocale::UnitedStates))
    {
        // Only Japanese loads a catalogue. Ready() is false if the catalogue is not found or
        // cannot be installed, while English stays ready with no translator.
        if (japanese)
            m_ready = m_translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
                      && QCoreApplication::installTranslator(&m_translator);
        QLocale::setDefault(m_locale);
    }
    // Restores the locale captured at construction, even after several QtLanguage objects in a
    // row.
    ~QtLanguage() { QLocale::setDefault(m_earlier); }
    QtLanguage(const QtLanguage&) = delete;
    QtLanguage& operator=(const QtLanguage&) = delete;
    bool Ready() const { return m_ready; }
    const QLocale& Locale() const { return m_locale; }

private:
    QLocale m_earlier;
    QLocale m_locale;
    QTranslator m_translator; // removes itself when it goes
    bool m_ready = true;
};

// The header sections and cells of the file list and, unless only the
// columns are asked for, the side panel's entries that are shown narrower
// than they need.
QStringList CutParts(const QFileDialog& dialog, bool columnsOnly = false)
{
    // The list and the side panel are found by the object names they carry inside Qt's own dialog.
    const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    const auto* side = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!list || !side)
        return {QStringLiteral("no file list or side panel")};
    QStringList cut;
    // Adds one line of text for each part that is shown narrower than its size hint.
    const auto check = [&cut](const QString& what, int shown, int needed) {
        if (shown < needed)
            cut.append(QStringLiteral("%1 shows %2 of %3").arg(what).arg(shown).arg(needed));
    };
    const QHeaderView* header = list->header();
    const int listRight = list->viewport()->width();
    for (int column = 0; column < header->count(); ++column) {
        const int left = header->sectionViewportPosition(column);
        // The shown width is the section clipped at the viewport's right edge. For example, a
        // section at x 500 that is 200 wide in a 600-wide viewport shows 100.
        const int shown = qMin(header->sectionSize(column), listRight - left);
        const QString name = list->model()->headerData(column, Qt::Horizontal).toString();
        check(QStringLiteral("header %1").arg(name), shown, header->sectionSizeHint(column));
        // Every cell in the column is measured against the column's shown width, not its own
        // rectangle.
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QModelIndex cell = list->model()->index(row, column, list->rootIndex());
            check(QStringLiteral("cell %1").arg(cell.data().toString()), shown, list->sizeHintForIndex(cell).width());
        }
    }
    // With columnsOnly set, the loop condition is false before the first entry, so the side panel
    // is skipped.
    for (int row = 0; !columnsOnly && row < side->model()->rowCount(); ++row) {
        const QModelIndex entry = side->model()->index(row, 0);
        const QRect rect = side->visualRect(entry);
        check(QStringLiteral("side panel entry %1").arg(entry.data().toString()),
              qMin(rect.width(), side->viewport()->width() - rect.left()), side->sizeHintForIndex(entry).width());
    }
    return cut;
}

} // namespace

TEST(UiPrompts, TheRealFileDialogStartsInTheFolderLastUsedForItsKindElseAtHome)
{
    TempHome home;
    const QString chosen = home.Path() + "/units/a.cfg";

    QStringList startFolders;
    // Queues a callback for the next dialog: an empty path cancels it, any other path is selected
    // and accepted.
    const auto answer = [&](const QString& path) {
        // path is captured by value because the callback runs later, inside the prompt call.
        WhileModal<QFileDialog>([&, path](QFileDialog& dialog) {
            startFolders.append(dialog.directory().absolutePath());
            if (path.isEmpty())
                dialog.reject();
            else {
                dialog.selectFile(path);
                // The cast reaches QDialog's public accept(), which still dispatches to
                // QFileDialog's override.
                static_cast<QDialog&>(dialog).accept();
            }
        });
    };
    answer(chosen);
    // No folder has been used for .cfg yet, so the dialog starts at home. The chosen file lies in
    // "units".
    EXPECT_EQ(CUiPrompts::GetSaveFileName(nullptr, "P (*.cfg)|*.cfg|", "cfg"), chosen);
    answer({});
    // The open dialog starts in "units" even though that folder was chosen in a save dialog: the
    // kind is the extension, not the direction.
    CUiPrompts::GetOpenFileName(nullptr, "P (*.cfg)|*.cfg|", "cfg");
    answer({});
    // .csv has no folder of its own yet, so it starts at home again.
    CUiPrompts::GetSaveFileName(nullptr, "C (*.csv)|*.csv|", "csv");
    EXPECT_EQ(startFolders, (QStringList{home.Path(), home.Path() + "/units", home.Path()}));
}

TEST(UiPrompts, TheRealFileDialogShowsEveryColumnAndSidePanelEntryWholeInBothLanguagesAndElidesAnEntryTooWideForTheScreen)
{
    TempHome home;
    // Beside the home's folder, a parameter file: two types in the list.
    QFile file(home.Path() + "/unit.cfg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // It fits also when it starts in an empty folder (the last used for .cfg files).
    for (const QString& start : {home.Path(), home.Path() + "/units"}) {
        // Presets the folder last used for .cfg, which the dialog must open in, as the check below
        // confirms.
        CProfile::WriteProfileString("Folders", "cfg", start);
        // Home lists "units" and unit.cfg, while "units" is empty.
        const int entries = start == home.Path() ? 2 : 0;
        for (const bool japanese : {false, true}) {
            SCOPED_TRACE((japanese ? "Japanese in " : "English in ") + start.toStdString());
            const QtLanguage language(japanese);
            ASSERT_TRUE(language.Ready());
            WhileModal<QFileDialog>([&](QFileDialog& dialog) {
                const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(dialog.directory().absolutePath().toStdString(), start.toStdString());
                // The folder's entries come from a background thread.
                const auto listed = [&] { return list->model()->rowCount(list->rootIndex()) == entries; };
                // Without this wait, CutParts could measure a list that has not been filled yet.
                EXPECT_TRUE(QTest::qWaitFor(listed));
                // It may fit itself to the entries once they are in.
                if (!QTest::qWaitFor([&] { return CutParts(dialog).isEmpty(); }))
                    ADD_FAILURE() << CutParts(dialog).join("; ").toStdString();
                EXPECT_LE(dialog.width(), dialog.screen()->availableGeometry().width());
                dialog.reject();
            });
            // This call opens the dialog that the callback queued above inspects and closes.
            CUiPrompts::GetOpenFileName(nullptr, "P (*.cfg)|*.cfg|", "cfg");
        }
    }

    // A home whose name needs more width than a screen has: the side panel gives way.
    const QString wideName(250, QLatin1Char('W'));
    // Declared after home, so it is destroyed first and HOME unwinds to the first home and then to
    // its original value.
    const TempHome wide(wideName);
    WhileModal<QFileDialog>([&](QFileDialog& dialog) {
        const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        const auto* side = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(side, nullptr);
        // Fitted: as wide as the screen, which holds less than the list and the side panel want.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // The only row is the wide home's "units" folder.
            return list->model()->rowCount(list->rootIndex()) == 1
                   && dialog.frameGeometry().width() == dialog.screen()->availableGeometry().width();
        }));
        // Only the columns must stay whole here, because the side panel is expected to give way.
        EXPECT_EQ(CutParts(dialog, true).join("; ").toStdString(), "");
        const QModelIndexList entries = side->model()->match(side->model()->index(0, 0), Qt::DisplayRole, wideName);
        ASSERT_EQ(entries.size(), 1);
        EXPECT_LT(side->viewport()->width(), side->sizeHintForIndex(entries[0]).width());
        // Elided in the panel's width, not cut off behind a scroll bar.
        EXPECT_EQ(side->horizontalScrollBar()->maximum(), 0);
        // The tooltip keeps the full path readable while the shown name is elided.
        EXPECT_EQ(entries[0].data(Qt::ToolTipRole).toString(), wide.Path());
        dialog.reject();
    });
    CUiPrompts::GetOpenFileName(nullptr, "P (*.cfg)|*.cfg|", "cfg");
}

TEST(UiPrompts, TheRealFileDialogShowsTypesSizesAndDatesInTheDefaultLocale)
{
    TempHome home;
    // Beside the home's folder, an empty text file.
    const QString path = home.Path() + "/notes.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QFileInfo info(path);
    // Captures the default locale so the end of the test can check that both QtLanguage objects
    // restored it.
    const QLocale before;

    struct Shown
    {
        QString folderType, fileType, fileSize, fileDate;
    };
    QList<Shown> shown;
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        const QtLanguage language(japanese);
        ASSERT_TRUE(language.Ready());
        Shown cells;
        WhileModal<QFileDialog>([&](QFileDialog& dialog) {
            const auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(list, nullptr);
            const auto* model = list->model();
            // Two rows are expected: the "units" folder and notes.txt.
            EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(list->rootIndex()) == 2; }));
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                const auto cell = [&](int column) { return model->index(row, column, list->rootIndex()).data().toString(); };
                // Column 0 is the name, 1 the size, 2 the type and 3 the date. Only the folder's
                // type is compared.
                if (cell(0) == "units")
                    cells.folderType = cell(2);
                else {
                    cells.fileSize = cell(1);
                    cells.fileType = cell(2);
                    cells.fileDate = cell(3);
                }
            }
            dialog.reject();
        });
        // The "*.*" filter makes sure the .txt file is listed too.
        CUiPrompts::GetOpenFileName(nullptr, "All (*.*)|*.*|", "txt");

        // The MIME database names types in the default locale.
        const QMimeDatabase types;
        const QLocale& locale = language.Locale();
        EXPECT_EQ(cells.folderType.toStdString(),
                  (japanese ? types.mimeTypeForName("inode/directory").comment() : QStringLiteral("Folder")).toStdString());
        EXPECT_EQ(cells.fileType.toStdString(), types.mimeTypeForFile(info).comment().toStdString());
        // The file is empty, so its size is 0 formatted in the chosen locale.
        EXPECT_EQ(cells.fileSize.toStdString(), locale.formattedDataSize(0).toStdString());
        EXPECT_EQ(cells.fileDate.toStdString(), locale.toString(info.lastModified(), QLocale::ShortFormat).toStdString());
        shown.append(cells);
    }
    ASSERT_EQ(shown.size(), 2);
    // Each text differs between the languages, so none is left in English.
    EXPECT_NE(shown[0].folderType.toStdString(), shown[1].folderType.toStdString());
    EXPECT_NE(shown[0].fileType.toStdString(), shown[1].fileType.toStdString());
    EXPECT_NE(shown[0].fileSize.toStdString(), shown[1].fileSize.toStdString());
    EXPECT_NE(shown[0].fileDate.toStdString(), shown[1].fileDate.toStdString());
    // Both QtLanguage objects are gone by now, so the default locale must be back to its value
    // from before the loop.
    EXPECT_EQ(QLocale(), before);
}

TEST(UiPrompts, TheRealFileDialogKeepsTheUsersColumnWidthsAndItsPlaceWhenAnotherFolderOpens)
{
    TempHome home;
    // The home lists a folder and a file of a short type name; "units" lists
    // types with long names.
    for (const char* name : {"unit.cfg", "units/ca.crt", "units/console.psf.gz"}) {
        QFile file(home.Path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte, so each file has a non-zero size.
        file.write("x");
    }
    const QString units = home.Path() + "/units";
    // The list's type column, the same index the locale test reads as the type.
    constexpr int kTypeColumn = 2;

    WhileModal<QFileDialog>([&](QFileDialog& dialog) {
        auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(model, nullptr);
        const auto rows = [list] { return list->model()->rowCount(list->rootIndex()); };
        // The widest size hint among the type cells of the folder now shown.
        const auto widestType = [&] {
            int widest = 0;
            for (int row = 0; row < rows(); ++row)
                widest = qMax(widest, list->sizeHintForIndex(list->model()->index(row, kTypeColumn, list->rootIndex())).width());
            return widest;
        };
        // Two rows in the home (the "units" folder and unit.cfg), with nothing cut once they are
        // in.
        EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == 2 && CutParts(dialog).isEmpty(); }));
        QHeaderView* header = list->header();
        // Narrowed as a user drags the heading's edge and the dialog's.
        header->resizeSection(kTypeColumn, header->sectionSize(kTypeColumn) / 2);
        dialog.resize(dialog.width() - 100, dialog.height());
        // Read only after the dialog is resized, since resizing may change the sections.
        const int narrowed = header->sectionSize(kTypeColumn);
        const QRect geometry = dialog.geometry();

        // Set up before setDirectory, so a load that finishes quickly is not missed.
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog.setDirectory(units);
        // Waits until "units" itself has loaded and lists its two files.
        EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.contains(QVariantList{units}) && rows() == 2; }));
        // Lets any queued resizing run before the widths and geometry are compared.
        QCoreApplication::processEvents();
        // Its entries would need the column wider than the user left it.
        EXPECT_GT(widestType(), 2 * narrowed);
        EXPECT_EQ(header->sectionSize(kTypeColumn), narrowed);
        const QRect now = dialog.geometry();
        EXPECT_EQ(now, geometry) << "moved or resized to " << now.x() << "," << now.y() << " " << now.width() << "x"
                                 << now.height();
        dialog.reject();
    });
    CUiPrompts::GetOpenFileName(nullptr, "All (*.*)|*.*|", "cfg");
}
