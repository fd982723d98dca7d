/*
 * Builds and paints the report's list: one row per catalogue parameter, in catalogue order, with a
 * value column for the reference set and one for the compared set. SetupColumns picks grouped or
 * ungrouped columns and creates the rows. Fill writes the value texts and stores each row's state
 * under a per-group key, and it counts the differences. Column widths come from measured texts,
 * split by SplitValueColumns, and the compared column's heading is shortened to fit. A private
 * delegate asks GetCellColors for each cell's colours, using the row number that NumberRows stores
 * on each row.
 */
#include "CCompareList.h"

#include "ColumnWidths.h"
#include "controls/CGridModel.h"
#include "foundation/CStringTable.h"
#include "foundation/DialogHelpers.h"
#include "params/CParameterEnumerationInterface.h"
#include "params/CSettings.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int IDS_GROUP = 2450;
constexpr int IDS_NAME = 2451;
constexpr int IDS_PC = 2452;

// Roles on column 0 of a row: its item data and its row number.
constexpr int kItemDataRole = Qt::UserRole + 1;
// Data rows carry this role after NumberRows; group headings never do, and the delegate tells the
// two apart by it.
constexpr int kRowRole = Qt::UserRole + 2;

constexpr int kValueColumnWidth = 100;
const QColor kPink(255, 150, 150);

constexpr QChar kEllipsis(0x2026);
constexpr QChar kRightToLeftIsolate(0x2067);
constexpr QChar kPopDirectionalIsolate(0x2069);

// Whether a shortened title kept any of its characters: after an Arabic
// letter Qt keeps a joiner, which shows nothing, before the ellipsis.
bool KeepsACharacter(const QString& heading)
{
    // For example, "…" alone or a joiner followed by "…" gives false, and "A…" gives true.
    return std::any_of(heading.cbegin(), heading.cend(),
                       [](QChar c) { return c != kEllipsis && c.category() != QChar::Other_Format; });
}

// One column's heading, alignment and starting width in pixels, before fitting to its texts.
struct Column
{
    int heading; // string id; 0 for the title
    Qt::Alignment alignment;
    int width;
};

// Group, name and two value columns: 120, 140, 100 and 100 pixels. The title's column has heading
// 0.
const std::vector<Column> kUngroupedColumns = {
    {IDS_GROUP, Qt::AlignLeft, 120}, {IDS_NAME, Qt::AlignLeft, 140},
    {IDS_PC, Qt::AlignRight, kValueColumnWidth}, {0, Qt::AlignRight, kValueColumnWidth}};
// Without the group column, the name column gets the extra width.
const std::vector<Column> kGroupedColumns = {
    {IDS_NAME, Qt::AlignLeft, 220}, {IDS_PC, Qt::AlignRight, kValueColumnWidth}, {0, Qt::AlignRight, kValueColumnWidth}};

