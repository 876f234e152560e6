/*
 * Adds, removes and looks up one event's handlers by token. Raise walks a copy of the list and
 * asks Holds before each call, so a handler may add or remove handlers while the event runs.
 */
#include "EventList.h"

#include "StandInLog.h"

#include <atomic>

namespace standin {
namespace {

// Tokens are unique across every event of the process, as a mixed-up token would show.
std::atomic<INT64> g_nextToken{1};

} // namespace

HRESULT EventList::AddUnknown(IUnknown* handler, EventRegistrationToken* token) {
    if (token == nullptr) {
        return E_POINTER;
    }
    if (handler == nullptr) {
        return E_INVALIDARG;
    }
    // The atomic post-increment gives 1, then 2, with no number repeated across threads.
    token->value = g_nextToken++;
    m_handlers.push_back({token->value, handler});
    LogLine("add_" + m_name + " " + std::to_string(token->value));
    return S_OK;
}

HRESULT EventList::Remove(EventRegistrationToken token) {
    LogLine("remove_" + m_name + " " + std::to_string(token.value));
    // An unknown token erases nothing and still yields S_OK.
    std::erase_if(m_handlers, [&](const Entry& entry) { return entry.token == token.value; });
    return S_OK;
}

bool EventList::Holds(INT64 token) const {
    for (const Entry& entry : m_handlers) {
        if (entry.token == token) {
            return true;
        }
    }
    return false;
}

} // namespace standin
