#pragma once
// One screen's save told to the others: a screen that shows figures another screen's save
// changes (an invoice's paid amount after its receipt, its return's number after the return)
// reads its shown record again when told.
//
//   clientui::SaveNotices::instance().announce(this);          // after a save committed
//   connect(&clientui::SaveNotices::instance(), &SaveNotices::saved, ...);
#include <QObject>

namespace norvane::clientui {

class SaveNotices : public QObject
{
    Q_OBJECT
public:
    static SaveNotices &instance();
    void announce(const QObject *by) { emit saved(by); }

signals:
    // A screen's model saved; by is that model.
    void saved(const QObject *by);
};

} // namespace norvane::clientui
