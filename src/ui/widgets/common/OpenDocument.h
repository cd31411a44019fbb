#pragma once
// Opens a file in the desktop's program for it (the help pages) through
// xdg-open, and tells when that fails: no file, no xdg-open, or no program
// the desktop knows for it. Qt's own opener reports success as soon as it
// has started xdg-open, before knowing whether anything was shown.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace tilvaro::ui {

class DocumentOpener : public QObject {
    Q_OBJECT
public:
    explicit DocumentOpener(QObject* parent = nullptr);

    /// Starts opening the file; `failed` runs later with the reason when it
    /// could not be shown. Nothing runs on success.
    void open(const QString& path, std::function<void(const QString& reason)> failed);

    /// The program that opens files and its leading arguments (xdg-open);
    /// tests put another in its place.
    void setOpener(const QString& program, const QStringList& arguments = {});

private:
    QString program_ = QStringLiteral("xdg-open");
    QStringList arguments_;
};

} // namespace tilvaro::ui
