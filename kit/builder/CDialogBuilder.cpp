/*
 * Turns a markup document into a tree of controls that the caller owns. Create picks the element
 * to start from, Build makes its control through MakeControl and calls itself for the children,
 * and the finished tree is handed its manager at the end. With a Window root, the fonts and window
 * attributes go straight to the manager before any control is built. An unknown element is passed
 * over with an entry in m_warnings and the build goes on, whereas a refused document fills
 * m_failure and yields a null tree.
 */
#include "kit/builder/CDialogBuilder.h"

#include "kit/control/AttributeValues.h"
#include "kit/control/CButtonUI.h"
#include "kit/control/CHorizontalLayoutUI.h"
#include "kit/control/CLabelUI.h"
#include "kit/control/CVerticalLayoutUI.h"
#include "kit/control/CWebBrowserUI.h"
#include "kit/core/CPaintManagerUI.h"

namespace kit {
namespace {

constexpr std::size_t kMaxFontNameLength = 31;

} // namespace

std::unique_ptr<CControlUI> CDialogBuilder::Create(std::span<const std::uint8_t> xml,
                                                   CPaintManagerUI* manager,
                                                   IDialogBuilderCallback* callback) {
    // Results of an earlier build are dropped before parsing, so a builder can be used again and
    // its failure and warnings then describe this document alone.
    m_failure = {};
    m_warnings.clear();
    if (!m_xml.LoadFromMem(xml.data(), xml.size(), XMLFILE_ENCODING_UTF8)) {
        m_failure = m_xml.GetLastFailure();
        return nullptr;
    }
    return Create(manager, callback);
}

// Works on whatever document m_xml already holds, parsed by the overload above or loaded through
// GetMarkup.
std::unique_ptr<CControlUI> CDialogBuilder::Create(CPaintManagerUI* manager,
                                                   IDialogBuilderCallback* callback) {
    const CMarkupNode root = m_xml.GetRoot();
    if (!root.IsValid()) {
        m_failure = m_xml.GetLastFailure();
        // The markup may have no failure to report, so a text is supplied here and a null result
        // still comes with a reason.
        if (m_failure.what.empty()) {
            m_failure.what = "the layout is empty";
        }
        return nullptr;
    }

    std::unique_ptr<CControlUI> tree;
    // Kept apart from a null tree: an unknown element also leaves the tree null, but then the next
    // sibling may still supply one.
    bool tooDeep = false;
    if (root.GetName() == u"Window") {
        // Fonts first, then the window's own attributes, then the first control element.
        for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
            if (node.GetName() == u"Font") {
                AddFont(node, manager);
            }
        }
        ApplyWindowAttributes(root, manager);
        // Stops at the first element that yields a control; siblings after it are not looked at.
        // An unknown element leaves tree null, so the search moves on to the next one.
        for (CMarkupNode node = root.GetChild(); node.IsValid() && !tree && !tooDeep;
             node = node.GetSibling()) {
            if (node.GetName() != u"Font") {
                tooDeep = !Build(node, 1, callback, tree);
            }
        }
    } else {
        // Any other root is itself the top control, and the document then sets no fonts or window
        // attributes.
        tooDeep = !Build(root, 1, callback, tree);
    }
    // Build has already written the reason and line into m_failure.
    if (tooDeep) {
        return nullptr;
    }
    if (!tree) {
        // Reached, for example, when a Window holds nothing but Font elements, or when no element
        // in it is known.
        m_failure = {"the layout has no control element", root.GetLine()};
        return nullptr;
    }
    if (manager != nullptr) {
        // One call on the finished tree is enough, since a container passes the manager on to its
        // children. The top control has no parent.
        tree->SetManager(manager, nullptr);
    }
    return tree;
}

void CDialogBuilder::ApplyWindowAttributes(const CMarkupNode& window, CPaintManagerUI* manager) {
    const int count = window.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        const CDuiString name = window.GetAttributeName(i);
        const CDuiString value = window.GetAttributeValue(i);
        // Without a manager the attributes are neither applied nor checked, so unknown ones give
        // no warning either.
        if (manager == nullptr) {
            continue;
        }
        if (name == u"size") {
            const SIZE size = ParseSizeValue(value);
            manager->SetInitSize(size.cx, size.cy);
        } else if (name == u"sizebox") {
            manager->SetSizeBox(ParseRectValue(value));
        } else if (name == u"caption") {
            manager->SetCaptionRect(ParseRectValue(value));
        } else if (name == u"roundcorner") {
            const SIZE size = ParseSizeValue(value);
            manager->SetRoundCorner(size.cx, size.cy);
        } else if (name == u"mininfo") {
            const SIZE size = ParseSizeValue(value);
            manager->SetMinInfo(size.cx, size.cy);
        } else if (name == u"bktrans") {
            manager->SetLayered(ParseBool(value));
        } else {
            Warn(window.GetLine(), "unknown attribute \"" + name.ToUtf8() + "\" of <Window>");
        }
    }
}

