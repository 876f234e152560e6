// What an event's handlers decide, acted on once they all have: at once when none took a deferral,
// else when the last deferral taken is completed.
#pragma once

#include "ComObject.h"
#include "Dispatcher.h"

#include "platform/win32/webview2/WebView2Interfaces.h"

#include <memory>

namespace standin {

class PendingDecision : public std::enable_shared_from_this<PendingDecision> {
public:
    explicit PendingDecision(std::shared_ptr<Dispatcher> dispatcher)
        : m_dispatcher(std::move(dispatcher)) {}

    // What to do once decided. It may hold the event's arguments: the cycle ends when it runs.
    void Then(Task act) { m_act = std::move(act); }

    HRESULT NewDeferral(ICoreWebView2Deferral** deferral);
    // The handlers have all returned.
    void HandlersDone();
    void DeferralCompleted();

private:
    void ActIfDecided();

    std::shared_ptr<Dispatcher> m_dispatcher;
    Task m_act;
    int m_outstanding = 0;
    bool m_handlersDone = false;
};

class Deferral final : public ComObject<ICoreWebView2Deferral, ICoreWebView2Deferral> {
public:
    explicit Deferral(std::shared_ptr<PendingDecision> decision)
        : m_decision(std::move(decision)) {}
    HRESULT STDMETHODCALLTYPE Complete() override;

private:
    std::shared_ptr<PendingDecision> m_decision;
    bool m_completed = false;
};

} // namespace standin
