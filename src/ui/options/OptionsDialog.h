#pragma once
// TfrmSysCfg, the options dialog: every setting the user edits, on seven
// pages chosen from the list on its left. The opacity and scale sliders,
// the two font buttons and the data commands act at once; the rest is taken
// over with OK. It changes the settings in memory only: they reach
// config.ini at the moments the settings store writes it.
#include <QDialog>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;

namespace tilvaro {
struct Settings;
}

namespace tilvaro::ui {

class HotKeyBox;
class OptionsEffects;

class TfrmSysCfg : public QDialog {
    Q_OBJECT
public:
    /// The pages in list order; ShowOptions(page) takes their numbers.
    enum Page { General, Calendar, DesktopCal, DesktopClock, DataManage, HotkeyManage, NetWork, PageCount };

    TfrmSysCfg(Settings& settings, OptionsEffects& effects, const QString& applicationTitle,
               QWidget* parent = nullptr);

    /// Creates the dialog, fills it, selects the page (0 to 6), shows it
    /// modally and destroys it. Returns the dialog's result.
    static int ShowOptions(Settings& settings, OptionsEffects& effects, const QString& applicationTitle,
                           const std::string& programFolder, int page, QWidget* parent = nullptr);

    /// The folder a relative backup folder is counted from, as the backup
    /// counts it (ResolveBackupFolder); without one, from the working folder.
    void setProgramFolder(std::string folder) { programFolder_ = std::move(folder); }

    void selectPage(int page);
    int currentPage() const;
    /// OK: takes the pages over in the order of the settings they edit, or
    /// stays open on the page of a value it refuses.
    void accept() override;

    /// The four hot-key boxes' labels, in registration order.
    static const std::array<const char*, 4> kHotKeyCaptions;

    // The controls, named after the settings they edit.
    QListWidget* lbox_config;
    QGroupBox* gb_page;
    QStackedWidget* pages;
    QPushButton* bt_ok;
    QPushButton* bt_cancel;
    // General
    QCheckBox* chb_autoStart;
    QCheckBox* chb_showMainForm;
    QCheckBox* chb_showDeskCal;
    QCheckBox* chb_autoLogin;
    QCheckBox* chb_showSideBar;
    QCheckBox* chb_miniCalWeeks;
    QCheckBox* chb_trayHint;
    QCheckBox* chb_splash;
    QCheckBox* chb_reminderNotifications;
    QCheckBox* chb_desktopFrame;
    QPushButton* bt_sync;
    QComboBox* comb_sidebarPos;
    // Calendar
    QCheckBox* chb_calItemTime;
    QCheckBox* chb_calItemIcon;
    // DesktopCal
    QSlider* tb_calAlpha;
    QLabel* lb_calAlpha;
    QComboBox* comb_dbclickAction;
    QSpinBox* edt_planDays;
    QPushButton* bt_capFont;
    QPushButton* bt_txtFont;
    // DesktopClock
    QSlider* tb_clockAlpha;
    QLabel* lb_clockAlpha;
    QSlider* tb_clockScale;
    QLabel* lb_clockScale;
    QCheckBox* chb_24Hour;
    // Data Manage
    QCheckBox* chb_autoBackup;
    QLineEdit* edt_backupDir;
    QPushButton* bt_backupDir;
    QSpinBox* edt_backupSum;
    QPushButton* bt_restore;
    QPushButton* bt_changePassword;
    QPushButton* bt_compact;
    // Hotkey Manage
    std::array<HotKeyBox*, 4> hk_boxes{};
    std::array<QLabel*, 4> lb_hotKeyNotes{};
    // NetWork
    QCheckBox* chb_proxy;
    QGroupBox* gb_proxy;
    QLineEdit* edt_proxyIP;
    QLineEdit* edt_proxyPort;
    QLineEdit* edt_proxyUser;
    QLineEdit* edt_proxyPwd;

private:
    QWidget* buildGeneral();
    QWidget* buildCalendar();
    QWidget* buildDesktopCal();
    QWidget* buildDesktopClock();
    QWidget* buildDataManage();
    QWidget* buildHotkeys();
    QWidget* buildNetWork();
    void fill();
    void chooseFont(QPushButton* button, std::string& font);
    void chooseBackupFolder();
    /// Shows beside each hot-key box what stands in its way; the index of
    /// the first box whose new value OK refuses (-1: none) and why.
    int checkHotKeys(QString* why);
    /// Stays open on the page with the control focused after the error.
    void refuse(const QString& text, int page, QWidget* focus);

    Settings& settings_;
    OptionsEffects& effects_;
    std::string programFolder_;
    std::string capFont_;
    std::string txtFont_;
};

} // namespace tilvaro::ui
