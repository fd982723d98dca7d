// The report list: rows and groups, states and the count of differences, the
// removal of rows that apply to neither set, and the cell colours.
#include "app/CCompareList.h"
#include "app/ColumnWidths.h"
#include "controls/CGridModel.h"
#include "foundation/Globals.h"
#include "params/CParameterEnumerationInterface.h"
#include "params/CSettings.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Parameter indexes used to make rows differ; the tests rely on kCt1 coming before kCt2 in the
// catalogue walk, so a difference in both has kCt1 as the first difference row.
constexpr int kCt1 = 32;
constexpr int kCt2 = 33;

// Turning grouping off makes SetupColumns build four columns with a Group column first, which
// moves the reference values into column 2.
class UngroupedCompareList : public CCompareList
{
protected:
    bool UseGroups() const override { return false; }
};

// The row of parameter n: its place in the catalogue walk.
int RowOf(int parameter)
{
    // NextIndex gives a negative index after the last parameter, which ends the walk; the row
    // counter steps together with n, so rows match the catalogue order with no gaps.
    const CParameterEnumerationInterface catalogue;
    int row = 0;
    for (int n = 0; n >= 0; n = catalogue.NextIndex(n), ++row) {
        if (n == parameter)
            return row;
    }
    // Reached only when the parameter never comes up in the walk.
    return -1;
}

int CatalogueSize()
{
    // Counts the same walk that RowOf uses, so it equals the number of rows the list holds for the
    // whole catalogue.
    const CParameterEnumerationInterface catalogue;
    int count = 0;
    for (int n = 0; n >= 0; n = catalogue.NextIndex(n))
        ++count;
    return count;
}

// The first and last pixel column inside the area that is not the background; -1 when none.
std::pair<int, int> InkColumns(const QImage& image, const QRect& area, const QColor& background)
{
    int first = -1;
    int last = -1;
    // Columns are scanned left to right, and each column stops at its first pixel that is not the
    // background, so first keeps the leftmost inked column and last ends on the rightmost one.
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (image.pixelColor(x, y) != background) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

class CompareListTest : public ::testing::Test
{
protected:
    // The texts checked below, such as the Name and PC headings, come from the loaded language
    // file.
    void SetUp() override { g_resourceDatabase.LoadLanguageFile(QStringLiteral("English.lng")); }
};

} // namespace

TEST_F(CompareListTest, GroupedRowsFollowTheCatalogueUnderTheirGroupHeadings)
{
    // In grouped mode the top-level items are only headings, so their count must equal the number
    // of group runs counted below.
    CCompareList list;
    list.SetupColumns();
    ASSERT_TRUE(list.IsGrouped());
    ASSERT_EQ(list.columnCount(), 3);
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Name"));
    EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("PC"));
    EXPECT_EQ(list.headerItem()->text(2), QString());
    // Only a lower bound is checked, because SetupColumns may widen the name column to fit its
    // texts.
    EXPECT_GE(list.columnWidth(0), 220);

    const CParameterEnumerationInterface catalogue;
    ASSERT_EQ(list.GetItemCount(), CatalogueSize());
    // In grouped mode GetItemText indexes rows across all groups in catalogue order, so RowOf
    // gives the row of a parameter directly.
    EXPECT_EQ(list.GetItemText(RowOf(kCt1), 0), catalogue.GetParameterName(kCt1));
    // One heading per run of equal group texts, in order.
    int headings = 0;
    QString previous;
    for (int n = 0; n >= 0; n = catalogue.NextIndex(n)) {
        if (catalogue.GetGroupName(n) != previous) {
            previous = catalogue.GetGroupName(n);
            ASSERT_LT(headings, list.topLevelItemCount());
            EXPECT_TRUE(CListCtrlInfoTip::IsGroupHeading(list.topLevelItem(headings)));
            EXPECT_EQ(list.topLevelItem(headings)->text(0), previous);
            ++headings;
        }
    }
    EXPECT_EQ(list.topLevelItemCount(), headings);
}

