#pragma once
// Progress of long server calls: the server sends short JSON values through the call's
// callback ("Reset:n" sets the maximum, "Update:n" adds n, a number adds itself), and the
// callback moves a progress bar of the calling screen and lets the screen repaint.
//
//   TMyCallBack_ progress(&bar);                       // bar: a ProgressTarget, e.g. the
//   StockClient()->RecalcItemStockAndLedger(false, progress);   // QProgressBar adapter
#include "platform/rpc/Value.h"

#include <QJsonValue>

namespace norvane::access {

// What a progress callback moves: a bar with a position and a maximum.
class ProgressTarget
{
public:
    virtual ~ProgressTarget() = default;
    virtual int position() const = 0;
    virtual void setPosition(int position) = 0;
    virtual int maximum() const = 0;
    virtual void setMaximum(int maximum) = 0;
};

// A bar that only keeps its numbers (the server side of tests, headless callers).
class ProgressCounter : public ProgressTarget
{
public:
    int position() const override { return m_position; }
    void setPosition(int position) override { m_position = position; }
    int maximum() const override { return m_maximum; }
    void setMaximum(int maximum) override { m_maximum = maximum; }

private:
    int m_position = 0;
    int m_maximum = 100;
};

class ProgressCallback
{
public:
    // Keeps the bar (not owned) and sets its position to 0.
    explicit ProgressCallback(ProgressTarget *bar);
    virtual ~ProgressCallback() = default;

    // One progress value from the server; answers nothing (a null value).
    QJsonValue Execute(const QJsonValue &arg);

    // As the callback argument of a proxy call. The bar must outlive the call.
    operator rpc::Callback() const;

private:
    ProgressTarget *FBar;
};

// The callback of stock recalculation and stocktaking adaptation.
class TMyCallBack_ : public ProgressCallback
{
public:
    using ProgressCallback::ProgressCallback;
};

// The callback of document and picture uploads.
class TMyCallBack : public ProgressCallback
{
public:
    using ProgressCallback::ProgressCallback;
};

} // namespace norvane::access