// Collects the attributes first and registers the font once at the end, so their order in the
// element does not matter. Unlike the window's attributes, unknown ones are reported even without
// a manager.
void CDialogBuilder::AddFont(const CMarkupNode& font, CPaintManagerUI* manager) {
    TFontInfo info;
    bool named = false;
    const int count = font.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        const CDuiString name = font.GetAttributeName(i);
        const CDuiString value = font.GetAttributeValue(i);
        if (name == u"name") {
            // Longer names are cut to their first 31 characters, without a warning.
            info.sFontName = value.Left(static_cast<int>(kMaxFontNameLength));
            named = true;
        } else if (name == u"size") {
            info.iSize = ParseInt(value);
        } else if (name == u"bold") {
            info.bBold = ParseBool(value);
        } else if (name == u"underline") {
            info.bUnderline = ParseBool(value);
        } else if (name == u"italic") {
            info.bItalic = ParseBool(value);
        } else {
            Warn(font.GetLine(), "unknown attribute \"" + name.ToUtf8() + "\" of <Font>");
        }
    }
    // A font without a name attribute is not registered, and no warning is given.
    if (named && manager != nullptr) {
        manager->AddFont(info);
    }
}

// The kit's own names are matched first, so a callback cannot replace them and is asked only about
// the rest. Null means that nobody knows the name, which Build turns into a warning.
std::unique_ptr<CControlUI> CDialogBuilder::MakeControl(std::u16string_view className,
                                                        IDialogBuilderCallback* callback) const {
    if (className == u"Container") {
        return std::make_unique<CContainerUI>();
    }
    if (className == u"VerticalLayout") {
        return std::make_unique<CVerticalLayoutUI>();
    }
    if (className == u"HorizontalLayout") {
        return std::make_unique<CHorizontalLayoutUI>();
    }
    if (className == u"Button") {
        return std::make_unique<CButtonUI>();
    }
    if (className == u"Label") {
        return std::make_unique<CLabelUI>();
    }
    if (className == u"WebBrowser") {
        return std::make_unique<CWebBrowserUI>();
    }
    if (className == u"Control") {
        return std::make_unique<CControlUI>();
    }
    if (callback != nullptr) {
        return callback->CreateControl(className);
    }
    return nullptr;
}

// False means only that the depth limit was passed. True with out still null means the element was
// skipped, so callers must check both. Depth counts from 1 at the top control: level 256 is still
// built and level 257 is refused.
bool CDialogBuilder::Build(const CMarkupNode& node, int depth, IDialogBuilderCallback* callback,
                           std::unique_ptr<CControlUI>& out) {
    if (depth > kMaxDepth) {
        m_failure = {"the layout nests controls deeper than " + std::to_string(kMaxDepth) +
                         " levels",
                     node.GetLine()};
        return false;
    }
    const CDuiString className = node.GetName();
    std::unique_ptr<CControlUI> control = MakeControl(className, callback);
    if (!control) {
        // An unknown element builds nothing, and its children go with it.
        Warn(node.GetLine(),
             "unknown element <" + className.ToUtf8() + "> skipped with its children");
        return true;
    }

    // Children are built and added before the element's own attributes are applied.
    for (CMarkupNode child = node.GetChild(); child.IsValid(); child = child.GetSibling()) {
        std::unique_ptr<CControlUI> built;
        // The failure travels up through every level, and the controls built so far are freed by
        // their owning pointers on the way.
        if (!Build(child, depth + 1, callback, built)) {
            return false;
        }
        // The nested call has already warned about this child.
        if (!built) {
            continue;
        }
        // Checked only after the child is built, so a child that ends up ignored still adds its
        // own warnings and can still break the depth limit.
        if (auto* container = dynamic_cast<CContainerUI*>(control.get())) {
            container->Add(std::move(built));
        } else {
            // Appended piece by piece: GCC 12 at -O3 takes "<" + string for an overlapping copy.
            std::string message("<");
            message += className.ToUtf8();
            message += "> holds no child controls: <";
            message += child.GetName().ToUtf8();
            message += "> ignored";
            Warn(child.GetLine(), message);
        }
    }

    const int count = node.GetAttributeCount();
    for (int i = 0; i < count; ++i) {
        const CDuiString name = node.GetAttributeName(i);
        // The control decides which names it knows; a false result costs only a warning, and the
        // control is kept.
        if (!control->SetAttribute(name, node.GetAttributeValue(i))) {
            Warn(node.GetLine(),
                 "unknown attribute \"" + name.ToUtf8() + "\" of <" + className.ToUtf8() + ">");
        }
    }
    out = std::move(control);
    return true;
}

void CDialogBuilder::Warn(int line, std::string message) {
    m_warnings.push_back({line, std::move(message)});
}

} // namespace kit
