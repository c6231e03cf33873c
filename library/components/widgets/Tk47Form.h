#pragma once
// Tk47Form: the component every screen carries (as "Fx"). It gives its form bilingual captions and
// the switch between Arabic (right to left, mirrored) and English, a numbered table of bilingual
// messages, bilingual menu captions, memory of position and size in the program's ini file, a
// gate before the form opens, a refresh of its data on first activation, a refusal to close while
// data are being edited, and an optional background picture.
#include "library/components/core/BiStrings.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace n47 {

enum TxFormOption {
    FoAutoCenter = 0x01,
    FoSavePosition = 0x02,
    FoSaveSize = 0x04,
    FoRefreshData = 0x08,
    FoCheckModified = 0x10,
    FoAutoFree = 0x20,
};
using TxFormOptions = int;

class Tk47Form;

struct TxMenuItemRec {
    QPointer<QAction> MenuItem;
    QString ItemName;
    QString CapA;
    QString CapE;
};

// The bilingual captions of the form's menu items (QActions named by their object names).
class TxBiMenuItems
{
public:
    explicit TxBiMenuItems(Tk47Form *owner) : m_owner(owner) {}

    void AddMenuItem(QAction *item);
    void AddMenuItem(const QString &name);
    int GetMenuItem(const QAction *item) const;
    bool GetMenuItemRec(int index, TxMenuItemRec &rec) const;
    void SetMenuItemRec(int index, const TxMenuItemRec &rec);
    void GetAllMenuItems();
    void ResolveMenuItems();
    void UpdateAllMenus();
    void ClearMenuItems() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }

    // Stream form of "MenuItems": the count, then name, Arabic and English caption per entry.
    QVariantList toStreamList() const;
    void fromStreamList(const QVariantList &list);

private:
    Tk47Form *m_owner;
    std::vector<TxMenuItemRec> m_items;
};

class Tk47Form : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption_a READ Caption_a WRITE SetCapA)
    Q_PROPERTY(QString Caption_e READ Caption_e WRITE SetCapE)
    Q_PROPERTY(bool LangLocked READ LangLocked WRITE SetLangLocked)
    Q_PROPERTY(int Options READ Options WRITE SetOptions)
    Q_PROPERTY(bool Tile READ Tile WRITE SetTile)
public:
    using OpenCloseEvent = std::function<void(QObject *sender, bool &cancel)>;

    // form must be a window (a top-level widget); a second Tk47Form on one form is refused with
    // the error box and the silent abort.
    explicit Tk47Form(QWidget *form, const QString &name = QStringLiteral("Fx"));
    ~Tk47Form() override;

    // Hooks the form and applies language and position; call once the form's children exist.
    // Runs by itself before the first show when the screen did not call it.
    void Loaded();

    static Tk47Form *Find(const QWidget *form);
    QWidget *Form() const { return m_form; }

    QString GetBiMsg(int id) const;
    void SetLang(Qt::LayoutDirection value);
    Qt::LayoutDirection Language() const { return m_language; }

    QString Caption_a() const { return m_capA; }
    QString Caption_e() const { return m_capE; }
    void SetCapA(const QString &value);
    void SetCapE(const QString &value);
    bool LangLocked() const { return m_langLocked; }
    void SetLangLocked(bool on) { m_langLocked = on; }
    TxFormOptions Options() const { return m_options; }
    void SetOptions(TxFormOptions options) { m_options = options; }
    const QPixmap &Texture() const { return m_texture; }
    void SetTexture(const QPixmap &picture);
    bool Tile() const { return m_tile; }
    void SetTile(bool tile);

    QStringList &Strings() { return m_strings; }
    TxBiStrings &BiStrings() { return m_biStrings; }
    const TxBiStrings &BiStrings() const { return m_biStrings; }
    void SetBiStrings(const TxBiStrings &table) { m_biStrings.Assign(table); }
    TxBiMenuItems &BiMenuItems() { return m_menuItems; }

    void AdjustFormPos();
    void DoSavePos();
    void DoSaveSize();
    // "<form name>.<component name>", the ini section of the position.
    QString SettingsSection() const;

    // Events: BeforeOpen gates the first show (Cancel closes the form); BeforeClose is kept for
    // screens but never fired; OnLangChange follows a language switch of the active form;
    // OnActivate is the form's own activation handler, run on the first activation (with
    // FoAutoCenter); OnCloseQuery and OnClose are the form's own close handlers.
    OpenCloseEvent BeforeOpen;
    OpenCloseEvent BeforeClose;
    std::function<void(Tk47Form *)> OnLangChange;
    std::function<void()> OnActivate;
    std::function<void(bool &canClose)> OnCloseQuery;
    std::function<void()> OnClose;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MyOnShow();
    void MyOnActivate();
    bool MyOnCloseQuery();
    void MyPaint();
    void FlipChildren(QWidget *parent, bool rtl);
    static void PlaceMirrored(QWidget *w);
    static void PlaceMirroredChildren(QWidget *parent);

    QPointer<QWidget> m_form;
    QString m_formName;
    Qt::LayoutDirection m_language = Qt::LeftToRight;
    // Whether the children placed by coordinates stand mirrored (they are placed left to right).
    bool m_childrenMirrored = false;
    bool m_langLocked = false;
    TxFormOptions m_options = FoAutoCenter;
    QString m_capA, m_capE;
    QPixmap m_texture;
    bool m_tile = false;
    QStringList m_strings;
    TxBiStrings m_biStrings;
    TxBiMenuItems m_menuItems;
    bool m_firstStart = true;
    bool m_loaded = false;
    bool m_activateHooked = false;
    QList<QPointer<QObject>> m_mirrored;
};

// Focuses the control, or the next control in tab order that can take the focus.
void FocusOnControl(QWidget *control);

} // namespace n47
