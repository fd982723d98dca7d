// The parameter report end to end: against a parameter file and against the
// simulated unit (through the connection dialog and the transfer window),
// the status line, and the CSV read back byte for byte in CP1252 and CP932.
#include "app/CCompareDialog.h"
#include "app/CProgressDialog.h"
#include "comm/CComPortList.h"
#include "comm/CConnectDialog.h"
#include "comm/CModbusInterface.h"
#include "foundation/Globals.h"
#include "params/CParameterEnumerationInterface.h"
#include "params/CSettings.h"
#include "platform/MessageFormat.h"
#include "platform/SystemErrorText.h"
#include "support/CFenmarUnit.h"
#include "support/CScriptedPrompts.h"
#include "support/TempProfile.h"
#include "support/WhileModal.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The parameter these tests change and look for; the CSV row expected for it is named CT primary
// current (A).
constexpr int kCt1 = 32;

// QAbstractButton::click emits the button's signals at once, so the handler has finished when this
// returns.
void Click(CDialog& dialog, int id)
{
    dialog.GetDlgItemAs<QPushButton>(id)->click();
}

// Records, with each message box, whether a transfer window was still up.
class WatchingPrompts : public CScriptedPrompts
{
public:
    // Checks all top-level widgets as each box is requested; the flag is never cleared, so one box
    // shown during a transfer marks the whole test.
    int OnMessageBox(const PromptRequest& request) override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<CProgressDialog*>(widget) && widget->isVisible())
                shownDuringTransfer = true;
        }
        return CScriptedPrompts::OnMessageBox(request);
    }
    bool shownDuringTransfer = false;
};

class CompareDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // g_appSettings is global, so this is set before each test rather than relied on from an
        // earlier one.
        g_appSettings.HideIgnoreParameters = true;
        // Points the tty class directory at a path inside the temporary directory that no test
        // creates.
        CComPortList::SetTtyClassDirectory(m_dir.filePath(QStringLiteral("no-sysfs")));
        CModbusInterface::SetWaitCapForTests(1000);
    }
    // Undoes the port list and wait cap changes from SetUp and removes the extra ports a test
    // added, so the next test starts without them.
    void TearDown() override
    {
        CComPortList::SetTtyClassDirectory({});
        CComPortList::ClearExtraPorts();
        CModbusInterface::SetWaitCapForTests(0);
    }
    // The file's name is what the dialog titles the comparison with, as the tests that follow
    // show; the path is later queued as an answer to a file prompt.
    QString SaveSet(const CSettings& set, const QString& name)
    {
        const QString path = m_dir.filePath(name);
        set.SaveFile(path);
        return path;
    }
    // A file that won't open records a failure and yields an empty array, so the content checks
    // after it fail instead of reading garbage.
    QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    // The catalogue's value text for that parameter in set, converted to Latin-1 for comparison
    // with the CSV bytes.
    static QByteArray Value(int number, const CSettings& set)
    {
        return CParameterEnumerationInterface().GetValueText(number, set).toLatin1();
    }
    // The reference with the CT primary current one higher: one difference.
    static CSettings OneDifferent(const CSettings& reference)
    {
        CSettings other = reference;
        // The cast wraps 0xFFFF round to 0, which still differs from the reference.
        other.SetWord(kCt1, static_cast<std::uint16_t>(reference.GetWord(kCt1) + 1));
        return other;
    }
    QString Status(CCompareDialog& dialog) { return dialog.GetDlgItemText(CCompareDialog::IDC_STATUS); }
    QColor StatusColor(CCompareDialog& dialog)
    {
        return dialog.GetDlgItem(CCompareDialog::IDC_STATUS)->palette().color(QPalette::WindowText);
    }

    TempProfile m_profile;
    WatchingPrompts m_prompts;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CompareDialogTest, FileComparisonCountsTheDifferenceAndExportsCp1252)
{
    g_resourceDatabase.LoadLanguageFile(QStringLiteral("English.lng"));
    const CSettings reference;
    const CSettings other = OneDifferent(reference);
    const QString file = SaveSet(other, QStringLiteral("unit A.cfg"));
    const QString csv = m_dir.filePath(QStringLiteral("report.csv"));

    // Seeded with values the dialog would never show, so that if the callback never ran, every
    // check below fails.
    QString initialStatus = QStringLiteral("<not run>");
    bool copyEnabledBefore = true;
    bool copyEnabledAfter = false;
    QString status;
    QColor statusColor;
    QString heading;
    bool hideVisible = true;
    // The callback runs while the modal loop of the Compare call below is up; results go into
    // locals and are checked after Compare returns.
    WhileModal<CCompareDialog>([&](CCompareDialog& dialog) {
        initialStatus = Status(dialog);
        copyEnabledBefore = dialog.GetDlgItem(CCompareDialog::IDC_COPY)->isEnabled();
        hideVisible = dialog.GetDlgItem(CCompareDialog::IDC_HIDE)->isVisible()
            || dialog.GetDlgItem(CCompareDialog::IDC_COPY)->isVisible();
        // Each queued path answers the next file prompt, so it has to be queued before the click
        // that raises the prompt.
        m_prompts.QueuePath(file);
        Click(dialog, CCompareDialog::IDC_FILE);
        status = Status(dialog);
        statusColor = StatusColor(dialog);
        // In this report the compared file's column is column 2; its heading is the file name
        // without the .cfg ending.
        heading = dialog.GetList().headerItem()->text(2);
        copyEnabledAfter = dialog.GetDlgItem(CCompareDialog::IDC_COPY)->isEnabled();
        m_prompts.QueuePath(csv);
        Click(dialog, CCompareDialog::IDC_EXPORT_CSV);
        // Cancelling from inside ends the modal loop and lets Compare return.
        Click(dialog, IDCANCEL);
    });
    CCompareDialog dialog;
    EXPECT_TRUE(dialog.Compare(reference));

    EXPECT_EQ(initialStatus, QString());
    EXPECT_FALSE(copyEnabledBefore);
    EXPECT_TRUE(copyEnabledAfter);
    EXPECT_FALSE(hideVisible);
    EXPECT_EQ(status, FormatMessageTemplate(g_resourceDatabase.GetMessageText(QStringLiteral("MSG_COMPARE_DIFF")), {1u}));
    EXPECT_EQ(statusColor, QColor(255, 0, 0));
    EXPECT_EQ(heading, QStringLiteral("unit A"));
    EXPECT_EQ(m_prompts.MessageTexts().size(), 0u);
    // The first prompt asks for the file to compare and the second for the CSV path; their default
    // extensions are checked in that order.
    ASSERT_GE(m_prompts.Count(), 2u);
    EXPECT_EQ(m_prompts.Requests()[0].defaultExtension, QStringLiteral("cfg"));
    EXPECT_EQ(m_prompts.Requests()[1].defaultExtension, QStringLiteral("csv"));

    const QByteArray content = ReadFile(csv);
    // The header row starts with a semicolon and names the reference PC and the compared file by
    // its title; lines end in CRLF.
    ASSERT_TRUE(content.startsWith(";Group,Name,PC,unit A\r\n"));
    EXPECT_TRUE(content.contains("\"Input\",\"CT primary current (A)\",\"" + Value(kCt1, reference) + "\",\""
                                 + Value(kCt1, other) + "\"\r\n"));
    EXPECT_TRUE(content.endsWith("\"\r\n"));
}