TEST_F(CompareListTest, NothingComparedGivesApplicabilityStatesOnlyAndNoCount)
{
    CCompareList list;
    list.SetupColumns();
    const CSettings reference;
    CSettings other;
    // The other set differs by 3, yet with comparing switched off the difference must not be
    // counted.
    other.SetWord(kCt1, static_cast<std::uint16_t>(reference.GetWord(kCt1) + 3));
    list.Fill(reference, other, false);
    EXPECT_EQ(list.GetDifferenceCount(), 0u);
    EXPECT_EQ(list.GetFirstDifferenceRow(), -1);
    const CParameterEnumerationInterface catalogue;
    int row = 0;
    for (int n = 0; n >= 0; n = catalogue.NextIndex(n), ++row) {
        // The low 16 bits of the item data hold the row state; with no comparison it is just the
        // catalogue's applicability to the reference set.
        EXPECT_EQ(list.GetItemData(row) & 0xFFFF, static_cast<std::uint32_t>(catalogue.GetApplicability(n, reference)));
        EXPECT_EQ(list.GetItemText(row, list.GetComparedColumn()), QString());
    }
    EXPECT_EQ(list.GetItemText(RowOf(kCt1), list.GetReferenceColumn()), catalogue.GetValueText(kCt1, reference));
}

TEST_F(CompareListTest, DifferencesAreCountedAndTheFirstIsScrolledTo)
{
    CCompareList list;
    list.SetTitle(QStringLiteral("Device"));
    list.SetupColumns();
    EXPECT_EQ(list.headerItem()->text(2), QStringLiteral("Device"));
    const CSettings reference;
    CSettings compared;
    // Set in reverse catalogue order, so the first difference row shows that the order of the rows
    // counts, not the order of the changes.
    compared.SetWord(kCt2, static_cast<std::uint16_t>(reference.GetWord(kCt2) + 1));
    compared.SetWord(kCt1, static_cast<std::uint16_t>(reference.GetWord(kCt1) + 1));
    list.Fill(reference, compared, true);
    EXPECT_EQ(list.GetDifferenceCount(), 2u);
    EXPECT_EQ(list.GetFirstDifferenceRow(), RowOf(kCt1));
    // State 1 marks a row whose values differ.
    EXPECT_EQ(list.GetItemData(RowOf(kCt1)) & 0xFFFF, 1u);
    EXPECT_EQ(list.GetItemData(RowOf(kCt2)) & 0xFFFF, 1u);
    // The group key counts the groups from 1.
    EXPECT_EQ(list.GetItemData(0) >> 16, 1u);
    const CParameterEnumerationInterface catalogue;
    // The compared values go into column 2, the column headed by the title.
    EXPECT_EQ(list.GetItemText(RowOf(kCt1), 2), catalogue.GetValueText(kCt1, compared));
}

TEST_F(CompareListTest, RowsApplyingToNeitherSetAreRemovedAndOneSidedRowsStay)
{
    const CParameterEnumerationInterface catalogue;
    // The supported types differ only in rows the catalogue shares, so the
    // compared set is of a unit type that nothing applies to.
    const CSettings reference;
    CSettings compared;
    // A default-constructed device type: the loop below asserts that no parameter applies to it.
    compared.m_deviceType = CDeviceType();
    int oneSided = -1;
    int neither = -1;
    for (int n = 0; n >= 0; n = catalogue.NextIndex(n)) {
        // Applicability 0 means the parameter applies; oneSided is the first parameter that
        // applies only to the reference, and neither is the first that applies to no set.
        const bool inReference = catalogue.GetApplicability(n, reference) == 0;
        ASSERT_NE(catalogue.GetApplicability(n, compared), 0);
        if (inReference && oneSided < 0)
            oneSided = n;
        if (!inReference && neither < 0)
            neither = n;
    }
    ASSERT_GE(oneSided, 0);
    ASSERT_GE(neither, 0);

    CCompareList list;
    list.SetupColumns();
    list.Fill(reference, compared, true);
    const int before = list.GetItemCount();
    const QString oneSidedName = list.GetItemText(RowOf(oneSided), 0);
    // State 2 marks a row that does not apply to one of the sets; it is kept while the other set
    // still has a value.
    EXPECT_EQ(list.GetItemData(RowOf(oneSided)) & 0xFFFF, 2u);
    list.RemoveEmptyRows();
    // The neither row found above makes at least one row removable, so the count must drop.
    EXPECT_LT(list.GetItemCount(), before);
    bool keptOneSided = false;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        const std::uint32_t state = list.GetItemData(r) & 0xFFFF;
        const bool bothEmpty = list.GetItemText(r, 1).isEmpty() && list.GetItemText(r, 2).isEmpty();
        // A state-2 row whose two value columns are both empty applies to no set and must have
        // been removed.
        EXPECT_FALSE(state == 2 && bothEmpty) << "row " << r << " applies to neither set";
        if (list.GetItem(r)->text(0) == oneSidedName && state == 2)
            keptOneSided = true;
    }
    EXPECT_TRUE(keptOneSided);
    // No heading stays without rows.
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = list.topLevelItem(i);
        EXPECT_FALSE(CListCtrlInfoTip::IsGroupHeading(top) && top->childCount() == 0);
    }
}

