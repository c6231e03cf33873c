/*
 * Holds the table of looks and turns a look name into a palette, style sheets and the settings of
 * the whole application. Free-form skin names go through lookForName() first, which gives a name
 * from the table; the other functions take such names directly and fall back to the first look.
 * applyLook() joins the parts and remembers the name for currentLook(). Colours travel mainly by
 * palette, and the sheets add the borders, corners and gradients.
 */
#include "Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QWidget>

namespace norvane::ui {

namespace {

// The table below fills this by position. Nearly all members are colours, so a changed order would
// still compile and only show as wrong colours; change both together.
struct Look {
    QString name;
    QColor window, button, base, alternate, highlight, text, buttonText;
    QColor glassTop, glassBottom, border; // the rounded controls
};

const QList<Look> &looks()
{
    // The first entry is the default look: defaultLook() and the fallback of findLook() take
    // whatever stands first. The list lives as long as the process, so references to its entries
    // stay valid.
    static const QList<Look> list = {
        {QStringLiteral("Default"), QColor(0xEC, 0xEE, 0xF2), QColor(0xE4, 0xE8, 0xEE), Qt::white,
         QColor(0xF3, 0xF6, 0xFA), QColor(0x2F, 0x6D, 0xB5), Qt::black, Qt::black,
         QColor(0xF8, 0xFB, 0xFE), QColor(0xBF, 0xD3, 0xE8), QColor(0x7A, 0x8A, 0x99)},
        {QStringLiteral("Light"), QColor(0xF7, 0xF7, 0xF7), QColor(0xFD, 0xFD, 0xFD), Qt::white,
         QColor(0xF5, 0xF5, 0xF5), QColor(0x00, 0x78, 0xD7), Qt::black, Qt::black,
         QColor(0xFF, 0xFF, 0xFF), QColor(0xE3, 0xE6, 0xEA), QColor(0xAD, 0xAD, 0xAD)},
        {QStringLiteral("Blue"), QColor(0xDD, 0xE8, 0xF6), QColor(0xD2, 0xE2, 0xF6), Qt::white,
         QColor(0xEE, 0xF4, 0xFC), QColor(0x1F, 0x5F, 0xAF), QColor(0x10, 0x20, 0x40),
         QColor(0x10, 0x2A, 0x55), QColor(0xE8, 0xF1, 0xFD), QColor(0xA9, 0xC8, 0xEE),
         QColor(0x6A, 0x8F, 0xC0)},
        {QStringLiteral("Silver"), QColor(0xE6, 0xE7, 0xE9), QColor(0xDC, 0xDE, 0xE1), Qt::white,
         QColor(0xF1, 0xF2, 0xF3), QColor(0x56, 0x6C, 0x86), Qt::black, QColor(0x20, 0x20, 0x20),
         QColor(0xF5, 0xF5, 0xF6), QColor(0xC6, 0xC9, 0xCE), QColor(0x8E, 0x93, 0x9A)},
        {QStringLiteral("Olive"), QColor(0xE9, 0xEC, 0xD8), QColor(0xDD, 0xE3, 0xC2), Qt::white,
         QColor(0xF3, 0xF5, 0xE8), QColor(0x6B, 0x7F, 0x36), QColor(0x20, 0x28, 0x10),
         QColor(0x2A, 0x33, 0x12), QColor(0xF3, 0xF6, 0xE4), QColor(0xC5, 0xD0, 0x9A),
         QColor(0x8C, 0x9A, 0x5E)},
        {QStringLiteral("Dark"), QColor(0x3A, 0x3D, 0x41), QColor(0x4A, 0x4E, 0x54),
         QColor(0x2B, 0x2D, 0x30), QColor(0x33, 0x36, 0x3A), QColor(0x3D, 0x8E, 0xD8),
         QColor(0xEE, 0xEE, 0xEE), QColor(0xF0, 0xF0, 0xF0), QColor(0x5C, 0x61, 0x68),
         QColor(0x3A, 0x3D, 0x42), QColor(0x22, 0x24, 0x27)},
        {QStringLiteral("Terminal"), QColor(0xE0, 0xE0, 0xE0), QColor(0xD4, 0xD4, 0xD4), Qt::white,
         QColor(0xEA, 0xEA, 0xEA), QColor(0x00, 0x00, 0x80), Qt::black, Qt::black,
         QColor(0xE8, 0xE8, 0xE8), QColor(0xC0, 0xC0, 0xC0), QColor(0x40, 0x40, 0x40)},
    };
    return list;
}

// Compares the whole name without regard to case, unlike lookForName(), which searches for words:
// "dark" finds the dark look here, "Office Black" gives the first one.
const Look &findLook(const QString &name)
{
    for (const Look &look : looks()) {
        if (look.name.compare(name, Qt::CaseInsensitive) == 0)
            return look;
    }
    return looks().first();
}

// Words of skin and style names and the look each stands for, tried in this order (the darker
// and more particular words first: "Office 2016 Black" is dark, "Office 2013 Light gray"
// silver).
const QList<std::pair<QString, QString>> &nameWords()
{
    // The words are matched as parts of the lower-cased name, so they must be lower case
    // themselves, and the first hit wins. "Office 2007 Luna" meets "luna" before "office" and
    // becomes Blue; "Classic Blue" meets "classic" first and becomes Terminal. A new word must
    // stand before the more general ones it may appear with, and its look must be a name from
    // looks(), or findLook() would give the default.
    static const QList<std::pair<QString, QString>> words = {
        {QStringLiteral("black"), QStringLiteral("Dark")},
        {QStringLiteral("obsidian"), QStringLiteral("Dark")},
        {QStringLiteral("dark"), QStringLiteral("Dark")},
        {QStringLiteral("night"), QStringLiteral("Dark")},
        {QStringLiteral("graphite"), QStringLiteral("Dark")},
        {QStringLiteral("terminal"), QStringLiteral("Terminal")},
        {QStringLiteral("classic"), QStringLiteral("Terminal")},
        {QStringLiteral("blue"), QStringLiteral("Blue")},
        {QStringLiteral("luna"), QStringLiteral("Blue")},
        {QStringLiteral("sky"), QStringLiteral("Blue")},
        {QStringLiteral("aqua"), QStringLiteral("Blue")},
        {QStringLiteral("olive"), QStringLiteral("Olive")},
        {QStringLiteral("green"), QStringLiteral("Olive")},
        {QStringLiteral("emerald"), QStringLiteral("Olive")},
        {QStringLiteral("silver"), QStringLiteral("Silver")},
        {QStringLiteral("gray"), QStringLiteral("Silver")},
        {QStringLiteral("grey"), QStringLiteral("Silver")},
        {QStringLiteral("steel"), QStringLiteral("Silver")},
        {QStringLiteral("metro"), QStringLiteral("Silver")},
        {QStringLiteral("white"), QStringLiteral("Light")},
        {QStringLiteral("light"), QStringLiteral("Light")},
        {QStringLiteral("windows"), QStringLiteral("Light")},
        {QStringLiteral("air"), QStringLiteral("Light")},
        {QStringLiteral("paper"), QStringLiteral("Light")},
        {QStringLiteral("snow"), QStringLiteral("Light")},
        {QStringLiteral("material"), QStringLiteral("Light")},
        {QStringLiteral("office"), QStringLiteral("Light")},
    };
    return words;
}

// Already names a look before applyLook() has run, so currentLook() is not empty at the start.
QString g_currentLook = QStringLiteral("Default");

// Gives the "#rrggbb" form that style sheets read; any alpha is dropped.
QString rgb(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

} // namespace

QStringList lookNames()
{
    QStringList names;
    for (const Look &look : looks())
        names << look.name;
    return names;
}

QString defaultLook()
{
    return looks().first().name;
}

// A name of blanks only counts as empty. A result of "Default" does not tell an unknown name by
// itself; known does, and it is written on both ways out.
QString lookForName(const QString &name, bool *known)
{
    const QString text = name.trimmed().toLower();
    if (!text.isEmpty()) {
        for (const auto &[word, look] : nameWords()) {
            if (text.contains(word)) {
                if (known)
                    *known = true;
                return look;
            }
        }
    }
    if (known)
        *known = false;
    return defaultLook();
}

QPalette lookPalette(const QString &name)
{
    const Look &look = findLook(name);
    // Starts from the palette of the current style, so roles not set below keep fitting values.
    // This makes the result depend on the style in force at the time of the call.
    QPalette pal = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    pal.setColor(QPalette::Window, look.window);
    pal.setColor(QPalette::Button, look.button);
    pal.setColor(QPalette::Base, look.base);
    pal.setColor(QPalette::AlternateBase, look.alternate);
    pal.setColor(QPalette::Highlight, look.highlight);
    // The same white in every look, so a highlight colour has to be dark enough to read white text
    // on it.
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::WindowText, look.text);
    pal.setColor(QPalette::Text, look.text);
    pal.setColor(QPalette::ButtonText, look.buttonText);
    // Tool tips keep black on pale yellow in every look, the dark one included.
    pal.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    pal.setColor(QPalette::ToolTipText, Qt::black);
    return pal;
}

QString styleSheet(const QString &look, const QString &extra)
{
    // Kept small: palettes carry the colours; the sheet only shapes what palettes cannot.
    // Flat buttons keep a thin rim, so a dialog's buttons never read as plain text.
    const Look &l = findLook(look);
    // The places are %1 rim, %2 highlight for hovering, %3 lower glass colour for pressed or
    // checked, and %4 window colour, which lets the rim of a disabled button fade into the window.
    QString sheet = QStringLiteral("QToolTip { border: 1px solid %1; padding: 2px; }\n"
                                   "QGroupBox { font-weight: normal; }\n"
                                   "QPushButton:flat { border: 1px solid %1; border-radius: 3px;"
                                   " padding: 1px 4px; }\n"
                                   "QPushButton:flat:hover { border-color: %2; }\n"
                                   "QPushButton:flat:pressed, QPushButton:flat:checked"
                                   " { background: %3; }\n"
                                   "QPushButton:flat:disabled { border-color: %4; }\n")
                        .arg(rgb(l.border), rgb(l.highlight), rgb(l.glassBottom), rgb(l.window));
    // Appended last, because of two rules of equal weight the later one wins; a skin's sheet can
    // so override the rules above.
    if (!extra.isEmpty())
        sheet += extra + u'\n';
    return sheet;
}

// The selectors match the "nvLook" property, so the sheet has an effect only on widgets that carry
// the same role. A role other than "glass" or "curvy" gives an empty string, and a negative radius
// counts as 0, which means square corners.
QString roundedStyleSheet(const QString &role, const QString &lookName, int radius)
{
    const Look &look = findLook(lookName);
    radius = qMax(0, radius);
    if (role == QLatin1String("glass")) {
        // A glass button: a light upper half over a deeper lower half, a thin rim.
        return QStringLiteral("*[nvLook=\"glass\"] { border: 1px solid %1; border-radius: %2px;"
                              " padding: 2px 6px; color: %5;"
                              " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3,"
                              " stop:0.48 %3, stop:0.52 %4, stop:1 %4); }\n"
                              "*[nvLook=\"glass\"]:hover { border-color: %6; }\n"
                              "*[nvLook=\"glass\"]:pressed { background: %4; }\n"
                              "*[nvLook=\"glass\"]:disabled { color: %1; }\n")
            .arg(rgb(look.border), QString::number(radius), rgb(look.glassTop),
                 rgb(look.glassBottom), rgb(look.buttonText), rgb(look.highlight));
    }
    if (role == QLatin1String("curvy")) {
        // Fades evenly from the upper glass colour into the window colour, so the lower edge
        // blends with the window around it. Text colour and padding are left alone.
        return QStringLiteral("*[nvLook=\"curvy\"] { border: 1px solid %1; border-radius: %2px;"
                              " background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                              " stop:0 %3, stop:1 %4); }\n")
            .arg(rgb(look.border), QString::number(radius), rgb(look.glassTop), rgb(look.window));
    }
    return QString();
}

