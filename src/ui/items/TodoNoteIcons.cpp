/*
 * Supplies priority, note and toolbar icons from picture files under the program folder, with
 * small drawn pictures standing in when a file gives no icon. The public functions build a path,
 * ask the shared file cache and turn to a drawing only when the result is null. The drawings go
 * through one helper, which prepares a transparent square and hands its painter to a lambda. The
 * caches are unlocked statics holding icons, so calls belong on the GUI thread.
 */
#include "ui/items/TodoNoteIcons.h"

#include "ui/widgets/common/ResourcePictures.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tilvaro::ui {

namespace {

QIcon fromFile(const QString& path)
{
    // Whatever the read returns is kept until the process ends, a null icon included: each path is
    // read once, and a picture added or replaced later shows only after a restart.
    static QHash<QString, QIcon> cache;
    auto it = cache.find(path);
    if (it != cache.end())
        return *it;
    const QIcon icon = ReadIconFile(path);
    cache.insert(path, icon);
    return icon;
}

QIcon drawn(int size, const std::function<void(QPainter&)>& draw)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return QIcon(pm);
}

QIcon drawnPriority(int priority)
{
    static const QColor colors[] = {QColor(120, 160, 210), QColor(90, 170, 90), QColor(150, 150, 150),
                                    QColor(230, 140, 30), QColor(210, 40, 40)};
    // The index is not checked here; PriorityIcon has already brought it into 0 to 4.
    const QColor c = colors[priority];
    return drawn(16, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        QPainterPath path;
        // 3 and 4 point up, 0 and 1 point down, 2 is a disc. Three corners are enough for the
        // triangles because filling closes an open path.
        if (priority >= 3) {
            path.moveTo(8, 2);
            path.lineTo(14, 13);
            path.lineTo(2, 13);
        } else if (priority <= 1) {
            path.moveTo(2, 3);
            path.lineTo(14, 3);
            path.lineTo(8, 14);
        } else {
            path.addEllipse(QRectF(4, 4, 8, 8));
        }
        p.drawPath(path);
        // A white dot tells 4 from 3 and 0 from 1, which share a shape. It sits near the
        // triangle's wide side, centred at y 9.5 for 4 and 6.5 for 0.
        if (priority == 4 || priority == 0) {
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(6.5, priority == 4 ? 8 : 5, 3, 3));
        }
    });
}

QIcon drawnNote()
{
    return drawn(16, [](QPainter& p) {
        p.setPen(QColor(180, 150, 40));
        p.setBrush(QColor(255, 236, 140));
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        p.setPen(QColor(150, 120, 30));
        // Gives lines at y 5.5, 8.5 and 11.5; the half keeps a one-pixel pen on pixel centres,
        // where antialiasing does not blur it over two rows.
        for (int y = 5; y <= 11; y += 3)
            p.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
    });
}

QIcon drawnTool(const QString& name)
{
    return drawn(16, [&](QPainter& p) {
        p.setPen(QPen(QColor(50, 80, 130), 1.5));
        p.setBrush(Qt::NoBrush);
        if (name == QLatin1String("new")) {
            p.drawLine(QPointF(8, 3), QPointF(8, 13));
            p.drawLine(QPointF(3, 8), QPointF(13, 8));
        } else if (name == QLatin1String("delete")) {
            p.setPen(QPen(QColor(190, 40, 40), 1.8));
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
        } else if (name == QLatin1String("edit")) {
            p.drawLine(QPointF(4, 12), QPointF(12, 4));
            p.drawLine(QPointF(3, 13), QPointF(6, 13));
        } else if (name == QLatin1String("save")) {
            p.drawRect(QRectF(3, 3, 10, 10));
            p.drawRect(QRectF(5, 3, 6, 4));
        } else if (name == QLatin1String("filter")) {
            QPainterPath f;
            f.moveTo(2, 3);
            f.lineTo(14, 3);
            f.lineTo(9, 8);
            f.lineTo(9, 13);
            f.lineTo(7, 13);
            f.lineTo(7, 8);
            // This shape is stroked without a brush, so its last edge, from (7, 8) back to (2, 3),
            // appears only if the path is closed.
            f.closeSubpath();
            p.drawPath(f);
        } else if (name == QLatin1String("sort")) {
            p.drawLine(QPointF(5, 2), QPointF(5, 14));
            p.drawLine(QPointF(2, 11), QPointF(5, 14));
            p.drawLine(QPointF(8, 11), QPointF(5, 14));
            p.drawLine(QPointF(10, 4), QPointF(14, 4));
            p.drawLine(QPointF(10, 8), QPointF(13, 8));
            p.drawLine(QPointF(10, 12), QPointF(12, 12));
        } else if (name == QLatin1String("fullsize")) {
            p.drawRect(QRectF(2.5, 2.5, 11, 11));
            p.drawLine(QPointF(5, 8), QPointF(11, 8));
            p.drawLine(QPointF(8, 5), QPointF(8, 11));
        } else if (name == QLatin1String("showall")) {
            for (int y = 4; y <= 12; y += 4) {
                p.drawPoint(QPointF(3, y));
                p.drawLine(QPointF(6, y), QPointF(13, y));
            }
        } else {
            // A name with no drawing of its own still gets a visible picture.
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
        }
    });
}

QString resPath(const std::string& programFolder, const QString& rel)
{
    // No separator is added, so programFolder must end with one: "app/" gives "app/Res/".
    return QString::fromStdString(programFolder) + QStringLiteral("Res/") + rel;
}

} // namespace

QIcon PriorityIcon(const std::string& programFolder, int priority)
{
    static const char* const kNames[] = {"lowest", "low", "normal", "high", "highest"};
    // Keeps all table lookups below in bounds; 7 or -1 is shown as normal.
    if (priority < 0 || priority > 4)
        priority = 2;
    QIcon icon = fromFile(
        resPath(programFolder, QStringLiteral("priority_%1.png").arg(QLatin1String(kNames[priority]))));
    if (icon.isNull()) {
        // Each drawing is made on first need and then shared, whatever the folder.
        static QIcon fallback[5];
        if (fallback[priority].isNull())
            fallback[priority] = drawnPriority(priority);
        icon = fallback[priority];
    }
    return icon;
}

QIcon NoteStateIcon(const std::string& programFolder)
{
    QIcon icon = fromFile(resPath(programFolder, QStringLiteral("kind_note.png")));
    if (icon.isNull()) {
        static QIcon fallback = drawnNote();
        icon = fallback;
    }
    return icon;
}

QIcon ToolbarIcon(const std::string& programFolder, const QString& name)
{
    QIcon icon = fromFile(resPath(programFolder, QStringLiteral("Toolbar/%1.png").arg(name)));
    // Drawn anew on every call while the file gives no icon, unlike the other two fallbacks.
    if (icon.isNull())
        icon = drawnTool(name);
    return icon;
}

} // namespace tilvaro::ui
