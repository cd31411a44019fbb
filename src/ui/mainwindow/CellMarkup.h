#pragma once
// The month grid's cells hold a small HTML dialect (colour names such as
// "clred", font sizes in points, pictures by image-list index, a cell
// background in <BODY bgcolor>). This turns a cell text into HTML that
// QTextDocument renders the same way.
#include <QColor>
#include <QString>

#include <string>

namespace tilvaro::ui {

struct CellMarkup {
    /// HTML for QTextDocument. Pictures stay as src="idx:N"; the renderer
    /// registers the image list under those names.
    QString html;
    /// The cell background of <BODY bgcolor=...>; invalid when none.
    QColor background;
};

/// A colour of the cell texts: "#RRGGBB" or a colour name ("clRed", any case).
/// Invalid for anything else.
QColor CellColor(const QString& text);

/// A colour as the calendars store it: its name when it has one ("clRed"),
/// else "$00BBGGRR".
QString ColorText(const QColor& color);

/// A stored colour text as the cells' HTML colour: "#RRGGBB", or "clBlack"
/// for an empty text or one that is no colour.
std::string HtmlColorOfText(const QString& text);

/// Stops after maxLines line breaks: a cell never shows more, and a month of
/// thousands of entries would otherwise be laid out in full for nothing.
CellMarkup ConvertCellMarkup(const QString& text, int maxLines = -1);

} // namespace tilvaro::ui
