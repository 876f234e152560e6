/*
 * Joins the builder to a paint manager: the document is built, its tree attached, and, if a size
 * is given, laid out at once.
 */
#include "kit/builder/WindowLayout.h"

namespace kit {

bool LoadLayout(CPaintManagerUI& manager, std::span<const std::uint8_t> xml,
                CDialogBuilder& builder, IDialogBuilderCallback* callback) {
    // Fonts and window attributes reach the manager during Create, before the tree is attached.
    std::unique_ptr<CControlUI> root = builder.Create(xml, &manager, callback);
    return root && manager.AttachDialog(std::move(root));
}

bool LoadLayout(CPaintManagerUI& manager, std::span<const std::uint8_t> xml, SIZE clientSize,
                CDialogBuilder& builder) {
    // No callback is passed, so elements unknown to the kit are skipped with a warning.
    if (!LoadLayout(manager, xml, builder)) {
        return false;
    }
    LayOut(manager, clientSize);
    return true;
}

void LayOut(CPaintManagerUI& manager, SIZE clientSize) {
    manager.SetClientSize(clientSize);
    manager.UpdateLayout();
}

std::string DescribeLayoutError(std::string_view file, const CDialogBuilder& builder) {
    // The line is written even when it is 0, which ReadFailure::Describe would leave out.
    const ReadFailure& failure = builder.GetLastFailure();
    return std::string(file) + ":" + std::to_string(failure.line) + ": " + failure.what;
}

} // namespace kit
