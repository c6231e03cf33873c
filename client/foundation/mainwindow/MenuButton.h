#pragma once
// A flat button of the side menu: a group or an item. After its own painting the main window
// paints the selection bar along its left edge.
#include "library/components/widgets/Tk47Buttons.h"

namespace norvane::mainwindow {

class TClientMainForm;

class MenuButton : public n47::Tk47SpeedButton
{
    Q_OBJECT
public:
    MenuButton(TClientMainForm *form, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TClientMainForm *m_form;
};

} // namespace norvane::mainwindow