TEST_F(CompareDialogTest, AFileOfAnUnsupportedUnitIsRefusedAndTheComparisonStays)
{
    g_resourceDatabase.LoadLanguageFile(QStringLiteral("English.lng"));
    const CSettings reference;
    const QString file = SaveSet(OneDifferent(reference), QStringLiteral("unit A.cfg"));
    const QString unknown = m_dir.filePath(QStringLiteral("unknown.cfg"));
    {
        QFile out(unknown);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // If the model text is not found, the copy equals the saved file, loads without a message,
        // and the message count check fails.
        out.write(ReadFile(file).replace("Model=6103", "Model=6999"));
    }

    QString status;
    QString heading;
    WhileModal<CCompareDialog>([&](CCompareDialog& dialog) {
        m_prompts.QueuePath(file);
        Click(dialog, CCompareDialog::IDC_FILE);
        m_prompts.QueuePath(unknown);
        Click(dialog, CCompareDialog::IDC_FILE);
        status = Status(dialog);
        heading = dialog.GetList().headerItem()->text(2);
        Click(dialog, IDCANCEL);
    });
    CCompareDialog dialog;
    dialog.Compare(reference);

    // The refused file's single error box; the heading and status must still be those from the
    // first file.
    ASSERT_EQ(m_prompts.MessageTexts().size(), 1u);
    EXPECT_EQ(m_prompts.MessageTexts()[0],
              g_resourceDatabase.GetMessageText(QStringLiteral("MSG_ERROR_LOAD_PARAMETER_FORMAT")));
    EXPECT_EQ(heading, QStringLiteral("unit A"));
    EXPECT_EQ(status, FormatMessageTemplate(g_resourceDatabase.GetMessageText(QStringLiteral("MSG_COMPARE_DIFF")), {1u}));
}

