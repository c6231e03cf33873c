#pragma once
// A read-only date box with a "..." button that opens the Gregorian calendar; the box holds
// an integer date (0: none).
#include "library/components/widgets/Tk47Edits.h"

namespace norvane::management {

// yyyymmdd as the program writes dates (shared::DateIntToText); empty for 0.
QString DateBoxText(int date);

class DateBox : public n47::Tk47EditButton
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

    int Date() const { return m_date; }
    // Shows the date with the text function given (DateBoxText unless set).
    void SetDate(int date);
    std::function<QString(int)> TextOf = DateBoxText;
    // Backspace empties the box and its date.
    bool clearsOnBackspace = false;

signals:
    void dateChanged(int date);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void Pick();
    int m_date = 0;
};

} // namespace norvane::management
