#pragma once
// Failed logins slow further attempts: per user name and client address together, and per client
// address; each failure after the first few adds a step to the wait before the next attempt is
// checked. A name's failures from one address never slow its logins from another. A success
// clears the pair's and the address's count.
#include <QString>

#include <chrono>

namespace norvane::services {

struct LoginThrottleSettings {
    int freeFailures = 5;                      // failures without a wait
    std::chrono::milliseconds step{1000};      // added per failure beyond those
    std::chrono::milliseconds maxDelay{30000}; // the longest wait
    std::chrono::minutes forgetAfter{15};      // a count without failures this long ends
};

class LoginThrottle
{
public:
    static LoginThrottle &instance();

    void setSettings(const LoginThrottleSettings &settings);
    LoginThrottleSettings settings() const;

    // How long the next attempt of this name from this address waits.
    std::chrono::milliseconds delayFor(const QString &name, const QString &address);
    void failed(const QString &name, const QString &address);
    void succeeded(const QString &name, const QString &address);
    void clear();
};

} // namespace norvane::services
