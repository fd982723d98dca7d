/*
 * Widens a window toward a wanted width, capped at its screen's available width less what the
 * frame adds. It then shifts the window left by half the growth, clamped so the frame stays inside
 * that area.
 */
#include "WindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

int WidthWithinScreen(const QWidget& window, int width)
{
    const QScreen* display = window.screen();
    if (!display)
        return width;
    // For example, 1904 px of available width and a frame 16 px wider than the window cap a width
    // of 2000 at 1888.
    return std::min(width, display->availableGeometry().width() - (window.frameGeometry().width() - window.width()));
}

void WidenWithinScreen(QWidget& window, int width)
{
    const int wanted = WidthWithinScreen(window, width);
    if (wanted <= window.width())
        return;
    const int grown = wanted - window.width();
    window.resize(wanted, window.height());
    if (const QScreen* display = window.screen()) {
        // Grown about its middle, and kept on the screen.
        const QRect area = display->availableGeometry();
        const int rightmost = std::max(area.left(), area.right() + 1 - window.frameGeometry().width());
        window.move(std::clamp(window.x() - grown / 2, area.left(), rightmost), window.y());
    }
}
