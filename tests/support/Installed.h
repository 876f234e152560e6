// How tests and benchmarks install what stands in for the platform: by declaring it. The object is
// installed into the kit's slot for its interface when it is made, and what was there before comes
// back when it goes, so a double lives exactly as long as the scope that declares it.
//
// The headless platform's doubles (HeadlessWindowSystem, RecordingNotificationArea,
// ScopedRecordingDialogs) and RecordingBrowserHost install themselves that way on their own; any
// other object (a fake decoder, the Qt decoder, dialogs that report) is declared as Installed<T>.
// No test sets a slot by hand or in a fixture's SetUp and TearDown.
#pragma once

#include "kit/control/OwnPages.h"
#include "kit/platform/BrowserHost.h"
#include "kit/platform/Diagnostics.h"
#include "kit/platform/Dialogs.h"
#include "kit/platform/NotificationArea.h"
#include "kit/platform/PictureDecoder.h"
#include "kit/platform/Shell.h"
#include "kit/platform/WindowSystem.h"

#include <utility>

namespace installed {

// One kit slot: its interface and how it is read and set.
template <typename I, I* (*Getter)(), void (*Setter)(I*)> struct Slot {
    using Interface = I;
    static Interface* Get() { return Getter(); }
    static void Set(Interface* object) { Setter(object); }
};

// The slot of an object is the one of the kit interface it implements.
Slot<kit::IWindowSystem, kit::GetWindowSystem, kit::SetWindowSystem> SlotOf(kit::IWindowSystem*);
Slot<kit::IDialogs, kit::GetDialogs, kit::SetDialogs> SlotOf(kit::IDialogs*);
Slot<kit::INotificationArea, kit::GetNotificationArea, kit::SetNotificationArea>
SlotOf(kit::INotificationArea*);
Slot<kit::IBrowserHost, kit::GetBrowserHost, kit::SetBrowserHost> SlotOf(kit::IBrowserHost*);
Slot<kit::IPictureDecoder, kit::GetPictureDecoder, kit::SetPictureDecoder>
SlotOf(kit::IPictureDecoder*);
Slot<kit::IShell, kit::GetShell, kit::SetShell> SlotOf(kit::IShell*);
Slot<kit::IOwnPages, kit::GetOwnPages, kit::SetOwnPages> SlotOf(kit::IOwnPages*);
Slot<kit::IDiagnostics, kit::GetDiagnostics, kit::SetDiagnostics> SlotOf(kit::IDiagnostics*);

} // namespace installed

// A T installed for the lifetime of this object; reach it with -> and *.
template <typename T> class Installed {
public:
    template <typename... Args>
    explicit Installed(Args&&... args)
        : m_object(std::forward<Args>(args)...), m_previous(Slot::Get()) {
        Slot::Set(&m_object);
    }
    ~Installed() { Slot::Set(m_previous); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

    T& operator*() { return m_object; }
    T* operator->() { return &m_object; }
    const T& operator*() const { return m_object; }
    const T* operator->() const { return &m_object; }

private:
    using Slot = decltype(installed::SlotOf(static_cast<T*>(nullptr)));

    T m_object;
    typename Slot::Interface* m_previous;
};