// Paints each cell in the colours the list gives it, its text with the room
// on both sides that the grids give theirs: right-aligned values of one
// column would otherwise run into those of the next.
class CompareCellDelegate : public QStyledItemDelegate
{
public:
    explicit CompareCellDelegate(CCompareList* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style draws background, selection and focus with the text removed, then the text is
        // drawn separately inside the inset room.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

        const QRect room = cell.rect.adjusted(CGridModel::kTextRoom, 0, -CGridModel::kTextRoom, 0);
        // Same order as the style's own choice of colour group: disabled wins over active, and
        // anything else is inactive.
        const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (cell.state & QStyle::State_Active)                                ? QPalette::Active
                                                                                 : QPalette::Inactive;
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(
            group, (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        // Elided to the inset width, so a long value ends with an ellipsis and stops kTextRoom
        // pixels short of the next column.
        painter->drawText(room, static_cast<int>(cell.displayAlignment) | Qt::TextSingleLine,
                          cell.fontMetrics.elidedText(text, cell.textElideMode, room.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Exact text advance rounded up, plus the same room on both sides that paint leaves, so a
        // column sized by this hint never elides its widest text.
        size.setWidth(static_cast<int>(std::ceil(QFontMetricsF(cell.font).horizontalAdvance(cell.text)))
                      + 2 * CGridModel::kTextRoom);
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant row = index.sibling(index.row(), 0).data(kRowRole);
        if (!row.isValid())
            return; // a group heading
        // The colours depend on the row's state and group. They come from the list and not from
        // the model, so a new Fill shows without rewriting any item.
        const auto [text, background] = m_list->GetCellColors(row.toInt(), index.column());
        option->backgroundBrush = background;
        option->palette.setColor(QPalette::Text, text);
    }

private:
    const CCompareList* m_list;
};

} // namespace

CCompareList::CCompareList(QWidget* parent)
    : CListCtrlInfoTip(parent)
{
    setItemDelegate(new CompareCellDelegate(this));
    setItemsExpandable(false);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    // The columns' text widths count every row, not only those in view.
    header()->setResizeContentsPrecision(-1);
    // A column the user drags narrower shortens its title as the window does.
    connect(header(), &QHeaderView::sectionResized, this, [this](int section) {
        // Only the compared column's heading depends on its width.
        if (section == m_comparedColumn)
            ShowTitle();
    });
}

bool CCompareList::UseGroups() const
{
    return IsOsVersionAtLeast(5, 1);
}

void CCompareList::SetupColumns()
{
    m_grouped = UseGroups();
    // Grouped mode drops the group column, so both value columns move one place to the left.
    m_referenceColumn = m_grouped ? 1 : 2;
    m_comparedColumn = m_grouped ? 2 : 3;
    // Cleared here because clear() below deletes the row it pointed to.
    m_firstDifference = -1;

    clear();
    const std::vector<Column>& columns = m_grouped ? kGroupedColumns : kUngroupedColumns;
    setColumnCount(static_cast<int>(columns.size()));
    QTreeWidgetItem* headerItem = this->headerItem();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        // The title column shows m_title as set at this moment, and the full title is also its
        // tooltip. ShowTitle may shorten the heading later.
        headerItem->setText(c, columns[c].heading ? CStringTable::LoadString(columns[c].heading) : m_title);
        headerItem->setToolTip(c, columns[c].heading ? QString() : m_title);
        headerItem->setTextAlignment(c, columns[c].alignment | Qt::AlignVCenter);
        setColumnWidth(c, columns[c].width);
    }

    const CParameterEnumerationInterface catalogue;
    QTreeWidgetItem* group = nullptr;
    QString previousGroup;
    QList<QTreeWidgetItem*> topLevel;
    // NextIndex returns a negative index after the last parameter, which ends the walk. Rows are
    // created in this order, so row r always matches the r-th parameter.
    for (int n = 0; n >= 0; n = catalogue.NextIndex(n)) {
        const QString groupText = catalogue.GetGroupName(n);
        QTreeWidgetItem* row = nullptr;
        if (m_grouped) {
            // A heading starts each run of equal group names. previousGroup starts empty, so
            // parameters with an empty group name before any named group get no heading.
            if (groupText != previousGroup) {
                previousGroup = groupText;
                group = new QTreeWidgetItem(QStringList{groupText});
                MarkGroupHeading(group);
                // Enabled but not selectable.
                group->setFlags(Qt::ItemIsEnabled);
                topLevel.append(group);
            }
            row = new QTreeWidgetItem(QStringList{catalogue.GetParameterName(n)});
            // Rows that come before any heading go to the top level.
            if (group)
                group->addChild(row);
            else
                topLevel.append(row);
        } else {
            row = new QTreeWidgetItem(QStringList{groupText, catalogue.GetParameterName(n)});
            topLevel.append(row);
        }
        // A starting value that the first Fill overwrites with the group key and state.
        row->setData(0, kItemDataRole, 1u);
        row->setTextAlignment(m_referenceColumn, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(m_comparedColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    addTopLevelItems(topLevel);
    // Spanning is set on the view the item belongs to, so it has to wait until the headings are in
    // the tree.
    for (QTreeWidgetItem* item : topLevel) {
        if (IsGroupHeading(item))
            item->setFirstColumnSpanned(true);
    }
    expandAll();
    NumberRows();
    MeasureTexts();
    AdjustValueColumns();
}

void CCompareList::NumberRows()
{
    const int count = GetItemCount();
    // Rows are numbered 0 to count-1 in display order, and GetCellColors receives these numbers.
    for (int r = 0; r < count; ++r)
        GetItem(r)->setData(0, kRowRole, r);
}

void CCompareList::MeasureTexts()
{
    m_textWidths.clear();
    for (int c = 0; c < columnCount(); ++c) {
        // The compared column's heading is left out here; its need is m_titleWidth, added only
        // when the whole title is wanted.
        const int heading = c == m_comparedColumn ? 0 : header()->sectionSizeHint(c);
        m_textWidths.push_back(std::max(sizeHintForColumn(c), heading));
    }
    // In the font the header draws with, exactly: its size hint measures in
    // bold, and whole pixels would shorten a title a fraction wider.
    const int textWidth = static_cast<int>(std::ceil(QFontMetricsF(header()->font()).horizontalAdvance(m_title)));
    constexpr int kAnyWidth = 1000;
    // The header's label margins, found as the gap between a section and its label room at any
    // wide width. For example, a room of 988 in 1000 gives 12, and a title of 150.3 pixels then
    // needs 151 + 12 = 163.
    const int margins = kAnyWidth - TitleRoom(kAnyWidth);
    m_titleWidth = textWidth + margins;
}

int CCompareList::TitleRoom(int sectionWidth) const
{
    QStyleOptionHeader option;
    option.initFrom(header());
    option.state |= QStyle::State_Horizontal;
    option.rect = QRect(0, 0, sectionWidth, header()->height());
    option.textAlignment = Qt::AlignRight | Qt::AlignVCenter;
    // The style's label rectangle for a right-aligned heading in a section of the given width, at
    // the header's current height.
    return header()->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header()).width();
}

void CCompareList::ShowTitle()
{
    // A title longer than its column gives way, never the values. The header
    // would cut a right-aligned text at its start, unmarked: it is shortened
    // at its end instead, and whole in the heading's tooltip.
    if (m_comparedColumn >= columnCount())
        return;
    const int room = TitleRoom(columnWidth(m_comparedColumn));
    QString heading = QFontMetricsF(header()->font()).elidedText(m_title, Qt::ElideRight, room);
    if (heading != m_title && !KeepsACharacter(heading)) {
        // Too narrow for any of the title beside the ellipsis: its first character still tells it.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, m_title);
        // One whole grapheme, so that a letter with combining marks is not split.
        heading = m_title.left(characters.toNextBoundary()) + kEllipsis;
    }
    // The header lays its texts out left to right. A right-to-left title is
    // laid out as one, so that it reads as written, and its ellipsis stands
    // at its end as read: on the left.
    if (m_title.isRightToLeft())
        heading = kRightToLeftIsolate + heading + kPopDirectionalIsolate;
    // Set only on change, so the resizes that call this do not touch an unchanged heading.
    if (headerItem()->text(m_comparedColumn) != heading)
        headerItem()->setText(m_comparedColumn, heading);
}

std::vector<int> CCompareList::ColumnWidths(int available, bool wholeTitle) const
{
    const std::vector<Column>& columns = m_grouped ? kGroupedColumns : kUngroupedColumns;
    std::vector<int> designed;
    for (const Column& column : columns)
        designed.push_back(column.width);
    std::vector<int> needed = m_textWidths;
    const auto compared = static_cast<std::size_t>(m_comparedColumn);
    // Bounds check for when the text widths have not been measured yet.
    if (wholeTitle && compared < needed.size())
        needed[compared] = std::max(needed[compared], m_titleWidth);
    return SplitValueColumns(designed, needed, available);
}

void CCompareList::AdjustValueColumns()
{
    // Known only once the list has its size: until then the table's width stands.
    const std::vector<int> widths = ColumnWidths(viewport()->width(), false);
    for (int c = 0; c < static_cast<int>(widths.size()); ++c)
        setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
    // The column widths have changed, so the heading is fitted again.
    ShowTitle();
}

int CCompareList::GetFittingWidth() const
{
    // Frame on both sides, plus room for a vertical scroll bar, plus the columns at the widths
    // that show every text and the whole title.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    // An available width of 0 asks SplitValueColumns for the needed widths, not for a share of
    // some space.
    for (int column : ColumnWidths(0, true))
        width += column;
    return width;
}

void CCompareList::resizeEvent(QResizeEvent* event)
{
    CListCtrlInfoTip::resizeEvent(event);
    AdjustValueColumns();
}

void CCompareList::SetValueColumn(int column, const CSettings& settings)
{
    const CParameterEnumerationInterface catalogue;
    int r = 0;
    // Rows are matched to parameters by position, so the list must still hold one row per
    // parameter in catalogue order, as SetupColumns leaves it. Refresh rebuilds the list before
    // each Fill.
    for (int n = 0; n >= 0; n = catalogue.NextIndex(n), ++r) {
        if (QTreeWidgetItem* row = GetItem(r))
            row->setText(column, catalogue.GetValueText(n, settings));
    }
}

void CCompareList::Fill(const CSettings& reference, const CSettings& compared, bool comparing)
{
    SetValueColumn(m_referenceColumn, reference);
    // When not comparing, the compared column keeps the empty texts it got from SetupColumns.
    if (comparing)
        SetValueColumn(m_comparedColumn, compared);

    const CParameterEnumerationInterface catalogue;
    m_differenceCount = 0;
    m_firstDifference = -1;
    std::uint32_t groupKey = 0;
    QString previousGroup;
    int r = 0;
    for (int n = 0; n >= 0; n = catalogue.NextIndex(n), ++r) {
        const QString groupText = catalogue.GetGroupName(n);
        if (groupText != previousGroup) {
            // The key steps by 0x10000 each time the group changes. Groups A, A, B give keys
            // 0x10000, 0x10000 and 0x20000, and bit 16 alternates from group to group for the
            // ungrouped shading.
            groupKey += 0x10000;
            previousGroup = groupText;
        }
        // Without a compared set, each row gets only its applicability in the reference set.
        const int state = comparing ? catalogue.CompareParameter(n, reference, compared)
                                    : catalogue.GetApplicability(n, reference);
        // For example, key 0x20000 with StateDifferent (1) stores 0x20001.
        SetItemData(r, groupKey + static_cast<std::uint32_t>(state));
        if (state == StateDifferent)
            ++m_differenceCount;
    }
    // The value texts have just changed, so the columns are measured and split again.
    MeasureTexts();
    AdjustValueColumns();
    ScrollToFirstDifference();
}

void CCompareList::ScrollToFirstDifference()
{
    m_firstDifference = -1;
    if (m_differenceCount == 0)
        return;
    const int count = GetItemCount();
    // The loop stops at the first match; the low 16 bits hold the state.
    for (int r = 0; r < count && m_firstDifference < 0; ++r) {
        if ((GetItemData(r) & 0xFFFF) == StateDifferent)
            m_firstDifference = r;
    }
    if (m_firstDifference >= 0)
        scrollToItem(GetItem(m_firstDifference), QAbstractItemView::EnsureVisible);
}

void CCompareList::RemoveEmptyRows()
{
    // Walking from the bottom means that deleting a row does not shift the indices of the rows
    // still to be checked.
    for (int r = GetItemCount() - 1; r >= 0; --r) {
        const bool empty = GetItemText(r, m_referenceColumn).isEmpty() && GetItemText(r, m_comparedColumn).isEmpty();
        // A row goes only when it is not applicable and shows no value in either column.
        if (empty && (GetItemData(r) & 0xFFFF) == StateNotApplicable)
            delete GetItem(r);
    }
    // A group left without rows is not shown, as the list's groups are not.
    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* top = topLevelItem(i);
        if (IsGroupHeading(top) && top->childCount() == 0)
            delete top;
    }
    // Deleting rows shifted the later ones, and the colours are looked up by these numbers.
    NumberRows();
    // The rows above the first difference moved: scroll to where it is now.
    ScrollToFirstDifference();
}

std::uint32_t CCompareList::GetItemData(int row) const
{
    const QTreeWidgetItem* item = GetItem(row);
    // A missing row reads as 0: group key 0 and StateEqual.
    return item ? item->data(0, kItemDataRole).toUInt() : 0;
}

void CCompareList::SetItemData(int row, std::uint32_t data)
{
    if (QTreeWidgetItem* item = GetItem(row))
        item->setData(0, kItemDataRole, data);
}

QColor CCompareList::AdjustColor(const QColor& color, double factor)
{
    const int r = color.red();
    const int g = color.green();
    const int b = color.blue();
    const auto shade = [&](int channel) {
        // A channel sum of 384 or more counts as a light colour and is darkened; anything darker
        // is lightened. White with factor 0.1 gives 229 for each channel.
        if (r + g + b >= 384)
            return static_cast<int>(std::max(0.0, channel * (1.0 - factor)));
        return static_cast<int>(std::min(255.0, channel * (1.0 + factor)));
    };
    return QColor(shade(r), shade(g), shade(b));
}

std::pair<QColor, QColor> CCompareList::GetCellColors(int row, int column) const
{
    const QPalette& colors = palette();
    const QColor window = colors.color(QPalette::Active, QPalette::Base);
    const QColor windowText = colors.color(QPalette::Active, QPalette::Text);
    const QColor grayText = colors.color(QPalette::Disabled, QPalette::Text);
    const QColor buttonFace = colors.color(QPalette::Active, QPalette::Button);

    const std::uint32_t data = GetItemData(row);
    const std::uint32_t state = data & 0xFFFF;
    if (!m_grouped) {
        // Bit 16 of the group key alternates from one group to the next.
        const bool oddGroup = ((data >> 16) & 1) != 0;
        if (column == 0)
            return {windowText, AdjustColor(window, oddGroup ? 0.1 : 0.05)};
        if (column == 1)
            return {windowText, AdjustColor(window, oddGroup ? 0.05 : 0.1)};
        if (state == StateNotApplicable)
            return {grayText, buttonFace};
        if (state == StateDifferent)
            return {windowText, kPink};
        return {windowText, window};
    }
    // In grouped mode a difference colours the whole row, the name included.
    if (state == StateDifferent)
        return {windowText, kPink};
    const QColor text = state == StateNotApplicable ? grayText : windowText;
    // Grouped rows alternate by row number, with the name column always a little shaded.
    const bool oddRow = (row & 1) != 0;
    if (column == 0)
        return {text, AdjustColor(window, oddRow ? 0.1 : 0.05)};
    return {text, oddRow ? AdjustColor(window, 0.05) : window};
}