TEST_F(CompareDialogTest, TheFirstDifferenceFarDownIsInViewOnceTheEmptyRowsAreGone)
{
    g_resourceDatabase.LoadLanguageFile(QStringLiteral("English.lng"));
    const CParameterEnumerationInterface catalogue;
    const CSettings reference;
    // The last parameter whose change shows as a difference.
    CSettings other;
    int last = -1;
    // NextIndex gives a negative index after the last parameter. Each trial starts from the
    // reference, so other ends up with exactly one changed word: the last one the catalogue counts
    // as different.
    for (int n = 0; n >= 0; n = catalogue.NextIndex(n)) {
        CSettings changed = reference;
        changed.SetWord(n, static_cast<std::uint16_t>(reference.GetWord(n) + 1));
        if (catalogue.CompareParameter(n, reference, changed) == CCompareList::StateDifferent) {
            last = n;
            other = changed;
        }
    }
    // Makes sure the difference lies well into the catalogue; otherwise the in-view check would
    // prove little.
    ASSERT_GT(last, 100);
    const QString file = SaveSet(other, QStringLiteral("far.cfg"));

    QString shownName;
    bool inView = false;
    WhileModal<CCompareDialog>([&](CCompareDialog& dialog) {
        m_prompts.QueuePath(file);
        Click(dialog, CCompareDialog::IDC_FILE);
        CCompareList& list = dialog.GetList();
        const int row = list.GetFirstDifferenceRow();
        shownName = list.GetItemText(row, 0);
        // The row's rectangle must lie wholly inside the viewport, not merely touch it.
        inView = list.viewport()->rect().contains(list.visualItemRect(list.GetItem(row)));
        Click(dialog, IDCANCEL);
    });
    CCompareDialog dialog;
    dialog.Compare(reference);
    EXPECT_EQ(shownName, catalogue.GetParameterName(last));
    EXPECT_TRUE(inView);
}

namespace {

constexpr QChar kEllipsis(0x2026);
// A right-to-left heading is expected to be wrapped in these two marks; ReadHeading removes them.
constexpr QChar kRightToLeftIsolate(0x2067);
constexpr QChar kPopDirectionalIsolate(0x2069);
constexpr QChar kJoiner(0x200D);

// The width the header leaves a heading's text in the compared column.
int TitleRoom(const CCompareList& list)
{
    // The column width less the style's header margin on each side; for example, a 200 px column
    // with a 4 px margin leaves 192 px.
    return list.columnWidth(list.GetComparedColumn())
        - 2 * list.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list.header());
}

// A text's width in the header's font, exactly, rounded up to whole pixels.
int HeaderTextWidth(const CCompareList& list, const QString& text)
{
    // QFontMetricsF gives fractional advances; rounding up makes a 100.3 px text need 101 px, so
    // it is never counted as fitting when it does not.
    return static_cast<int>(std::ceil(QFontMetricsF(list.header()->font()).horizontalAdvance(text)));
}

// The heading as it reads: a right-to-left title's without the marks that
// lay it out as one; nothing when they are missing.
std::optional<QString> ReadHeading(const CCompareList& list)
{
    const QString heading = list.headerItem()->text(list.GetComparedColumn());
    if (!list.GetTitle().isRightToLeft())
        return heading;
    if (!heading.startsWith(kRightToLeftIsolate) || !heading.endsWith(kPopDirectionalIsolate))
        return std::nullopt;
    // Drops exactly the leading isolate and the trailing pop mark.
    return heading.mid(1).chopped(1);
}

// Whether the ellipsis stands beyond the rest of the heading on the side
// where the title ends as read, laid out left to right as the header does.
bool EllipsisAtTheEnd(const QString& heading, const QFont& font, bool rightToLeft)
{
    QTextLayout layout(heading, font);
    QTextOption option;
    // Forced left to right so glyphs sit where the header puts them, whatever the text's own
    // direction.
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    double ellipsis = 0;
    QRectF rest;
    // For each visible character, the union of its glyph runs' boxes: the ellipsis keeps its
    // centre x, and every other character widens rest.
    for (qsizetype i = 0; i < heading.size(); ++i) {
        // Marks and joiners show nothing, wherever the layout puts them.
        if (heading.at(i).category() == QChar::Other_Format)
            continue;
        QRectF area;
        for (const QGlyphRun& run : layout.glyphRuns(static_cast<int>(i), 1))
            area |= run.boundingRect();
        if (heading.at(i) == kEllipsis)
            ellipsis = area.center().x();
        else
            rest |= area;
    }
    // A right-to-left title ends on the left, so its ellipsis must lie left of everything else.
    // For example, if rest spans 10 to 90 and the ellipsis centre is at 95, a left-to-right title
    // passes.
    return rightToLeft ? ellipsis < rest.left() : ellipsis > rest.right();
}

