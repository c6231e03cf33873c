#pragma once
// A sent value that its parameter cannot take: "Parameter <position> of <Class.Method>: <why>".
// The server names the parameter in its answer when the names are known:
// "Parameter <position> (<name>) of <Class.Method>: <why>".
#include "platform/rpc/Value.h"

#include <QString>
#include <QStringView>

namespace norvane::rpc {

class ArgumentError : public Error
{
public:
    ArgumentError(const QString &method, int position, const QString &reason);
    // The text with the parameter's name; the plain text when the name is empty.
    QString named(const QString &name) const;
    int position() const { return m_position; }

private:
    QString m_method;
    int m_position;
    QString m_reason;
};

// The name of a method's parameter by class, method and position among the values a caller
// sends (from 1); empty when unknown. One table serves the whole process: its owner sets it
// once, before serving.
using ParameterNames = QString (*)(QStringView className, QStringView method, int position);
void setParameterNames(ParameterNames names);
QString parameterName(QStringView className, QStringView method, int position);

} // namespace norvane::rpc
