#pragma once
// The class name of an exception, for boxes and logs that show "<class>: <message>".
#include <QString>

#include <exception>

namespace n47 {

// The exception's class name as the program knows it ("norvane::rpc::Error").
QString ExceptionClassName(const std::exception &e);

} // namespace n47
