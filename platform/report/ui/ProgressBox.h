#pragma once
// A progress box for long report work, shown after half a second, when there is a widget
// application to show it in; nothing otherwise.
#include <memory>

class QProgressDialog;
class QWidget;

namespace norvane::report {

class ProgressBox
{
public:
    ProgressBox(QWidget *parent, const char *arabic, const char *english);
    ~ProgressBox();
    // total 0: a busy bar.
    void set(int done, int total);

private:
    std::unique_ptr<QProgressDialog> m_box;
};

} // namespace norvane::report