// What is wrong with the title's heading, measured as the header draws it:
// wider than the room its margins leave, empty, not the title's start and
// "…", shortened while two more characters would fit, its ellipsis not at
// the title's end as read, or without the whole title in its tooltip.
QString HeadingFault(const CCompareList& list)
{
    const int column = list.GetComparedColumn();
    const QString title = list.GetTitle();
    const QString drawn = list.headerItem()->text(column);
    const QFontMetricsF metrics(list.header()->font());
    const int room = TitleRoom(list);
    const QString shown = QStringLiteral("heading \"%1\" (%2 px) in %3 px")
                              .arg(drawn).arg(metrics.horizontalAdvance(drawn)).arg(room);
    // Checked before any width, because the tooltip must carry the whole title whether or not the
    // heading is shortened.
    if (list.headerItem()->toolTip(column) != title)
        return QStringLiteral("title without its tooltip");
    // The advance is compared unrounded against the whole-pixel room.
    if (metrics.horizontalAdvance(drawn) > room)
        return shown + QStringLiteral(" is cut");
    const std::optional<QString> read = ReadHeading(list);
    if (!read)
        return shown + QStringLiteral(" is not laid out right to left");
    const QString& heading = *read;
    // A heading that is the whole title and fits needs no more checks.
    if (heading == title)
        return {};
    // After an Arabic letter Qt keeps a joiner before the ellipsis.
    const QString start = heading.chopped(1).remove(kJoiner);
    if (start.isEmpty() || !heading.endsWith(kEllipsis) || !title.startsWith(start))
        return shown + QStringLiteral(" is not the title's start and \u2026");
    // With a start of 9 characters, the title's first 11 characters plus the ellipsis must be
    // wider than the room; otherwise the title was shortened further than needed.
    if (metrics.horizontalAdvance(title.left(start.size() + 2) + kEllipsis) <= room)
        return shown + QStringLiteral(" leaves room");
    // The drawn text, marks included, is what gets laid out, so the check sees what the header
    // shows.
    if (!EllipsisAtTheEnd(drawn, list.header()->font(), title.isRightToLeft()))
        return shown + QStringLiteral(" has its ellipsis at the title's start");
    return {};
}

// The heading's faults, and a title shortened while the window is narrower
// than the screen: after a comparison the window grows to hold the title.
QString TitleFault(CCompareDialog& dialog)
{
    const CCompareList& list = dialog.GetList();
    const QString fault = HeadingFault(list);
    if (!fault.isEmpty())
        return fault;
    const int window = dialog.frameGeometry().width();
    // Reached only when HeadingFault found nothing, so ReadHeading gives a value here. A shortened
    // title counts as a fault while the frame is still narrower than the screen's available width.
    if (ReadHeading(list) != list.GetTitle() && window < dialog.screen()->availableGeometry().width())
        return QStringLiteral("title shortened in a window of %1").arg(window);
    return {};
}

// What of the report is not in view: a column past the list's edges, a cell
// narrower than its text, a window past the screen, a heading cut, and a
// title shortened while the window could still grow.
QStringList CutParts(CCompareDialog& dialog)
{
    const CCompareList& list = dialog.GetList();
    QStringList cut;
    const int screen = dialog.screen()->availableGeometry().width();
    // The frame width is what is compared, since the title bar and borders take space too.
    if (dialog.frameGeometry().width() > screen)
        cut.append(QStringLiteral("window %1 on a screen of %2").arg(dialog.frameGeometry().width()).arg(screen));
    for (int column = 0; column < list.columnCount(); ++column) {
        // The position is negative for a column scrolled off to the left; a right edge past the
        // viewport's width is cut on the right.
        const int left = list.columnViewportPosition(column);
        if (left < 0 || left + list.columnWidth(column) > list.viewport()->width())
            cut.append(QStringLiteral("column %1 at %2 to %3 in a view of %4")
                           .arg(column).arg(left).arg(left + list.columnWidth(column)).arg(list.viewport()->width()));
        // Column 0's cells are inset by the tree's indentation, so it is added to the width they
        // need.
        const int indent = column == 0 ? list.indentation() : 0;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            // Every row's size hint in this column must fit its width; each cell that does not is
            // reported with its text.
            const int needed = list.sizeHintForIndex(list.indexFromItem(list.GetItem(row), column)).width() + indent;
            if (needed > list.columnWidth(column))
                cut.append(QStringLiteral("cell %1 needs %2 of %3")
                               .arg(list.GetItemText(row, column)).arg(needed).arg(list.columnWidth(column)));
        }
        // The title's heading is measured below, in the font it is drawn with.
        if (column != list.GetComparedColumn() && list.header()->sectionSizeHint(column) > list.columnWidth(column))
            cut.append(QStringLiteral("heading %1 cut").arg(list.headerItem()->text(column)));
    }
    const QString fault = TitleFault(dialog);
    if (!fault.isEmpty())
        cut.append(fault);
    return cut;
}

} // namespace