TEST_F(CompareListTest, GroupedCellColoursFollowStateAndRowNumber)
{
    CCompareList list;
    list.SetupColumns();
    const CSettings reference;
    CSettings compared;
    compared.SetWord(kCt1, static_cast<std::uint16_t>(reference.GetWord(kCt1) + 1));
    list.Fill(reference, compared, true);

    const QColor window = list.palette().color(QPalette::Active, QPalette::Base);
    const QColor text = list.palette().color(QPalette::Active, QPalette::Text);
    const QColor gray = list.palette().color(QPalette::Disabled, QPalette::Text);
    // Every cell of a differing row uses normal text on this pink, whatever the row number.
    const QColor pink(255, 150, 150);
    const int diff = RowOf(kCt1);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(list.GetCellColors(diff, column), std::make_pair(text, pink));

    for (int r = 0; r < list.GetItemCount(); ++r) {
        const std::uint32_t state = list.GetItemData(r) & 0xFFFF;
        // Differing rows were checked above and have their own colours.
        if (state == 1)
            continue;
        const QColor expectedText = state == 2 ? gray : text;
        const bool odd = (r & 1) != 0;
        // Shading alternates with the row number; on a white window, for example, an odd row has a
        // name cell of 229 grey and value cells of 242, and an even row has 242 and plain white.
        EXPECT_EQ(list.GetCellColors(r, 0), std::make_pair(expectedText, CCompareList::AdjustColor(window, odd ? 0.1 : 0.05)));
        EXPECT_EQ(list.GetCellColors(r, 1), std::make_pair(expectedText, odd ? CCompareList::AdjustColor(window, 0.05) : window));
        EXPECT_EQ(list.GetCellColors(r, 2), list.GetCellColors(r, 1));
    }
}

TEST_F(CompareListTest, UngroupedListShadesByGroupOrdinalStartingWithOne)
{
    // Without groups the shading follows the group ordinal in the high 16 bits instead of the row
    // number.
    UngroupedCompareList list;
    list.SetupColumns();
    ASSERT_FALSE(list.IsGrouped());
    ASSERT_EQ(list.columnCount(), 4);
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Group"));
    EXPECT_EQ(list.GetReferenceColumn(), 2);
    const CSettings reference;
    list.Fill(reference, reference, false);

    const QColor window = list.palette().color(QPalette::Active, QPalette::Base);
    const QColor gray = list.palette().color(QPalette::Disabled, QPalette::Text);
    const QColor button = list.palette().color(QPalette::Active, QPalette::Button);
    EXPECT_EQ(list.GetItemData(0) >> 16, 1u);
    // Group 1 is odd, so its row is shaded like an odd row in grouped mode: the name at 0.1 and
    // the values at 0.05.
    EXPECT_EQ(list.GetCellColors(0, 0).second, CCompareList::AdjustColor(window, 0.1));
    EXPECT_EQ(list.GetCellColors(0, 1).second, CCompareList::AdjustColor(window, 0.05));
    int second = 0;
    while (second < list.GetItemCount() && (list.GetItemData(second) >> 16) == 1)
        ++second;
    ASSERT_LT(second, list.GetItemCount());
    // The second group swaps the shades, so neighbouring groups can be told apart.
    EXPECT_EQ(list.GetCellColors(second, 0).second, CCompareList::AdjustColor(window, 0.05));
    EXPECT_EQ(list.GetCellColors(second, 1).second, CCompareList::AdjustColor(window, 0.1));
    for (int r = 0; r < list.GetItemCount(); ++r) {
        if ((list.GetItemData(r) & 0xFFFF) == 2) {
            // In this layout column 2 holds the reference value, and a row that does not apply
            // shows it in grey on the button colour.
            EXPECT_EQ(list.GetCellColors(r, 2), std::make_pair(gray, button));
        }
    }
}

