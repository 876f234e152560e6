// microclient-pack skin dump|render|lint
#include "app/SkinContract.h"
#include "kit/builder/WindowLayout.h"
#include "kit/control/CButtonUI.h"
#include "kit/control/CContainerUI.h"
#include "kit/core/ReadFailure.h"
#include "kit/image/PictureDescription.h"
#include "kit/image/PictureLoader.h"
#include "kit/render/RenderContext.h"
#include "platform/qt/QtPainter.h"
#include "tools/pack/Commands.h"
#include "tools/pack/SkinSession.h"

#include <QGuiApplication>
#include <QImage>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <ostream>

using nlohmann::ordered_json;

namespace {

// Printed on standard error whenever the arguments do not fit one of the three forms, together
// with kExitUsage, so that a mistyped call can be told apart from a skin that fails.
constexpr const char* kUsage = "usage: microclient-pack skin dump SKIN LAYOUT [--size WxH]\n"
                               "       microclient-pack skin render SKIN LAYOUT [--size WxH] -o "
                               "OUT.png [--hot NAME] [--pushed NAME]\n"
                               "       microclient-pack skin lint SKIN\n";

// The command line after the subcommand, split in two: positional keeps the plain words in order
// (the skin, then the layout), while named maps an option spelled with its dashes, such as
// "--size", to its raw text. Values are checked where they are used, not here.
struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> named;
};

// Walks the arguments once, without knowing which subcommand they belong to, so the caller still
// has to count the positional words. For "a.zip main.xml --size 800x600" it yields two positional
// words and named["--size"] = "800x600". On failure it has already written the reason and the
// usage, and options may be partly filled.
bool ParseOptions(const Arguments& args, Options& options, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--size" || arg == "-o" || arg == "--hot" || arg == "--pushed") {
            if (i + 1 >= args.size()) {
                err << "microclient-pack: " << arg << " needs a value\n" << kUsage;
                return false;
            }
            // Stepping i here consumes the value, so it is taken as it stands even if it begins
            // with a dash. A repeated option overwrites the earlier one, so the last wins.
            options.named[arg] = args[++i];
        } else if (arg.starts_with("-")) {
            err << "microclient-pack: unknown option " << arg << "\n" << kUsage;
            return false;
        } else {
            options.positional.push_back(arg);
        }
    }
    return true;
}

// The braced list becomes a JSON array, so a rectangle is printed as [left, top, right, bottom]
// and a size as [width, height].
ordered_json Json(const kit::RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}
ordered_json Json(const kit::SIZE& s) {
    return {s.cx, s.cy};
}

// Recurses depth first through the containers, with children in the container's own order. The
// ordered JSON type keeps the keys in the order they are assigned here, which keeps the output
// stable for comparing two dumps.
ordered_json DumpControl(kit::CControlUI& control) {
    ordered_json json;
    json["class"] = control.GetClass().ToUtf8();
    json["name"] = control.GetName().ToUtf8();
    json["rect"] = Json(control.GetPos());
    json["visible"] = control.IsVisible();
    json["float"] = control.IsFloat();
    // Set before the container test so that a leaf also carries the key, with an empty array, and
    // readers need not test for its absence.
    json["children"] = ordered_json::array();
    if (auto* container = dynamic_cast<kit::CContainerUI*>(&control)) {
        for (int i = 0; i < container->GetCount(); ++i) {
            json["children"].push_back(DumpControl(*container->GetItemAt(i)));
        }
    }
    return json;
}

// Opens the skin and lays the window out at the client size given, or else at the layout's own.
bool OpenWindow(const Options& options, SkinSession& session, kit::CPaintManagerUI& manager,
                std::ostream& err) {
    std::string error;
    kit::CDialogBuilder builder;
    if (!session.Open(options.positional[0], error) ||
        !session.BuildWindow(options.positional[1], manager, builder, error)) {
        err << "microclient-pack: " << error << "\n";
        return false;
    }
    // The layout's own size is only the starting value. A --size option replaces it, so a layout
    // without a usable size can still be opened when the option is given; without the option, a
    // zero or negative side is refused before anything is laid out.
    kit::SIZE size = manager.GetInitSize();
    if (const auto it = options.named.find("--size"); it != options.named.end()) {
        if (!ParseClientSize(it->second, size)) {
            err << "microclient-pack: --size " << it->second
                << ": expected WIDTHxHEIGHT, e.g. 997x595\n";
            return false;
        }
    } else if (size.cx <= 0 || size.cy <= 0) {
        err << "microclient-pack: " << options.positional[1]
            << " gives no window size: use --size WxH\n";
        return false;
    }
    // Positions are needed by both callers: the dump prints them and the rendering aims the mouse
    // at them, so the layout pass has to come before either.
    kit::LayOut(manager, size);
    return true;
}

