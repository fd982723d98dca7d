/*
 * Computes list column widths: ShareColumnWidths spreads spare width over the columns in
 * proportion, SplitValueColumns gives two equal value columns what the first ones leave, and
 * FontWidthScale scales designed widths to a font.
 */
#include "ColumnWidths.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

std::vector<int> ShareColumnWidths(const std::vector<int>& specified, const std::vector<int>& needed, int available)
{
    const std::size_t count = std::min(specified.size(), needed.size());
    std::vector<int> widths(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        widths[i] = i + 1 < count ? std::max(specified[i], needed[i]) : std::max(needed[i], 0);
    const long total = std::accumulate(widths.begin(), widths.end(), 0L);
    // Nothing is shared when there are no columns or the columns already fill or overflow the
    // list.
    if (count == 0 || total <= 0 || total >= available)
        return widths;
    const long surplus = available - total;
    long given = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const long share = surplus * widths[i] / total;
        widths[i] += static_cast<int>(share);
        given += share;
    }
    // Shares are truncated, so the last column takes the remainder and the sum is exactly
    // available: widths 50, 30 and 20 in 130 gain 15, 9 and 6, giving 65, 39 and 26.
    widths[count - 1] += static_cast<int>(surplus - given);
    return widths;
}

std::vector<int> SplitValueColumns(const std::vector<int>& designed, const std::vector<int>& needed, int available)
{
    const std::size_t count = std::min(designed.size(), needed.size());
    if (count < 2)
        return std::vector<int>(designed.begin(), designed.begin() + static_cast<std::ptrdiff_t>(count));
    std::vector<int> widths(count, 0);
    int fixed = 0;
    for (std::size_t i = 0; i + 2 < count; ++i) {
        widths[i] = std::max(designed[i], needed[i]);
        fixed += widths[i];
    }
    // Both value columns alike, each as wide as the wider needs.
    const int need = std::max(needed[count - 2], needed[count - 1]);
    int value = std::max(designed[count - 2], need);
    if (available > 0) {
        int over = fixed + 2 * need - available;
        // Cuts from the column next to the values backwards, each only down to its designed width:
        // widths 120 and 100 over designs of 100 and 80, with over at 30, lose 20 from the second,
        // then 10 from the first.
        for (std::size_t i = count - 2; i-- > 0 && over > 0;) {
            const int cut = std::min(over, widths[i] - designed[i]);
            widths[i] -= cut;
            fixed -= cut;
            over -= cut;
        }
        value = std::max(need, (available - fixed) / 2);
    }
    widths[count - 2] = value;
    widths[count - 1] = value;
    return widths;
}

double FontWidthScale(double averageLetterWidth)
{
    // The letters of that font average 6 pixels at 96 dots per inch.
    constexpr double kDesignLetterWidth = 6.0;
    // An average of 7.5 gives 1.25; a width that is not positive leaves widths unscaled.
    return averageLetterWidth > 0 ? averageLetterWidth / kDesignLetterWidth : 1.0;
}
