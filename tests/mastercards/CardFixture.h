#pragma once
// A master list on a real server: the server with the full schema on the test's engine, the
// program's proxies logged in as the administrator, the boxes recorded, English texts.
#include "client/foundation/access/Registries.h"
#include "client/stock/cards/MasterCardModel.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "tests/dataaccess/DataPathFixture.h"
#include "tests/support/PromptRecorder.h"

namespace norvane::test {

struct CardSession {
    explicit CardSession(const SecurityServer &server) : session(server.asAdmin())
    {
        n47::SetRightToLeft(false);
        access::UserScreenRights().clear();
    }
    ~CardSession() { access::UserScreenRights().clear(); }

    // A model of the screen with that command name.
    std::unique_ptr<stock::cards::MasterCardModel> model(const char *command)
    {
        const auto *screen = stock::cards::findMasterScreen(QString::fromLatin1(command));
        return std::make_unique<stock::cards::MasterCardModel>(*screen);
    }

    ProgramSession session;
    PromptRecorder prompts;
};

// The first value of the query's first row.
inline QVariant scalar(db::Connection &c, const QString &sql)
{
    return c.query(sql).value(0, 0);
}

// Types into a field of the current record and saves it; false when the save was refused.
inline bool post(data::DataSet &ds)
{
    try {
        ds.post();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Refuses the right on the screen key for the logged-in user (other rights kept).
inline void denyRight(const QString &key, bool open, bool add, bool edit, bool del)
{
    const auto flag = [](bool on) {
        return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    };
    access::TzSecUserInfo info;
    access::ParseUserRights(
        QStringLiteral("2|admin|1"),
        key + u'|' + flag(open) + u'|' + flag(add) + u'|' + flag(edit) + u'|' + flag(del), info);
}

} // namespace norvane::test

#define NV_CARD_SESSION(server, session)                                                          \
    NV_SECURITY_SERVER(server);                                                                   \
    norvane::test::CardSession session(server)