int Dump(const Options& options, std::ostream& out, std::ostream& err) {
    // The session is declared before the manager so that it is destroyed after it: its destructor
    // releases the archive and the picture decoder, which should outlast the window built from
    // them. Render keeps the same order.
    SkinSession session;
    kit::CPaintManagerUI manager;
    if (!OpenWindow(options, session, manager, err)) {
        return kExitFailure;
    }
    ordered_json json;
    json["window"]["size"] = Json(manager.GetInitSize());
    json["window"]["sizebox"] = Json(manager.GetSizeBox());
    json["window"]["caption"] = Json(manager.GetCaptionRect());
    json["window"]["roundcorner"] = Json(manager.GetRoundCorner());
    json["window"]["bktrans"] = manager.IsLayered();
    // Dereferencing the root relies on OpenWindow having succeeded, which is why a failure returns
    // earlier.
    json["root"] = DumpControl(*manager.GetRoot());
    out << json.dump(2) << "\n";
    return 0;
}

// Qt's own notes about the environment (no runtime folder, and the like) are noise for a tool.
void KeepQtQuiet(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    // Only critical and fatal messages get through, written to the process's stderr because Qt's
    // handler signature leaves no room for the command's own stream.
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "microclient-pack: %s\n", qPrintable(message));
    }
}

