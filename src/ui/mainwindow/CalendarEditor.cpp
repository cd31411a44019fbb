/*
 * A modal dialog that collects the name, icon, colour and shown flag of one calendar and stores
 * nothing itself. The caller fills it through the setters, hands over the names to refuse, runs it
 * and reads the getters once it was accepted. Clicks on the picture and the colour panel arrive
 * through eventFilter, which opens the matching chooser. accept checks the name first, so OK
 * closes the dialog only for a name that CheckCalendarName passes.
 */
#include "ui/mainwindow/CalendarEditor.h"

#include "core/calendar/CalendarNames.h"
#include "ui/widgets/common/MessageBox.h"
#include "ui/widgets/common/Prompts.h"
#include "ui/widgets/common/ResourcePictures.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tilvaro::ui {

CalendarEditor::CalendarEditor(const QString& programFolder, QWidget* parent)
    : QDialog(parent), programFolder_(programFolder), color_(0xA6, 0xCA, 0xF0) // sky blue
{
    setObjectName(QStringLiteral("frmEditCal"));
    setWindowTitle(QStringLiteral("Calendar"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::StyledPanel);
    bevel->setFrameShadow(QFrame::Sunken);
    // 60 leaves a margin of 6 on each side of the 48 by 48 picture.
    bevel->setFixedSize(60, 60);
    picture_label_ = new QLabel(bevel);
    picture_label_->setObjectName(QStringLiteral("Img_cal"));
    picture_label_->setGeometry(6, 6, 48, 48);
    picture_label_->setAlignment(Qt::AlignCenter);
    picture_label_->setCursor(Qt::PointingHandCursor);
    picture_label_->setToolTip(QStringLiteral("Click to choose the calendar's icon"));
    // A label has no clicked signal, so the mouse release is caught in eventFilter; the colour
    // panel works the same way.
    picture_label_->installEventFilter(this);

    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("CalEdit"));
    // Applies to setName as well: QLineEdit cuts a longer text to 30 characters.
    nameEdit_->setMaxLength(30);
    // Rewrites the title on each change of the name, so a caller that wants another title has to
    // set it after setName.
    connect(nameEdit_, &QLineEdit::textChanged, this,
            [this](const QString& t) { setWindowTitle(t + QStringLiteral(" - Calendar")); });

    auto* colorLabel = new QLabel(QStringLiteral("Color"), this);
    colorPanel_ = new QFrame(this);
    colorPanel_->setObjectName(QStringLiteral("Panel_color"));
    colorPanel_->setFrameShape(QFrame::Box);
    colorPanel_->setFixedSize(60, 20);
    colorPanel_->setCursor(Qt::PointingHandCursor);
    // Without this the panel would not paint the Window colour that setColor puts in its palette.
    colorPanel_->setAutoFillBackground(true);
    colorPanel_->installEventFilter(this);

    showBox_ = new QCheckBox(QStringLiteral("Show Calendar Items"), this);
    showBox_->setObjectName(QStringLiteral("chb_show"));
    showBox_->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bt_ok"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bt_cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CalendarEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CalendarEditor::reject);

    auto* fields = new QGridLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
    nameLabel->setBuddy(nameEdit_); // the name a screen reader gives the box
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(nameEdit_, 0, 1, 1, 2);
    fields->addWidget(colorLabel, 1, 0);
    fields->addWidget(colorPanel_, 1, 1);
    fields->setColumnStretch(2, 1);
    fields->addWidget(showBox_, 2, 0, 1, 3);

    auto* top = new QHBoxLayout;
    top->addWidget(bevel, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(fields, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addStretch();
    layout->addWidget(buttons);
    // Ties the dialog to its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(320);

    // Start values for a caller that sets neither picture nor colour; showing them needs the label
    // and the panel built above.
    picture_ = DefaultPicture();
    showPicture();
    setColor(color_);
}

QImage CalendarEditor::DefaultPicture()
{
    return DefaultCalendarPicture();
}

void CalendarEditor::showPicture()
{
    // The label gets a scaled copy, while picture_ keeps its full size for the caller. The aspect
    // ratio is kept, so a 32 by 16 picture is drawn 48 by 24.
    picture_label_->setPixmap(
        QPixmap::fromImage(picture_.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void CalendarEditor::setName(const QString& name)
{
    nameEdit_->setText(name);
}

QString CalendarEditor::name() const
{
    return nameEdit_->text();
}

void CalendarEditor::setColor(const QColor& color)
{
    // color_ is what color() returns; the palette merely shows it.
    color_ = color;
    QPalette pal = colorPanel_->palette();
    pal.setColor(QPalette::Window, color);
    colorPanel_->setPalette(pal);
}

void CalendarEditor::setShowItems(bool show)
{
    showBox_->setChecked(show);
}

bool CalendarEditor::showItems() const
{
    return showBox_->isChecked();
}

void CalendarEditor::setPicture(const QImage& picture)
{
    // A null image is ignored, so the picture shown so far stays and picture() does not turn null
    // through this call.
    if (picture.isNull())
        return;
    picture_ = picture;
    showPicture();
}

// programFolder_ is joined to the icon path without a separator, so it has to end with one. A
// cancelled choice or a null image leaves the picture as it was.
void CalendarEditor::pickPicture()
{
    // The name box starts with "calendar's icon", in the icon folder.
    const auto file =
        AskOpenFile(this, QStringLiteral("Open"), programFolder_ + QStringLiteral("icon/calendar's icon"),
                    QStringLiteral("Icons (*.ico)|*.ico"));
    if (!file)
        return;
    const QImage img = ReadPictureFile(*file);
    if (!img.isNull())
        setPicture(img);
}

void CalendarEditor::pickColor()
{
    // Cancelling the chooser keeps the current colour.
    if (const auto c = AskColor(this, QColor(0xFF, 0x93, 0x93)))
        setColor(*c);
}

bool CalendarEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the event here, so the label or panel does not handle the release again;
    // other events go on to QDialog.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == picture_label_) {
            pickPicture();
            return true;
        }
        if (watched == colorPanel_) {
            pickColor();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CalendarEditor::accept()
{
    const std::string name = nameEdit_->text().toStdString();
    std::string refusal;
    // refused_ has to be filled before the dialog runs, or the other calendars' names are not
    // known to this check. The Ok case returns from inside the switch, so the message below is
    // reached with a refusal text.
    switch (CheckCalendarName(name, refused_)) {
    case CalendarNameCheck::ForbiddenCharacter:
        refusal = ForbiddenCalendarNameMessage();
        break;
    case CalendarNameCheck::AlreadyExists:
        refusal = DuplicateCalendarNameMessage(name);
        break;
    case CalendarNameCheck::Ok:
        QDialog::accept();
        return;
    }
    ShowMessageBox(this, QString::fromStdString(refusal), MessageKind::Information,
                   QStringLiteral("Infomation"));
    // The dialog stays open with everything that was entered, ready for another name.
    nameEdit_->setFocus();
}

} // namespace tilvaro::ui
