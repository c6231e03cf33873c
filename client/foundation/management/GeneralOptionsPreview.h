#pragma once
// The look part of the options screen: colour boxes, and a preview of the chosen style,
// colours, rounding and button font on sample controls before they are saved.
#include "common/theme/TMSStyles.h"
#include "library/components/core/FontText.h"

#include <QComboBox>
#include <QWidget>

class QFrame;
class QPushButton;
class QToolBar;
class QToolButton;

namespace n47 {
class Tk47Panel;
}

namespace norvane::theme {
class TMyAdvGlassButton;
class TMYCurvyPanelSmooth;
} // namespace norvane::theme

namespace norvane::management {

// A colour box: a list of standard colours and the colour last set, each shown as a swatch.
// Colours are the settings' blue-green-red values.
class TColorBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TColorBox(QWidget *parent = nullptr);
    int color() const;
    // Selects the colour, adding it to the list when missing.
    void setColor(int bgr);

signals:
    // The user chose a colour in the list.
    void colorChosen(int bgr);
};

// What the preview shows.
struct TThemeChoice {
    theme::TTMSStyle style = theme::tsWindows10;
    int mainColor = 0;
    int toColor = 0;
    int fromColor = 0;
    int buttonColor = 0;
    int hoverColor = 0;
    int menuBackground = 0;
    int cornerRadius = 0;
    int rounding = 0;
    bool flat = false;
    bool transparent = false;
    n47::TxFontSpec buttonFont;
};

class TThemePreview : public QWidget
{
    Q_OBJECT
public:
    explicit TThemePreview(QWidget *parent = nullptr);

    // Shows the choice on every sample; errors of a sample are ignored.
    void refresh(const TThemeChoice &choice);

    QToolBar *sampleToolbar;
    theme::TMyAdvGlassButton *glowButtons[3];
    theme::TMYCurvyPanelSmooth *curvyPanels[2];
    QPushButton *glassButtons[3];
    n47::Tk47Panel *P0;
    QPushButton *colorButtonSample;
    QFrame *menuSample;
    QFrame *menuBackgroundBox;
    QToolButton *sampleMenuButton;
};

} // namespace norvane::management