TEST_F(CompareDialogTest, EveryColumnAndValueIsInViewAtOpeningAndAfterComparingWithALongFileNameInEachLanguage)
{
    const CSettings reference;
    const QString title = QString::fromUtf8("Messung_Größe_測定値_2026-12-12_Zähler");
    const QString file = SaveSet(OneDifferent(reference), title + ".cfg");
    // SCOPED_TRACE names the language in any failure from this pass.
    for (const char* language : {"English.lng", "Japanese.lng"}) {
        SCOPED_TRACE(language);
        g_resourceDatabase.LoadLanguageFile(QString::fromLatin1(language));
        WhileModal<CCompareDialog>([&](CCompareDialog& dialog) {
            ASSERT_GT(dialog.GetList().GetItemCount(), 0);
            // Joined into one string so that a failure prints every cut part at once.
            EXPECT_EQ(CutParts(dialog).join("; ").toStdString(), "");
            m_prompts.QueuePath(file);
            Click(dialog, CCompareDialog::IDC_FILE);
            EXPECT_EQ(dialog.GetList().GetTitle(), title);
            // The window system may resize the window after the call.
            if (!QTest::qWaitFor([&] { return CutParts(dialog).isEmpty(); }, 1000))
                ADD_FAILURE() << CutParts(dialog).join("; ").toStdString();
            Click(dialog, IDCANCEL);
        });
        CCompareDialog dialog;
        dialog.Compare(reference);
    }
}

TEST_F(CompareDialogTest, ATitleGrownOneCharacterAtATimeIsWholeWhileTheWindowIsNarrowerThanTheScreenInEachLanguage)
{
    const CSettings reference;
    const CSettings other = OneDifferent(reference);
    const std::pair<const char*, const char*> languages[] = {
        {"English.lng", "Station_Sued_Abgang_3_Messung_Wirkleistung_Tag_Zähler_Größe_測定値_"},
        {"Japanese.lng", "変電所_第二_Reihe_7_測定値_Feld_12_受電盤_Ost_"}};
    for (const auto& [language, pattern] : languages) {
        SCOPED_TRACE(language);
        g_resourceDatabase.LoadLanguageFile(QString::fromLatin1(language));
        // Six copies of the pattern give the longest title tried; each step takes one more
        // character of it.
        const QString titles = QString::fromUtf8(pattern).repeated(6);
        QStringList faults;
        int length = 0;
        bool metScreen = false;
        // A window for each stretch of lengths keeps each one's time short.
        while (!metScreen && length < titles.size()) {
            WhileModal<CCompareDialog>([&](CCompareDialog& dialog) {
                const int screen = dialog.screen()->availableGeometry().width();
                // At most ten lengths per dialog. length is shared between dialogs, so each new
                // one continues where the last stopped, and the loop ends at the screen's edge or
                // the end of the titles.
                for (int step = 0; step < 10 && !metScreen && length < titles.size(); ++step) {
                    // Incremented before use, so the first title is one character long.
                    const QString title = titles.left(++length);
                    m_prompts.QueuePath(SaveSet(other, title + ".cfg"));
                    const int before = dialog.frameGeometry().width();
                    Click(dialog, CCompareDialog::IDC_FILE);
                    QString fault =
                        dialog.GetList().GetTitle() == title ? TitleFault(dialog) : QStringLiteral("not compared");
                    // Once the frame reaches the screen's available width, both loops stop.
                    metScreen = dialog.frameGeometry().width() >= screen;
                    // A window that grew for the title grew no wider than the title needs.
                    const int beside = TitleRoom(dialog.GetList()) - HeaderTextWidth(dialog.GetList(), title);
                    // Only a window that grew during this step and has not reached the screen is
                    // held to fitting the title closely.
                    if (fault.isEmpty() && !metScreen && dialog.frameGeometry().width() > before && beside > 2)
                        fault = QStringLiteral("%1 px beside the title in a window grown for it").arg(beside);
                    if (!fault.isEmpty())
                        faults.append(QStringLiteral("%1 characters: %2").arg(length).arg(fault));
                }
                Click(dialog, IDCANCEL);
            });
            CCompareDialog dialog;
            dialog.Compare(reference);
        }
        // Without reaching the screen's width, the test never got to the case where the title has
        // to be shortened.
        EXPECT_TRUE(metScreen) << "the window never met the screen's edge";
        EXPECT_EQ(faults.join("\n").toStdString(), "");
    }
}

