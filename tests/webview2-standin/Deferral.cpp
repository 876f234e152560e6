#include "Deferral.h"

#include "StandInLog.h"

namespace standin {

HRESULT PendingDecision::NewDeferral(ICoreWebView2Deferral** deferral) {
    if (deferral == nullptr) {
        return E_POINTER;
    }
    if (m_handlersDone && m_outstanding == 0) {
        // Taken after the decision was made (a handler kept the arguments): nothing to wait for.
        *deferral = nullptr;
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    ++m_outstanding;
    LogLine("GetDeferral");
    *deferral = Make<Deferral>(shared_from_this()).Detach();
    return S_OK;
}

void PendingDecision::HandlersDone() {
    m_handlersDone = true;
    ActIfDecided();
}

void PendingDecision::DeferralCompleted() {
    --m_outstanding;
    ActIfDecided();
}

void PendingDecision::ActIfDecided() {
    if (!m_handlersDone || m_outstanding > 0 || !m_act) {
        return;
    }
    // Completing a deferral is a call like any other: what it decided happens later.
    m_dispatcher->Post(std::move(m_act));
    m_act = nullptr;
}

HRESULT STDMETHODCALLTYPE Deferral::Complete() {
    LogLine("Deferral Complete");
    if (m_completed) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    m_completed = true;
    m_decision->DeferralCompleted();
    return S_OK;
}

} // namespace standin
