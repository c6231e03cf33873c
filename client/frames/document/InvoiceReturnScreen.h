#pragma once
// The window of a return bound to one invoice (purchase and sales returns alike): the document
// screen with the invoice box (digits checked as they are typed, Space or "..." for the
// invoice picker, Backspace or Delete to clear, fixed once the return has lines), the party's
// code and name, the gross, extra cost and net boxes, and Space in the grid's item columns for
// a line of the invoice.
#include "client/frames/document/DocScreen.h"
#include "client/frames/document/InvoiceBinding.h"

class QLineEdit;

class QHBoxLayout;

namespace norvane::frames::document {

// The party boxes' object names and caption.
struct ReturnParty {
    const char *codeBox;
    const char *nameBox;
    const char *english;
    const char *arabic;
};

class InvoiceReturnScreen : public DocScreen
{
    Q_OBJECT
public:
    QLineEdit *xSerial_id = nullptr;
    n47::TsDBSpeedButtonMod *btnPickInvoice = nullptr;
    QLineEdit *xPartyCode = nullptr;
    QLineEdit *xPartyName = nullptr;
    n47::Tk47dbEdit *xItems_cost = nullptr, *xExtra_cost = nullptr, *xNet_cost = nullptr;

    // Space in the grid's first two columns: the current line into edit, or a new line when
    // the grid is empty (whose invoice line is then picked).
    void gridSpace();
    // A key typed in the invoice box; true when the box should not see it.
    bool invoiceKey(int key, const QString &text);
    // The invoice box, the party and the store as the header stands.
    void showHeaderBoxes();

protected:
    InvoiceReturnScreen(std::unique_ptr<DocModel> model, InvoiceBinding &binding,
                        const ReturnParty &party);
    // A return's own amount among the frame's, captioned, placed before the box `before`.
    void insertAmountBox(QWidget *box, const char *english, const char *arabic, QWidget *before);
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeaderBoxes(const ReturnParty &party);
    void buildGridKeys();

    InvoiceBinding &m_binding;
    QHBoxLayout *m_amounts = nullptr;
};

} // namespace norvane::frames::document
