#pragma once
// The one edit family of the three generations: the library's entry line (Tk47Edit) with its
// data-entry filters, fixed widths and keyboard navigation, the edit with a button, the time
// edit, and the key/value drop list. The N52 masked edit and lookup combo are adapters over these.
#include "BiLang.h"

#include "library/components/core/BiStrings.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QKeySequence>
#include <QLineEdit>
#include <QStringList>

namespace n47 {

class BiButton;

enum TxDataEntry { DeAnything, DeInteger, DeFloat };

// Width of a fixed size step 1..6 (101, 205, ... 621); 0 for any other value.
int FixedSizeWidth(int step);
constexpr int kFixedEditHeight = 21;

class Tk47Edit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int _FixedSize READ fixedSizeStep WRITE setFixedSizeStep)
    Q_PROPERTY(quint32 _ColorEnabled READ colorEnabled WRITE setColorEnabled)
    Q_PROPERTY(quint32 _ColorDisabled READ colorDisabled WRITE setColorDisabled)
    Q_PROPERTY(int _DataEntry READ dataEntry WRITE setDataEntryInt)
public:
    explicit Tk47Edit(QWidget *parent = nullptr);

    int fixedSizeStep() const { return m_fixedSize; }
    void setFixedSizeStep(int step);
    quint32 colorEnabled() const { return m_colorEnabled; }
    quint32 colorDisabled() const { return m_colorDisabled; }
    void setColorEnabled(quint32 c);
    void setColorDisabled(quint32 c);
    TxDataEntry dataEntry() const { return m_dataEntry; }
    void setDataEntry(TxDataEntry d) { m_dataEntry = d; }
    void setDataEntryInt(int d) { m_dataEntry = TxDataEntry(d); }

    // Conversions of the text; 0 (or an invalid date) when empty or not convertible.
    virtual int AsInteger() const;
    virtual double AsFloat() const;
    virtual QDate AsDate() const;
    virtual QDateTime AsDateTime() const;
    virtual void SetAsInteger(int v);
    virtual void SetAsFloat(double v);
    virtual void SetAsDate(const QDate &d);
    virtual void SetAsDateTime(const QDateTime &d);
    bool IsEmpty() const { return text().trimmed().isEmpty(); }

    // True when the character may be typed into the current text.
    virtual bool AcceptsChar(QChar c) const;

signals:
    // The exit handling has run (OnExit).
    void exited();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    // The check when the focus leaves for another control of the form.
    virtual void DoExit();
    void applyColor();

    int m_fixedSize = 1;
    quint32 m_colorEnabled = 0xFFFFFF;
    quint32 m_colorDisabled = 0xF0F0F0;
    TxDataEntry m_dataEntry = DeAnything;
};

// An edit with a "..." button at its trailing edge.
class Tk47EditButton : public Tk47Edit
{
    Q_OBJECT
    Q_PROPERTY(QKeySequence _HotKey READ hotKey WRITE setHotKey)
public:
    explicit Tk47EditButton(QWidget *parent = nullptr);
    BiButton *button() const { return m_button; }
    QKeySequence hotKey() const;
    // Only the button's hint: the inner button does not hook the form's keys.
    void setHotKey(const QKeySequence &key);
    void ButtonClick();

signals:
    void buttonClicked(); // _OnButtonClick

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void placeButton();
    BiButton *m_button;
};

// Time of day as hhmm (hours x 100 + minutes), typed as 7:30, 7.3 or 0730.
class Tk47TimeEdit : public Tk47Edit
{
    Q_OBJECT
    Q_PROPERTY(bool _CheckTime READ checkTime WRITE setCheckTime)
public:
    explicit Tk47TimeEdit(QWidget *parent = nullptr);
    bool checkTime() const { return m_checkTime; }
    void setCheckTime(bool on) { m_checkTime = on; }

    static int ParseTime(const QString &text);
    static QString FormatTime(int hhmm);

    int AsInteger() const override;
    double AsFloat() const override;
    QDate AsDate() const override { return {}; }
    QDateTime AsDateTime() const override;
    void SetAsInteger(int v) override;
    void SetAsFloat(double v) override;
    void SetAsDateTime(const QDateTime &d) override;
    bool AcceptsChar(QChar c) const override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void DoExit() override;

private:
    bool m_checkTime = false;
};

// A drop list of items with a parallel list of values; Data is the value of the shown item.
// The shown items follow the language (_Items_a or _Items_e) and the value survives a switch.
class Tk47CustomLookupCombo : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int _FixedSize READ fixedSizeStep WRITE setFixedSizeStep)
    Q_PROPERTY(bool _LimitToList READ limitToList WRITE setLimitToList)
    Q_PROPERTY(QStringList _Values READ values WRITE setValues)
    Q_PROPERTY(QStringList _Items_a READ itemsA WRITE setItemsA)
    Q_PROPERTY(QStringList _Items_e READ itemsE WRITE setItemsE)
    Q_PROPERTY(QString Data READ Data WRITE SetData)
public:
    explicit Tk47CustomLookupCombo(QWidget *parent = nullptr);

    int fixedSizeStep() const { return m_fixedSize; }
    void setFixedSizeStep(int step);
    bool limitToList() const { return m_limitToList; }
    void setLimitToList(bool on) { m_limitToList = on; }
    QStringList values() const { return m_values; }
    void setValues(const QStringList &v) { m_values = v; }
    QStringList itemsA() const { return m_itemsA; }
    QStringList itemsE() const { return m_itemsE; }
    void setItemsA(const QStringList &items);
    void setItemsE(const QStringList &items);
    // The shown items (language-neutral lists, as the N52 combo uses them).
    void setItems(const QStringList &items);

    QString Data() const;
    void SetData(const QString &value);
    bool IsEmpty() const { return Data().trimmed().isEmpty(); }
    void Clear();
    void Undo();

signals:
    void exited();
    void changed(); // OnChange, also after Backspace clears the selection

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

    int m_fixedSize = 1;
    bool m_bilingualItems = true; // a change of direction shows _Items_a or _Items_e
    bool m_limitToList = false;
    QStringList m_values, m_itemsA, m_itemsE;
    QString m_textOnEntry;

private:
    // Completes the text with the first item that starts with it and the typed text; false
    // when no item does.
    bool completeItem(const QString &typed);
    void markShownItem();
};

class Tk47FixedDropList : public Tk47CustomLookupCombo
{
    Q_OBJECT
public:
    explicit Tk47FixedDropList(QWidget *parent = nullptr) : Tk47CustomLookupCombo(parent) {}
};

// A message table for a screen besides its form's own.
class Tk47BiDiStrings : public QObject
{
    Q_OBJECT
public:
    explicit Tk47BiDiStrings(QObject *owner = nullptr) : QObject(owner) {}
    TxBiStrings &BiStrings() { return m_strings; }
    void SetBiStrings(const TxBiStrings &table) { m_strings.Assign(table); }
    QString GetBiMsg(int id) const { return m_strings.GetItem(id); }

private:
    TxBiStrings m_strings;
};

} // namespace n47
