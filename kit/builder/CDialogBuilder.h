// Builds a window's control tree from a layout document.
#pragma once

#include "kit/control/CControlUI.h"
#include "kit/markup/CMarkup.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kit {

class CPaintManagerUI;

// Lets a window make controls for element names the kit does not know.
class IDialogBuilderCallback {
public:
    virtual std::unique_ptr<CControlUI> CreateControl(std::u16string_view className) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

// Something in a layout that the kit passed over: an unknown element or attribute.
struct LayoutWarning {
    int line = 0;
    std::string message;
};

class CDialogBuilder {
public:
    // Layouts nested deeper than this are refused, so that no pass over the tree runs deep.
    static constexpr int kMaxDepth = 256;

    // Builds the tree; nothing, with GetLastFailure saying why, when the document is refused or
    // yields no control. Window attributes and fonts go to the manager when one is given.
    std::unique_ptr<CControlUI> Create(std::span<const std::uint8_t> xml, CPaintManagerUI* manager,
                                       IDialogBuilderCallback* callback = nullptr);
    std::unique_ptr<CControlUI> Create(CPaintManagerUI* manager,
                                       IDialogBuilderCallback* callback = nullptr);

    CMarkup& GetMarkup() { return m_xml; }
    // GetLastError and GetLastErrorLine are the failure's text and line, under the names that
    // code using the kit relies on.
    const ReadFailure& GetLastFailure() const { return m_failure; }
    const std::string& GetLastError() const { return m_failure.what; }
    int GetLastErrorLine() const { return m_failure.line; }
    const std::vector<LayoutWarning>& GetWarnings() const { return m_warnings; }

private:
    void ApplyWindowAttributes(const CMarkupNode& window, CPaintManagerUI* manager);
    void AddFont(const CMarkupNode& font, CPaintManagerUI* manager);
    std::unique_ptr<CControlUI> MakeControl(std::u16string_view className,
                                            IDialogBuilderCallback* callback) const;
    // Builds the element and everything below it; false when the layout nests too deep.
    bool Build(const CMarkupNode& node, int depth, IDialogBuilderCallback* callback,
               std::unique_ptr<CControlUI>& out);
    void Warn(int line, std::string message);

    CMarkup m_xml;
    ReadFailure m_failure;
    std::vector<LayoutWarning> m_warnings;
};

} // namespace kit