// Integer division drops the half, so left 10 and right 41 give x = 25, which still lies inside
// the rectangle.
kit::POINT Centre(const kit::RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

int Render(const Options& options, std::ostream& err) {
    // Checked before Qt is started or the skin is read, so a forgotten -o costs nothing and counts
    // as a usage error rather than a failure.
    const auto output = options.named.find("-o");
    if (output == options.named.end()) {
        err << "microclient-pack: skin render needs -o OUT.png\n" << kUsage;
        return kExitUsage;
    }
    // Text needs Qt's font machinery, which needs an application object, but never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable and this handler both have to be in place before the application
    // object is constructed, since Qt picks its platform plugin and may already emit messages at
    // that point.
    qInstallMessageHandler(KeepQtQuiet);
    // QGuiApplication keeps a reference to argc and uses the argv data for its whole lifetime, so
    // these locals are declared ahead of it and outlive it. The name is a writable array because
    // argv holds char pointers to non-const.
    int argc = 1;
    char name[] = "microclient-pack";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    SkinSession session;
    kit::CPaintManagerUI manager;
    if (!OpenWindow(options, session, manager, err)) {
        return kExitFailure;
    }
    // Button states come through the same mouse path a window uses.
    for (const char* option : {"--hot", "--pushed"}) {
        // The fixed order of the loop, not the order on the command line, decides the sequence:
        // the pointer visits the --hot control first and the --pushed one last, so with both given
        // it ends over the latter.
        const auto it = options.named.find(option);
        if (it == options.named.end()) {
            continue;
        }
        kit::CControlUI* control =
            manager.FindControl(kit::CDuiString::FromUtf8(it->second).View());
        if (control == nullptr) {
            err << "microclient-pack: " << options.positional[1] << " has no control named "
                << it->second << "\n";
            return kExitFailure;
        }
        // The move comes before the press for a pushed control too, as a real pointer would arrive
        // before clicking. No button release is sent, so the picture is taken while the button is
        // held down.
        manager.OnMouseMove(Centre(control->GetPos()));
        if (std::string(option) == "--pushed") {
            manager.OnLButtonDown(Centre(control->GetPos()));
        }
    }
    const kit::SIZE size = manager.GetClientSize();
    QImage image(size.cx, size.cy, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it is cleared first; whatever the window does not
    // paint stays transparent.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter's life before the image is converted and saved below.
        qtplatform::QtPainter painter(image);
        manager.Paint(painter, {0, 0, size.cx, size.cy});
    }
    // Painting uses premultiplied alpha, and the conversion gives plain ARGB for the file. The
    // format is named explicitly, so the output is PNG whatever extension the path has.
    if (!image.convertToFormat(QImage::Format_ARGB32)
             .save(QString::fromStdString(output->second), "PNG")) {
        err << "microclient-pack: " << output->second << ": cannot write the picture\n";
        return kExitFailure;
    }
    return 0;
}

// Everything wrong with one layout: refusal, passed-over elements and attributes, pictures.
class Linter {
public:
    // Holds references only, so the session and the stream must outlive the linter, and the
    // session must already be open.
    Linter(const SkinSession& session, std::ostream& out) : m_session(session), m_out(out) {}

    // Builds the layout in a throwaway manager, reports the builder's warnings, then walks the
    // markup for pictures. A refused layout yields one problem and no picture checks.
    void LintLayout(const std::string& layout) {
        kit::CPaintManagerUI manager;
        kit::CDialogBuilder builder;
        std::string error;
        if (!m_session.BuildWindow(layout, manager, builder, error)) {
            // The builder's message is preferred because it comes with its line; when it is empty,
            // as when the member could not be read at all, the session's error is used instead.
            Report(layout, builder.GetLastErrorLine(),
                   "refused: " + (builder.GetLastError().empty() ? error : builder.GetLastError()));
            return;
        }
        for (const auto& warning : builder.GetWarnings()) {
            Report(layout, warning.line, warning.message);
        }
        // Every picture the layout names, element by element, without recursion.
        std::vector<kit::CMarkupNode> pending{builder.GetMarkup().GetRoot()};
        // The vector serves as a stack, so the last child is visited first: a root with children A
        // and B is handled as root, B, A. Reports therefore need not follow the order of lines in
        // the file.
        while (!pending.empty()) {
            const kit::CMarkupNode node = pending.back();
            pending.pop_back();
            for (kit::CMarkupNode child = node.GetChild(); child.IsValid();
                 child = child.GetSibling()) {
                pending.push_back(child);
            }
            for (int i = 0; i < node.GetAttributeCount(); ++i) {
                const kit::CDuiString name = node.GetAttributeName(i);
                if (name == u"bkimage" || name == u"normalimage" || name == u"hotimage" ||
                    name == u"pushedimage") {
                    LintPicture(layout, node.GetLine(), name.ToUtf8(), node.GetAttributeValue(i));
                }
            }
        }
    }

    int Problems() const { return m_problems; }

    // The layouts and controls the launcher looks up by name, each missing one a problem.
    void LintNames() {
        // Remembers the last layout built, so consecutive names of one layout share a single
        // build. Names ordered A, A, B cause two builds, whereas A, B, A would cause three.
        std::string built;
        std::unique_ptr<kit::CPaintManagerUI> manager;
        for (const SkinName& name : kSkinNames) {
            const std::string layout(name.layout);
            // An entry without a control name asks only for the layout itself.
            if (name.control.empty()) {
                if (!m_session.Archive().Contains(layout)) {
                    Report(layout, 0,
                           "missing: the skin has no layout for " + std::string(name.purpose));
                }
                continue;
            }
            // Control entries pass over an absent layout in silence, leaving its absence to the
            // entry that asks for the layout.
            if (!m_session.Archive().Contains(layout)) {
                continue;
            }
            if (built != layout) {
                built = layout;
                manager = std::make_unique<kit::CPaintManagerUI>();
                kit::CDialogBuilder builder;
                std::string error;
                if (!m_session.BuildWindow(layout, *manager, builder, error)) {
                    // Since built already holds this layout's name, the null manager also stops
                    // later entries from building it again; they are skipped below.
                    manager.reset(); // reported as refused
                }
            }
            if (manager == nullptr) {
                continue;
            }
            if (manager->FindControl(kit::CDuiString::FromUtf8(name.control).View()) == nullptr) {
                Report(layout, 0,
                       "no control named " + std::string(name.control) + " (" +
                           std::string(name.purpose) + ")");
            }
        }
    }

private:
    // Checks go from the description's text to the file's presence, its decoding and finally the
    // source rectangle, stopping where the next one would have nothing to work on. Parse problems
    // alone do not stop it.
    void LintPicture(const std::string& layout, int line, const std::string& attribute,
                     const kit::CDuiString& value) {
        std::vector<std::string> problems;
        const kit::PictureDescription picture = kit::ParsePictureDescription(value, &problems);
        for (const auto& problem : problems) {
            Report(layout, line, attribute + ": " + problem);
        }
        if (picture.file.IsEmpty()) {
            return;
        }
        const std::string file = picture.file.ToUtf8();
        if (!m_session.Archive().Contains(file)) {
            Report(layout, line, attribute + ": picture " + file + " is not in the skin");
            return;
        }
        const auto image = kit::LoadPicture(picture.file, &m_session.Archive());
        if (!image) {
            Report(layout, line, attribute + ": picture " + file + " cannot be decoded");
            return;
        }
        const kit::RECT& s = picture.source;
        // An all-zero rectangle counts as no source given and is not checked. Right and bottom are
        // exclusive: on a 100x40 picture 0,0,100,40 passes, while 60,0,101,40 is reported, as is a
        // rectangle with no width or height.
        if (s != kit::RECT{} && (s.left < 0 || s.top < 0 || s.right > image->nX ||
                                 s.bottom > image->nY || s.right <= s.left || s.bottom <= s.top)) {
            Report(layout, line,
                   attribute + ": source " + std::to_string(s.left) + "," + std::to_string(s.top) +
                       "," + std::to_string(s.right) + "," + std::to_string(s.bottom) +
                       " lies outside the " + std::to_string(image->nX) + "x" +
                       std::to_string(image->nY) + " picture " + file);
        }
    }

    void Report(const std::string& layout, int line, const std::string& message) {
        m_out << kit::ReadFailure{message, line}.Describe(m_session.Path() + "/" + layout) << "\n";
        ++m_problems;
    }

    const SkinSession& m_session;
    std::ostream& m_out;
    int m_problems = 0;
};

int Lint(const Options& options, std::ostream& out, std::ostream& err) {
    SkinSession session;
    std::string error;
    if (!session.Open(options.positional[0], error)) {
        err << "microclient-pack: " << error << "\n";
        return kExitFailure;
    }
    Linter linter(session, out);
    int layouts = 0;
    for (const auto& member : session.Archive().Members()) {
        // The length test leaves out a member named just ".xml", and the suffix match is
        // case-sensitive.
        if (member.name.size() > 4 && member.name.ends_with(".xml")) {
            linter.LintLayout(member.name);
            ++layouts;
        }
    }
    // Without this an archive holding no layouts would go on to the name checks and bury the plain
    // cause under a list of missing names.
    if (layouts == 0) {
        out << session.Path() << ": the skin holds no layout (.xml)\n";
        return kExitFailure;
    }
    linter.LintNames();
    return linter.Problems() == 0 ? 0 : kExitFailure;
}

} // namespace

int RunSkinCommand(const Arguments& args, std::ostream& out, std::ostream& err) {
    Options options;
    // The empty test has to come first, because begin() + 1 is not valid on an empty list.
    // ParseOptions prints its own message, so the usage is written here only for the empty case.
    if (args.empty() || !ParseOptions({args.begin() + 1, args.end()}, options, err)) {
        if (args.empty()) {
            err << kUsage;
        }
        return kExitUsage;
    }
    const std::string& command = args[0];
    // A known subcommand with the wrong number of positional words falls through to the usage, so
    // the functions called here can index positional without checking.
    if (command == "lint" && options.positional.size() == 1) {
        return Lint(options, out, err);
    }
    if (command == "dump" && options.positional.size() == 2) {
        return Dump(options, out, err);
    }
    if (command == "render" && options.positional.size() == 2) {
        return Render(options, err);
    }
    err << kUsage;
    return kExitUsage;
}
