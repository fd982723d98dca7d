#pragma once
// Growing a shown window without losing it off the screen.
class QWidget;

// The width, or less where the window's screen has not that much room for it
// and its frame.
int WidthWithinScreen(const QWidget& window, int width);

// Widens a top-level window about its middle to width, as far as its
// screen's available area allows, and keeps it on that area. It never
// narrows the window.
void WidenWithinScreen(QWidget& window, int width);
