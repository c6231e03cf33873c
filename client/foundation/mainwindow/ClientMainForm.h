#pragma once
// The client's main window: a maximised window whose child-window area holds every screen, with
// a top bar, a panel of the nine menu groups, a panel listing the chosen group's items (with a
// search box), a status bar of three panels and a thin progress bar for long server calls.
// The window also runs the client's start-up (connect, check, log in) from a one-shot timer.
//
//   TClientMainForm form;          // builds the menus, starts the 1000 ms start-up timer
//   form.ShowMaximizedWindow();
#include "client/foundation/mainwindow/MainMenuTable.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <map>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QScrollArea;
class QSpinBox;
class QVBoxLayout;

namespace n47 {
class BiButton;
class Tk47Edit;
class Tk47Form;
class Tk47SpeedButton;
} // namespace n47

namespace norvane::mainwindow {

// Ids of the window's message table.
namespace MainMsg {
enum : int {
    EndProgram = 1,
    ConnectingToHost = 2,
    LogIn = 3,
    Interface = 4,
    ClosedToTakeEffect = 5,
    VersionMismatch = 6,
    ServerConnected = 7,
    RecalcAllCustomers = 8,
    CustomerCode = 9,
    CustomersRecalculated = 10,
    ItemsRecalculated = 1019,
    RecalcAllItems = 1020,
};
}

// How the start-up sequence ended.
enum class StartupResult {
    Running,        // logged in, the main window is usable
    SetupCancelled, // the connection set-up dialog was cancelled
    Terminated,     // the server has no database or another version: the application quits
    LoginFailed,    // the login dialog was cancelled or failed three times
};

class TClientMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TClientMainForm(QWidget *parent = nullptr);
    ~TClientMainForm() override;

    // The start-up sequence, run once by the start-up timer: RunStartup(), then the program
    // ends at once (exit code 0) unless the user is logged in.
    void TimerTimer();
    // The start-up timer's tick: once the window is on the screen, TimerTimer() runs from the
    // event queue. Run from inside the timer's own dispatch, the boxes of the start-up would
    // show unpainted: their repaints wait on timers of the same source.
    void StartupTick();
    // Connect (the set-up dialog on failure, OK retries), database type, version, login,
    // skin, status "Server connected", date formats. Shows its own boxes.
    StartupResult RunStartup();

    // Shows the window maximised (the form component places a window as it first shows: the
    // state is set again after it).
    void ShowMaximizedWindow();

    // Text of status panel Index (0 to 2).
    void SetStatusText(const QString &value, int index);
    QString StatusText(int index) const;

    // The side menu.
    void GroupButtonClick(QAbstractButton *button);
    void FillGroupMenu(int group);
    void RunMenuItem(QAbstractButton *button);
    void SearchMenu();
    void ApplyLayoutDirection();
    void PaintMenuButton(QImage &bmp) const;
    // Runs the item's action as its button does (the silent abort and errors pass out).
    void ClickMenuButton(const QString &buttonName);

    // Tools actions.
    void ChangeCurrentUser();
    void FixArabicAction();
    void AboutAction();
    // asked: the Tools item asks the question; the title-bar button shows the information box.
    void LanguageAction(bool asked);
    void RecalcItemsAction();
    // The title-bar "Exit " button: asks, then ends the process. The "Quit" button: no question.
    void ExitAction();
    void QuitAction();
    // Asks message 1 once; Yes marks the program as ending, so that the window's close that
    // the application's quit brings asks nothing more. True when the program ends.
    bool ConfirmEnd();
    // True once the program ends by the user's choice: closing the window then asks nothing.
    bool Ending() const { return m_ending; }

    bool GroupPanelOpen() const { return m_groupPanelOpen; }
    void SetGroupPanelOpen(bool open);
    bool ItemPanelOpen() const { return m_itemPanelOpen; }
    void SetItemPanelOpen(bool open);
    // The item buttons the list shows, top to bottom.
    QList<QAbstractButton *> ItemButtons() const;
    const QList<n47::Tk47SpeedButton *> &GroupButtons() const { return m_groupButtons; }

    n47::Tk47Form *Fx = nullptr;
    QTimer Timer;
    // Top bar.
    QFrame *sDragBar1 = nullptr;
    QLabel *tbItemVersion = nullptr;
    QLabel *sImgLabel1 = nullptr;
    QComboBox *sSkinSelector1 = nullptr;
    QCheckBox *chkCustomDpi = nullptr;
    QSpinBox *sTrackEdit1 = nullptr;
    n47::BiButton *GUI = nullptr;
    n47::BiButton *btnExit = nullptr;
    // Group panel.
    QFrame *sSplitView1 = nullptr;
    n47::Tk47SpeedButton *sSpeedButton2_ = nullptr;
    n47::Tk47SpeedButton *btnQuit = nullptr;
    n47::Tk47SpeedButton *FirstBtn = nullptr;
    // Item panel.
    QFrame *sSplitView2 = nullptr;
    n47::Tk47Edit *sEdit1 = nullptr;
    QScrollArea *PanelMenu = nullptr;
    n47::Tk47SpeedButton *FakeBtn = nullptr;
    // Child windows, status and progress.
    QMdiArea *MdiArea = nullptr;
    std::array<QLabel *, 3> stat1{};
    QProgressBar *Bar = nullptr;
    // The background picture and its 32-bit copy, made once.
    QImage ImageBG;
    QImage BGBmp;
    int WidthOffset = 0;
    int HeightOffset = 0;

    static constexpr int GroupPanelWidth = 170;
    static constexpr int GroupPanelCompactWidth = 56;
    static constexpr int ItemPanelWidth = 200;

private:
    void BuildWindow();
    void BuildMainMenus();
    void CreateGroupButtons();
    void AddMenuItemButton(int index);
    void ClearItemButtons();
    void FormBeforeOpen();
    void RunAction(const MainMenuButton &button);
    void LoadBackground();
    void ShowActiveScreenTitle(QMdiSubWindow *active);

    QVBoxLayout *m_itemList = nullptr;
    QList<n47::Tk47SpeedButton *> m_groupButtons;
    bool m_groupPanelOpen = true;
    bool m_itemPanelOpen = false;
    bool m_ending = false;
};

// The program's main window (null before it is made).
TClientMainForm *ClientMainForm();

} // namespace norvane::mainwindow
