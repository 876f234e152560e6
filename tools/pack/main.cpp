// microclient-pack: inspects and edits what a branded launcher carries.
#include "tools/pack/Commands.h"

#include <iostream>

namespace {

// Adjacent literals are joined by the compiler, so each entry needs its own newline at the end.
constexpr const char* kUsage =
    "usage:\n"
    "  microclient-pack config FILE            show a configuration document as the launcher reads "
    "it\n"
    "  microclient-pack config check FILE      quiet unless the document does not read or lacks a "
    "key the launcher needs\n"
    "  microclient-pack links show EXE         show the link trailer of an executable\n"
    "  microclient-pack links set EXE TEXT [--allow-no-login]\n"
    "                                          replace the link trailer with TEXT (at most 256 "
    "bytes; refused without a login entry unless allowed)\n"
    "  microclient-pack links clear EXE        remove the link trailer\n"
    "  microclient-pack site check HOME PAY    quiet unless the site's home or payment page has a "
    "host that readers could read apart\n"
    "  microclient-pack skin dump SKIN LAYOUT [--size WxH]     the laid-out control tree as JSON\n"
    "  microclient-pack skin render SKIN LAYOUT [--size WxH] -o OUT.png [--hot NAME] [--pushed "
    "NAME]\n"
    "  microclient-pack skin lint SKIN         everything wrong with a skin's layouts and "
    "pictures, and the names the launcher needs that it lacks\n"
    "  microclient-pack icon PNG ICO           a Windows icon of every size Windows asks for, "
    "made from the picture\n";

} // namespace

int main(int argc, char** argv) {
    // The program's name is dropped, so args[0] is the command.
    const Arguments args(argv + 1, argv + argc);
    // The same text serves two cases: asked for, it goes to standard output with status 0; with no
    // arguments at all it is an error, on standard error with kExitUsage.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? std::cerr : std::cout) << kUsage;
        return args.empty() ? kExitUsage : 0;
    }
    // Each command receives only what follows its name, so "skin lint a.zip" reaches
    // RunSkinCommand as "lint", "a.zip". Taking begin() + 1 relies on the empty case having
    // returned above.
    const Arguments rest(args.begin() + 1, args.end());
    if (args[0] == "config") {
        return RunConfigCommand(rest, std::cout, std::cerr);
    }
    if (args[0] == "links") {
        return RunLinksCommand(rest, std::cout, std::cerr);
    }
    if (args[0] == "site") {
        return RunSiteCommand(rest, std::cout, std::cerr);
    }
    if (args[0] == "skin") {
        return RunSkinCommand(rest, std::cout, std::cerr);
    }
    if (args[0] == "icon") {
        return RunIconCommand(rest, std::cout, std::cerr);
    }
    // Reached only when no command name matched, since each branch above returns its command's own
    // exit status. The offending word is quoted so that an empty or padded argument stays visible.
    std::cerr << "microclient-pack: unknown command '" << args[0] << "'\n" << kUsage;
    return kExitUsage;
}