TEST_F(CompareListTest, EachColumnsWidestTextStaysInsideTheGridsRoomOnBothSides)
{
    CCompareList list;
    list.SetTitle(QStringLiteral("Device"));
    list.SetupColumns();
    const CSettings reference;
    list.Fill(reference, reference, true);
    // No wider than the columns need: the value columns take no more than their texts.
    list.resize(list.GetFittingWidth(), 300);
    list.show();
    const QFontMetrics metrics(list.font());
    for (int column = 0; column < list.columnCount(); ++column) {
        int widest = 0;
        // The widest text is judged by its advance in the list's font; the search starts with row
        // 0 as the current widest.
        for (int row = 1; row < list.GetItemCount(); ++row) {
            if (metrics.horizontalAdvance(list.GetItemText(row, column))
                > metrics.horizontalAdvance(list.GetItemText(widest, column)))
                widest = row;
        }
        QTreeWidgetItem* item = list.GetItem(widest);
        list.scrollToItem(item);
        // Only column 0 is indented by the tree, so that indent is taken off the cell before the
        // text room is measured.
        const int indent = column == 0 ? list.indentation() : 0;
        const QRect row = list.visualItemRect(item);
        const QRect cell(list.columnViewportPosition(column) + indent, row.top(), list.columnWidth(column) - indent,
                         row.height());
        const auto [text, background] = list.GetCellColors(widest, column);
        // The text alone, drawn in the cell less the grids' room on both sides.
        QImage alone(cell.size(), QImage::Format_RGB32);
        alone.fill(background);
        QPainter painter(&alone);
        painter.setFont(list.font());
        painter.setPen(text);
        painter.drawText(alone.rect().adjusted(CGridModel::kTextRoom, 0, -CGridModel::kTextRoom, 0),
                         item->textAlignment(column) | Qt::AlignVCenter, item->text(column));
        painter.end();

        // The viewport grab gives the pixels as shown; the text must start no further left and end
        // no further right than it does when drawn alone inside the room kept by the grid on both
        // sides.
        const auto [shownLeft, shownRight] = InkColumns(list.viewport()->grab().toImage(), cell, background);
        const auto [roomLeft, roomRight] = InkColumns(alone, alone.rect(), background);
        const std::string name = item->text(column).toStdString();
        // Makes sure the text drew at least one pixel, so the two bounds below compare real
        // positions.
        ASSERT_GE(roomLeft, 0) << name;
        EXPECT_GE(shownLeft - cell.left(), roomLeft) << name;
        EXPECT_LE(shownRight - cell.left(), roomRight) << name;
    }
}

TEST(AdjustColorTest, LightColoursDarkenAndDarkColoursLightenWithinRange)
{
    // Light colours are scaled down by the factor with the fraction cut off: 255 times 0.95 is
    // 242.25, so 242, and 255 times 0.9 is 229.5, so 229.
    EXPECT_EQ(CCompareList::AdjustColor(QColor(255, 255, 255), 0.05), QColor(242, 242, 242));
    EXPECT_EQ(CCompareList::AdjustColor(QColor(255, 255, 255), 0.1), QColor(229, 229, 229));
    // Dark colours are scaled up instead: 50, 60 and 70 times 1.1 give 55, 66 and 77.
    EXPECT_EQ(CCompareList::AdjustColor(QColor(50, 60, 70), 0.1), QColor(55, 66, 77));
    // A dark colour (sum below 384) never goes above 255 per channel.
    EXPECT_EQ(CCompareList::AdjustColor(QColor(250, 100, 20), 0.1), QColor(255, 110, 22));
    // A channel sum of exactly 384 counts as light: 128 times 0.9 is 115.2, so 115.
    EXPECT_EQ(CCompareList::AdjustColor(QColor(128, 128, 128), 0.1), QColor(115, 115, 115));
}

TEST(SplitValueColumnsTest, TheValuesShareWhatIsLeftAndTheNameGivesWayFirst)
{
    const std::vector<int> designed{220, 100, 100};
    const std::vector<int> needed{300, 150, 120};
    // A total of 0 leaves each column at what it needs, and both value columns get the larger
    // value need of 150.
    EXPECT_EQ(SplitValueColumns(designed, needed, 0), (std::vector<int>{300, 150, 150}));
    // The name keeps its needed 300, and the 501 left is halved into 250 each, with the odd pixel
    // dropped.
    EXPECT_EQ(SplitValueColumns(designed, needed, 801), (std::vector<int>{300, 250, 250}));
    // Too narrow: the name is cut, down to its designed width, before a value.
    EXPECT_EQ(SplitValueColumns(designed, needed, 550), (std::vector<int>{250, 150, 150}));
    EXPECT_EQ(SplitValueColumns(designed, needed, 400), (std::vector<int>{220, 150, 150}));
}
