#include "WindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

void WidenWithinScreen(QWidget& window, int width)
{
    const QScreen* display = window.screen();
    if (!display) {
        if (width > window.width())
            window.resize(width, window.height());
        return;
    }
    const QRect area = display->availableGeometry();
    const int frame = window.frameGeometry().width() - window.width();
    const int wanted = std::min(width, area.width() - frame);
    if (wanted <= window.width())
        return;
    const int rightmost = std::max(area.left(), area.right() + 1 - frame - wanted);
    const int left = std::clamp(window.x() - (wanted - window.width()) / 2, area.left(), rightmost);
    window.resize(wanted, window.height());
    window.move(left, window.y());
}
