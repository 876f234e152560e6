// A layout built into a window's paint manager and laid out: the one way the kit's windows, the
// tests, the benchmarks and the skin tool load a layout.
#pragma once

#include "kit/builder/CDialogBuilder.h"
#include "kit/core/CPaintManagerUI.h"

#include <span>
#include <string>
#include <string_view>

namespace kit {

// Builds the layout document into the manager as a window builds its own: the layout's fonts and
// window attributes go to the manager and its control tree is attached. False when the builder
// refuses the document; the builder then says why, and keeps the document and its warnings
// either way.
bool LoadLayout(CPaintManagerUI& manager, std::span<const std::uint8_t> xml,
                CDialogBuilder& builder, IDialogBuilderCallback* callback = nullptr);

// As above, then lays the tree out at the client size, as a window does when it is sized.
bool LoadLayout(CPaintManagerUI& manager, std::span<const std::uint8_t> xml, SIZE clientSize,
                CDialogBuilder& builder);

// Gives the manager's window this client size and runs the layout pass now.
void LayOut(CPaintManagerUI& manager, SIZE clientSize);

// Why the builder refused the layout read from file: "<file>:<line>: <what>".
std::string DescribeLayoutError(std::string_view file, const CDialogBuilder& builder);

} // namespace kit
