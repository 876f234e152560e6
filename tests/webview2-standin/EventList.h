// The handlers of one event, in the order they were added, each under a token of its own.
#pragma once

#include "ComObject.h"

#include <eventtoken.h>

#include <string>
#include <vector>

namespace standin {

class EventList {
public:
    explicit EventList(const char* name) : m_name(name) {}

    // The handler's type may be one the interfaces only name: every handler is an IUnknown.
    template <typename Handler> HRESULT Add(Handler* handler, EventRegistrationToken* token) {
        return AddUnknown(reinterpret_cast<IUnknown*>(handler), token);
    }
    HRESULT Remove(EventRegistrationToken token);
    void Clear() { m_handlers.clear(); }
    bool Empty() const { return m_handlers.empty(); }

    // Calls each handler in turn; one removed by an earlier one while the event runs is skipped.
    template <typename Handler, typename Call> void Raise(Call call) const {
        const std::vector<Entry> snapshot = m_handlers;
        for (const Entry& entry : snapshot) {
            if (Holds(entry.token)) {
                call(static_cast<Handler*>(entry.handler.Get()));
            }
        }
    }

private:
    struct Entry {
        INT64 token;
        ComPtr<IUnknown> handler;
    };
    HRESULT AddUnknown(IUnknown* handler, EventRegistrationToken* token);
    bool Holds(INT64 token) const;

    std::string m_name;
    std::vector<Entry> m_handlers;
};

} // namespace standin