TEST_F(CompareDialogTest, AVeryLongTitleFillsItsColumnAsOpenedAndInANarrowedWindowInEachLanguageAndDirection)
{
    const CSettings reference;
    // Titles at the most a file name's 255 bytes hold; a right-to-left one
    // ends as read on the left, with or without a run written left to right.
    const QString titles[] = {QString(200, QLatin1Char('W')),
                              QStringLiteral("תחנה_צפון_Nord_2_מדידה_").repeated(6),
                              QStringLiteral("محطة_الشمال_قياس_القدرة_").repeated(5)};
    for (const char* language : {"English.lng", "Japanese.lng"}) {
        SCOPED_TRACE(language);
        g_resourceDatabase.LoadLanguageFile(QString::fromLatin1(language));
        WhileModal<CCompareDialog>([&](CCompareDialog& dialog) {
            for (const QString& title : titles) {
                // The first four characters tell the three titles apart in a failure message.
                SCOPED_TRACE(title.left(4).toStdString());
                m_prompts.QueuePath(SaveSet(OneDifferent(reference), title + ".cfg"));
                Click(dialog, CCompareDialog::IDC_FILE);
                CCompareList& list = dialog.GetList();
                const int column = list.GetComparedColumn();
                // Straight after the comparison, the heading must be sound in the window as it
                // opened.
                EXPECT_EQ(TitleFault(dialog).toStdString(), "");
                const int opened = list.columnWidth(column);
                dialog.resize(560, dialog.height());
                // Waits for the column to become narrower than it was at opening, so that the
                // heading has to be shortened.
                EXPECT_TRUE(QTest::qWaitFor([&] { return list.columnWidth(column) < opened; }, 1000));
                EXPECT_TRUE(ReadHeading(list).value_or(QString()).endsWith(kEllipsis));
                EXPECT_EQ(HeadingFault(list).toStdString(), "") << "in a window of " << dialog.width();
                // Halving the section directly, as a drag would, must again give a sound heading.
                list.header()->resizeSection(column, list.columnWidth(column) / 2);
                EXPECT_EQ(HeadingFault(list).toStdString(), "") << "in a column dragged narrower";
                // Room for the ellipsis alone: the title's first character still tells it.
                const int narrowest =
                    HeaderTextWidth(list, kEllipsis) + list.columnWidth(column) - TitleRoom(list) + 1;
                list.header()->setMinimumSectionSize(narrowest);
                list.header()->resizeSection(column, narrowest);
                // Joiners are removed because one may stand between an Arabic first letter and the
                // ellipsis; what remains must be the title's first character and the ellipsis.
                EXPECT_EQ(ReadHeading(list).value_or(QString()).remove(kJoiner), title.left(1) + kEllipsis)
                    << "in a column with room for the ellipsis alone";
            }
            Click(dialog, IDCANCEL);
        });
        CCompareDialog dialog;
        dialog.Compare(reference);
    }
}

