#pragma once
// Line glyphs of the toolbar, the frame buttons and the small icons. Each is
// designed on a 16 x 16 grid and scaled to the box it is drawn into.
#include <QColor>
#include <QPainter>
#include <QRectF>

namespace resgen {

enum class Glyph {
    Calendar,
    Checklist,
    Note,
    Menu,
    ChevronLeft,
    ChevronRight,
    Search,
    Minimize,
    Maximize,
    Close,
    PersonPlus,
    Bell,
    Check,
    ArrowRight,
    Plus,
    Save,
    Trash,
    Pencil,
    Eye,
    Font,
    Expand,
    Filter,
    Sort,
};

/// Draws `glyph` into the square `box` with lines of `weight` grid units.
void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& box, QColor color, qreal weight = 1.5);

} // namespace resgen
