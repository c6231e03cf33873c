/*
 * Gets new document numbers from the server and moves a saved document to another number. A
 * document is identified by trans_id and trans_type together, and one shared condition text serves
 * both the duplicate check and the updates. ChangeTransId asks, checks, confirms and only then
 * sends its script.
 */
#include "client/foundation/stations/DocumentNumbers.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dialogs/AskFor.h"
#include "common/shared/FieldConvert.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"

#include <limits>

namespace norvane::access {

namespace {

QString ofDocument(int transId, int transType)
{
    return QStringLiteral("(trans_id = ") + QString::number(transId)
           + QStringLiteral(") and (trans_type = ") + QString::number(transType) + u')';
}

// For document 12 of type 3 moving to 15 in Trans_b this gives "Update Trans_b set trans_id=15
// where (trans_id = 12) and (trans_type = 3)". The table name goes in as it is, so it must be a
// fixed name from the code.
QString renumber(const char *table, int transId, int transType, int newId)
{
    return QStringLiteral("Update ") + QLatin1String(table) + QStringLiteral(" set trans_id=")
           + QString::number(newId) + QStringLiteral(" where ") + ofDocument(transId, transType);
}

} // namespace

int NextTransId(short transType, const QString &tableName)
{
    return dataaccess::RemoteNextID(tableName, QStringLiteral("Trans_id"),
                                    QStringLiteral("(Trans_type=") + QString::number(transType)
                                        + u')');
}

int NextTransIdByField(const data::Field *typeField, const QString &tableName)
{
    return NextTransId(short(shared::FieldAsInt(typeField)), tableName);
}

bool ChangeTransId(int transId, int storeId, int transType, int &newId)
{
    Q_UNUSED(storeId);
    const QString caption = n47::BiStr(QStringLiteral("الرقم الجديد"), QStringLiteral("New Code"));
    // The limits given to the dialog include zero and negative numbers; these end here like a
    // cancel, with true and nothing changed.
    if (!dialogs::AskForInteger(caption, caption, newId, -std::numeric_limits<int>::max(),
                                std::numeric_limits<int>::max())
        || newId <= 0)
        return true;
    // A number the type already uses in either table would merge two documents.
    const QString taken = ofDocument(newId, transType);
    // The document's own rows count too, so entering the present number of a saved document is
    // refused as a duplicate.
    if (dataaccess::RemoteDCount(QStringLiteral("Trans_b"), taken) > 0
        || dataaccess::RemoteDCount(QStringLiteral("Trans_a"), taken) > 0)
        n47::RaiseError(
            n47::BiStr(QStringLiteral("رقم السند مكرر "), QStringLiteral("Duplicate Trans No")));
    if (!n47::Sure(
            n47::BiStr(QStringLiteral("اتمام هذا الاجراء"), QStringLiteral("Do This operation"))))
        return true;
    // One script is one server transaction: the lines, their serials and the header move
    // together or not at all (a failure shows the server's text).
    dataaccess::RemoteExec(renumber("Trans_b_serials", transId, transType, newId) + u';'
                           + renumber("Trans_b", transId, transType, newId) + u';'
                           + renumber("Trans_a", transId, transType, newId));
    return true;
}

} // namespace norvane::access
