#pragma once
// A master list on the stock screens' real server (tests/stockscreens): the proxies logged in as
// Admin, every box recorded, English texts.
#include "client/frames/card/MasterCardModel.h"
#include "client/stock/cards/MasterLists.h"
#include "library/components/core/Exceptions.h"
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/ScopedGlobal.h"

namespace norvane::test {

struct CardSession {
    explicit CardSession(StockScreenServer &s) : server(s), session(s.adminSession()) {}

    // A model of the screen with that command name.
    std::unique_ptr<frames::card::MasterCardModel> model(const char *command)
    {
        const auto *screen = stock::cards::findMasterScreen(QString::fromLatin1(command));
        return std::make_unique<frames::card::MasterCardModel>(*screen);
    }

    // Gives Admin these rights on the screen key and reads the rights again.
    void rights(const QString &key, bool open, bool add, bool edit, bool del)
    {
        server.grantScreen(2, key, open, add, edit, del);
        session->reloadRights();
    }

    // English texts while the session lasts.
    const ScopedGlobal<bool> english{n47::IsRightToLeft, n47::SetRightToLeft, false};
    StockScreenServer &server;
    std::unique_ptr<StockSession> session;
    PromptRecorder prompts;
};

// The first value of the query's first row.
inline QVariant scalar(db::Connection &c, const QString &sql)
{
    return c.query(sql).value(0, 0);
}

// Saves the current record; false when the save was refused.
inline bool post(data::DataSet &ds)
{
    try {
        ds.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace norvane::test

#define NV_CARD_SESSION(server, session)                                                          \
    NV_STOCK_SCREEN_SERVER(server);                                                               \
    norvane::test::CardSession session(server)