// The style is set first because lookPalette() builds on the standard palette of the style in
// force.
void applyLook(QApplication &app, const QString &look, const QString &extra)
{
    // setStyle() takes ownership of the new style. Without a Fusion style the application keeps
    // the one it has.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(style);
    // Stores the name as the table spells it: "dark" becomes "Dark", and an unknown name becomes
    // "Default". The palette and sheet below are made from this resolved name, so both belong to
    // the same look.
    g_currentLook = findLook(look).name;
    app.setPalette(lookPalette(g_currentLook));
    app.setFont(font(QStringLiteral("Tahoma"), 9));
    app.setStyleSheet(styleSheet(g_currentLook, extra));
}

void applyTheme(QApplication &app)
{
    applyLook(app, defaultLook());
}

QString currentLook()
{
    return g_currentLook;
}

// Sets three roles because widgets differ in the one they paint with: plain panels use Window,
// edit fields and lists Base, buttons Button. The palette is a copy, so it must be given back to
// the widget to have an effect.
void setBackground(QWidget *widget, const QColor &color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Base, color);
    pal.setColor(QPalette::Button, color);
    widget->setPalette(pal);
}

// The counterpart for text: WindowText for labels, Text for edit fields and lists, ButtonText for
// buttons.
void setForeground(QWidget *widget, const QColor &color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    pal.setColor(QPalette::ButtonText, color);
    widget->setPalette(pal);
}

} // namespace norvane::ui