TEST_F(CompareDialogTest, EqualSetsInJapaneseExportCp932)
{
    g_resourceDatabase.LoadLanguageFile(QStringLiteral("Japanese.lng"));
    const CSettings reference;
    const QString file = SaveSet(reference, QStringLiteral("same.cfg"));
    const QString csv = m_dir.filePath(QStringLiteral("report-ja.csv"));

    QString status;
    QColor statusColor;
    QColor defaultColor;
    WhileModal<CCompareDialog>([&](CCompareDialog& dialog) {
        // The dialog's own text colour, read before the comparison, for comparison with the status
        // colour of an equal result.
        defaultColor = dialog.palette().color(QPalette::WindowText);
        m_prompts.QueuePath(file);
        Click(dialog, CCompareDialog::IDC_FILE);
        status = Status(dialog);
        statusColor = StatusColor(dialog);
        m_prompts.QueuePath(csv);
        Click(dialog, CCompareDialog::IDC_EXPORT_CSV);
        Click(dialog, IDCANCEL);
    });
    CCompareDialog dialog;
    dialog.Compare(reference);

    EXPECT_EQ(status, g_resourceDatabase.GetMessageText(QStringLiteral("MSG_COMPARE_EQUAL")));
    EXPECT_EQ(statusColor, defaultColor);
    EXPECT_EQ(m_prompts.MessageTexts().size(), 0u) << "every Japanese text fits CP932";
    const QByteArray content = ReadFile(csv);
    // The header row stays ASCII even when the language is Japanese.
    ASSERT_TRUE(content.startsWith(";Group,Name,PC,same\r\n"));
    // "入力","CT一次電流 (A)","<value>","<value>" in CP932.
    const QByteArray ct1 = QByteArray("\"\x93\xfc\x97\xcd\",\"CT\x88\xea\x8e\x9f\x93\x64\x97\xac (A)\",\"")
        + Value(kCt1, reference) + "\",\"" + Value(kCt1, reference) + "\"\r\n";
    EXPECT_TRUE(content.contains(ct1));
}

TEST_F(CompareDialogTest, AFileNamedOnlyCfgIsComparedAndNamedByItsWholeName)
{
    g_resourceDatabase.LoadLanguageFile(QStringLiteral("English.lng"));
    const CSettings reference;
    const CSettings other = OneDifferent(reference);
    // Named only ".cfg", whereas "unit A.cfg" gave the heading "unit A".
    const QString file = SaveSet(other, QStringLiteral(".cfg"));
    const QString csv = m_dir.filePath(QStringLiteral("dot.csv"));

    QString status;
    std::uint32_t count = 0;
    QString compared;
    QString heading;
    QString tooltip;
    WhileModal<CCompareDialog>([&](CCompareDialog& dialog) {
        m_prompts.QueuePath(file);
        Click(dialog, CCompareDialog::IDC_FILE);
        status = Status(dialog);
        count = dialog.GetList().GetDifferenceCount();
        CCompareList& list = dialog.GetList();
        heading = list.headerItem()->text(list.GetComparedColumn());
        tooltip = list.headerItem()->toolTip(list.GetComparedColumn());
        for (int row = 0; row < list.GetItemCount(); ++row) {
            // Only the low 16 bits of a row's data are compared with the state; the last row found
            // different sets the compared value.
            if ((list.GetItemData(row) & 0xFFFF) == CCompareList::StateDifferent)
                compared = list.GetItemText(row, list.GetComparedColumn());
        }
        m_prompts.QueuePath(csv);
        Click(dialog, CCompareDialog::IDC_EXPORT_CSV);
        Click(dialog, IDCANCEL);
    });
    CCompareDialog dialog;
    dialog.Compare(reference);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(compared, QString::fromLatin1(Value(kCt1, other)));
    EXPECT_EQ(status, FormatMessageTemplate(g_resourceDatabase.GetMessageText(QStringLiteral("MSG_COMPARE_DIFF")), {1u}));
    EXPECT_EQ(heading, QStringLiteral(".cfg"));
    EXPECT_EQ(tooltip, QStringLiteral(".cfg"));
    EXPECT_TRUE(ReadFile(csv).startsWith(";Group,Name,PC,.cfg\r\n"));
}

TEST_F(CompareDialogTest, DeviceComparisonReadsTheUnitThroughTheConnectionDialog)
{
    g_resourceDatabase.LoadLanguageFile(QStringLiteral("English.lng"));
    CFenmarUnit unit;
    // The simulated unit's pseudo-terminal is added to the port list under the label the
    // connection dialog should show.
    const QString pty = unit.StartRtu();
    CComPortList::AddExtraPort(pty, QStringLiteral("Simulated unit"));
    CSettings reference;
    {
        // The unit holds the reference set but for one word.
        CModbusInterface link;
        link.GetComSettings().COMPortName = pty;
        link.Connect();
        reference.Download(link, nullptr, nullptr);
        link.Close();
    }
    // The unit now differs from reference in this one word only, so the status must count one
    // difference.
    reference.SetWord(kCt1, static_cast<std::uint16_t>(reference.GetWord(kCt1) + 2));

    QString status;
    QString heading;
    QString portName;
    WhileModal<CCompareDialog>([&](CCompareDialog& dialog) {
        // Registered before the click, so the connection dialog that the click opens is answered
        // from within its own modal loop.
        WhileModal<CConnectDialog>([&](CConnectDialog& connect) {
            auto* ports = connect.GetDlgItemAs<QComboBox>(CConnectDialog::IDC_PORT);
            // If the label is missing, findText gives -1, which leaves no current item and an
            // empty text, so the port name check fails.
            ports->setCurrentIndex(ports->findText(QStringLiteral("Simulated unit (COM17)")));
            portName = ports->currentText();
            Click(connect, IDOK);
        });
        Click(dialog, CCompareDialog::IDC_DEVICE);
        status = Status(dialog);
        heading = dialog.GetList().headerItem()->text(2);
        Click(dialog, IDCANCEL);
    });
    CCompareDialog dialog;
    dialog.Compare(reference);
    EXPECT_EQ(portName, QStringLiteral("Simulated unit (COM17)"));
    // A device comparison is headed "Device" rather than by a file name.
    EXPECT_EQ(heading, QStringLiteral("Device"));
    EXPECT_EQ(m_prompts.MessageTexts().size(), 0u);
    EXPECT_EQ(status, FormatMessageTemplate(g_resourceDatabase.GetMessageText(QStringLiteral("MSG_COMPARE_DIFF")), {1u}));
}

