#pragma once
// CalendarEditor: name, icon, colour and "show" flag of one calendar.
#include <QDialog>
#include <QImage>

#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace tilvaro::ui {

class CalendarEditor : public QDialog {
    Q_OBJECT
public:
    CalendarEditor(const QString& programFolder, QWidget* parent = nullptr);

    void setName(const QString& name);
    QString name() const;
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    void setShowItems(bool show);
    bool showItems() const;
    /// The picture shown; the built-in default until one is loaded.
    void setPicture(const QImage& picture);
    QImage picture() const { return picture_; }
    /// Names the editor refuses: the other calendars' names.
    void setRefusedNames(std::vector<std::string> names) { refused_ = std::move(names); }

    QLineEdit* nameEdit() const { return nameEdit_; }
    /// The picture and colour panel as clicked by the user.
    void pickPicture();
    void pickColor();

    /// The picture every new calendar starts with.
    static QImage DefaultPicture();

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPicture();

    QString programFolder_;
    QLabel* picture_label_;
    QLineEdit* nameEdit_;
    QFrame* colorPanel_;
    QCheckBox* showBox_;
    QImage picture_;
    QColor color_;
    std::vector<std::string> refused_;
};

} // namespace tilvaro::ui