TEST_F(CompareDialogTest, AnUnpluggedUnitGivesOneErrorBoxAfterTheTransferWindowAndTheReportStays)
{
    g_resourceDatabase.LoadLanguageFile(QStringLiteral("English.lng"));
    // A port path inside the temporary directory that nothing creates.
    CComPortList::AddExtraPort(m_dir.filePath(QStringLiteral("unplugged")), QStringLiteral("Unplugged adapter"));
    const CSettings reference;

    // Seeded with a text the dialog would not show, so that a callback that never ran fails the
    // status check.
    QString status = QStringLiteral("<not run>");
    bool stillOpen = false;
    bool copyEnabled = true;
    WhileModal<CCompareDialog>([&](CCompareDialog& dialog) {
        WhileModal<CConnectDialog>([&](CConnectDialog& connect) {
            auto* ports = connect.GetDlgItemAs<QComboBox>(CConnectDialog::IDC_PORT);
            ports->setCurrentIndex(ports->findText(QStringLiteral("Unplugged adapter (COM17)")));
            Click(connect, IDOK);
        });
        Click(dialog, CCompareDialog::IDC_DEVICE);
        stillOpen = dialog.isVisible();
        status = Status(dialog);
        copyEnabled = dialog.GetDlgItem(CCompareDialog::IDC_COPY)->isEnabled();
        Click(dialog, IDCANCEL);
    });
    CCompareDialog dialog;
    dialog.Compare(reference);
    ASSERT_EQ(m_prompts.MessageTexts().size(), 1u);
    EXPECT_FALSE(m_prompts.MessageTexts().front().isEmpty());
    EXPECT_EQ(m_prompts.Last().style & MB_ICONMASK, MB_ICONERROR);
    // The error box must come only after every transfer window has closed.
    EXPECT_FALSE(m_prompts.shownDuringTransfer);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(status, QString()) << "a failed read keeps the state";
    EXPECT_FALSE(copyEnabled);
}

TEST_F(CompareDialogTest, AnExportOntoAFifoIsRefusedWithItsReasonAndTheReportStays)
{
    g_resourceDatabase.LoadLanguageFile(QStringLiteral("English.lng"));
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.csv"));
    // Creates the FIFO, readable and writable by the owner only.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A reader, so that a writer would get through rather than wait for one.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    bool stillOpen = false;
    WhileModal<CCompareDialog>([&](CCompareDialog& dialog) {
        m_prompts.QueuePath(fifo);
        Click(dialog, CCompareDialog::IDC_EXPORT_CSV);
        stillOpen = dialog.isVisible();
        Click(dialog, IDCANCEL);
    });
    CCompareDialog dialog;
    // Only the export is tried, so the default set serves as the reference.
    dialog.Compare(CSettings());

    char byte = 0;
    // With O_NONBLOCK, read gives 0 when no writer has the FIFO open and -1 when one has it open
    // with nothing written; either way, no byte of the report arrived.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the report went into the FIFO";
    ::close(reader);
    ASSERT_EQ(m_prompts.MessageTexts().size(), 1u);
    EXPECT_EQ(m_prompts.MessageTexts()[0],
              FormatMessageTemplate(g_resourceDatabase.GetMessageText(QStringLiteral("MSG_ERROR_CSV_FILE")),
                                    {fifo, SystemErrorText(EINVAL).trimmed()}));
    EXPECT_EQ(m_prompts.Last().style & MB_ICONMASK, MB_ICONERROR);
    EXPECT_TRUE(stillOpen);
}
