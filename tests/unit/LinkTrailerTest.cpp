/*
 * Checks how link text stored behind an executable's image is found, cut off and split into
 * entries. The reading tests give bytes and an image end and expect text that stops at a zero, at
 * 256 bytes or at a code signature; the splitting tests turn such text into numbered entries. The
 * tests at the end run the whole path on files, where failures must leave the text empty and show
 * up as a message box or a diagnostic. Those that replace the process-wide module do so through
 * objects that undo it on leaving scope.
 */
#include "app/LinkTrailer.h"
#include "platform/headless/RecordingDialogs.h"
#include "platform/posix/PosixModule.h"
#include "support/ImageBuilders.h"
#include "support/Installed.h"
#include "support/TrailedModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::string>;

} // namespace

TEST(LinkTrailer, SplitKeepsOnlyNonEmptyPieces) {
    // Only empty pieces are dropped; spaces belong to a piece, and repeated pieces are kept.
    const std::pair<std::string_view, Entries> cases[] = {
        {"A|B", {"A", "B"}},
        {"A", {"A"}},
        {"A|", {"A"}},
        {"|A", {"A"}},
        {"A||", {"A"}},
        {"|A||B|", {"A", "B"}},
        {"|", {}},
        {"||", {}},
        {"", {}},
        {" a b |c ", {" a b ", "c "}},
        {"x|xx|x", {"x", "xx", "x"}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SplitString(text, "|"), expected) << text;
    }
    // An empty separator yields no pieces at all, not the whole text as one.
    EXPECT_TRUE(SplitString("A|B", "").empty());
}

TEST(LinkTrailer, EachUserTakesItsEntryOnlyWhenTheTextHasASeparator) {
    const std::string address = "http://127.0.0.1:47810/login.do/";
    ASSERT_EQ(address.size(), 32u);
    const std::string record = address + "|" + address;
    // No separator stands between the two records, so the text splits into the address, the
    // address twice over, and the address again; entry 1 is therefore 64 characters long.
    const std::string shipped = record + record; // two 65-byte records back to back
    ASSERT_EQ(shipped.size(), 130u);

    struct Case {
        std::string text;
        std::optional<std::string> login;   // entry 0
        std::optional<std::string> service; // entry 1
    };
    // A lone A gives no entry, although SplitString returns it as a piece. Entries are numbered
    // after empty pieces are dropped, so in "|A" the A is entry 0.
    const Case cases[] = {
        {shipped, address, address + address},
        {"A|B", "A", "B"},
        {"A", std::nullopt, std::nullopt},
        {"A|", "A", std::nullopt},
        {"|A", "A", std::nullopt},
        {"A||", "A", std::nullopt},
        {"|", std::nullopt, std::nullopt},
        {"||", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto login = LinkTrailerEntry(c.text, 0);
        const auto service = LinkTrailerEntry(c.text, 1);
        EXPECT_EQ(login ? std::optional(login->ToUtf8()) : std::nullopt, c.login) << c.text;
        EXPECT_EQ(service ? std::optional(service->ToUtf8()) : std::nullopt, c.service) << c.text;
    }
}

TEST(LinkTrailer, EntriesAreConvertedFromUtf8) {
    EXPECT_EQ(LinkTrailerEntry("http://例子.test/|x", 0), kit::CDuiString(u"http://例子.test/"));
    // An invalid byte becomes the replacement character and the entry is kept. The "|x" is needed
    // because text without a separator has no entries.
    EXPECT_EQ(LinkTrailerEntry("\xFF|x", 0), kit::CDuiString(u"\uFFFD"));
}

TEST(LinkTrailer, ReadsAtMost256BytesUpToTheFirstZero) {
    struct Case {
        std::string file;
        std::uint64_t offset;
        std::string expected;
    };
    const std::string exact(256, 'a');
    // Offset 5 skips the word IMAGE. An offset past the end, such as 9 in a 5-byte file, gives
    // empty text just as the exact end does.
    const Case cases[] = {
        {"IMAGE" + std::string(255, 'a'), 5, std::string(255, 'a')},
        {"IMAGE" + std::string(300, 'a'), 5, exact},
        {"IMAGE" + std::string(300, '|'), 5, std::string(256, '|')},
        {"IMAGEA|B", 5, "A|B"},
        {"IMAGEA|B\0hidden|C", 5, "A|B"},
        {"IMAGE" + exact, 5, exact},
        {"IMAGE" + exact + "b", 5, exact},
        {"IMAGE", 5, ""},
        {"IMAGE", 9, ""},
        {"IMAGE\0A|B", 5, ""},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes(c.file.begin(), c.file.end());
        EXPECT_EQ(ReadTrailerText(MemoryBytes(bytes), c.offset), c.expected)
            << c.file.substr(0, 20);
    }
}

TEST(LinkTrailer, StopsWhereACodeSignatureBegins) {
    // The image ends at 0x600; a signature written behind the trailer must never become links.
    struct Case {
        const char* name;
        std::string trailer;
        std::uint32_t signature;
        std::string expected;
    };
    const Case cases[] = {
        {"text without its zero, signature right behind", "A|B", 0x603, "A|B"},
        {"text ended by a zero, then padding", std::string("A|B\0", 4) + "\0\0\0\0", 0x608, "A|B"},
        {"signed without links", "", 0x600, ""},
        // A table before the image end is no signature behind the trailer.
        {"table inside the image", "A|B", 0x100, "A|B"},
    };
    for (const auto& c : cases) {
        auto image = BuildPe({{0x200, 0x400}}, 0x600);
        image.insert(image.end(), c.trailer.begin(), c.trailer.end());
        // Zeros fill the gap up to the signature: in the second case the trailer ends at 0x604 and
        // four zeros lead to 0x608.
        image.resize(std::max<std::size_t>(image.size(), c.signature));
        // Contains separators, so reading on into the signature would show up as extra text in the
        // result.
        const std::string certificate = "\x48\x01|wrong|entries";
        if (c.signature >= 0x600) {
            image.resize(c.signature);
            image.insert(image.end(), certificate.begin(), certificate.end());
        }
        AddPeCertificateTable(image, c.signature, static_cast<std::uint32_t>(certificate.size()));
        EXPECT_EQ(ReadTrailerText(MemoryBytes(image), 0x600), c.expected) << c.name;
    }
}

TEST(LinkTrailer, ReadsTheTrailerBehindARealExecutable) {
    const std::string text = "http://a.test/login|http://a.test/service";
    // The zero is added as a counted string, because a plain literal would be cut off at it.
    const TrailedModule copy(text + std::string(1, '\0') + "ignored");
    std::string read;
    ReadLinkTrailer(copy.GetFileName(), read);
    EXPECT_EQ(read, text);
}

TEST(LinkTrailer, TheRunningTestProgramHasNoTrailer) {
    // The process's own executable, as the launcher's platform installs it.
    struct InstalledModule {
        InstalledModule() { kit::SetModule(&module); }
        // The destructor body runs before the member is destroyed, so the installed pointer is
        // cleared while the module still exists.
        ~InstalledModule() { kit::SetModule(nullptr); }
        posixplatform::PosixModule module;
    } const running;
    EXPECT_FALSE(GetLinkTrailerEntry(0));
    kit::CDuiString path;
    GetModulePath(path);
    EXPECT_EQ(fs::path(path.ToUtf8()), fs::canonical("/proc/self/exe"));
    const auto offset = TrailerOffset();
    ASSERT_TRUE(offset);
    // The image ends exactly where the file does, which leaves no bytes for a trailer.
    EXPECT_EQ(*offset, fs::file_size("/proc/self/exe"));
}

TEST(LinkTrailer, AnExecutableThatCannotBeOpenedIsReported) {
    headless::ScopedRecordingDialogs dialogs;
    const kit::CDuiString path(u"/nonexistent/微客户端.exe");
    std::string text;
    ReadLinkTrailer(path, text);
    EXPECT_TRUE(text.empty());
    // Must be an ASSERT, because calling front() on an empty list is undefined.
    ASSERT_EQ(dialogs->Messages().size(), 1u);
    const auto& shown = dialogs->Messages().front();
    EXPECT_EQ(shown.text, u"资源文件不存在，打开错误/nonexistent/微客户端.exe");
    EXPECT_EQ(shown.caption, u"提示");
    EXPECT_EQ(shown.type, kit::MB_OK);
    EXPECT_EQ(shown.owner, nullptr);
}

TEST(LinkTrailer, AnImageEndThatIsNotFoundIsReportedWithItsReason) {
    struct Warning {
        std::string category, message;
    };
    class RecordingDiagnostics final : public kit::IDiagnostics {
    public:
        void Report(std::string_view category, kit::DiagnosticLevel,
                    std::string_view message) override {
            // Copied into strings, because the views need not stay valid after the call.
            warnings.push_back({std::string(category), std::string(message)});
        }
        std::vector<Warning> warnings;
    };
    // A running "executable" that is a text file: no header says where its image ends.
    const fs::path notes =
        fs::temp_directory_path() / ("microclient-notes-" + std::to_string(getpid()) + ".txt");
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before the file is read. The process id in the name keeps parallel runs apart.
    std::ofstream(notes) << "hello|world\n";
    // Installed as the kit's module while it lives, as the platform installs its own.
    struct TextModule final : kit::IModule {
        explicit TextModule(kit::CDuiString file) : path(std::move(file)) { kit::SetModule(this); }
        ~TextModule() override { kit::SetModule(previous); }
        kit::CDuiString GetFileName() const override { return path; }
        kit::CDuiString GetImagePath() const override { return path; }
        kit::CDuiString path;
        // Initialised before the constructor body installs this object, so it holds the earlier
        // module, which the destructor puts back.
        kit::IModule* previous = kit::GetModule();
    } const module(kit::CDuiString::FromUtf8(notes.string()));
    Installed<RecordingDiagnostics> diagnostics;

    std::string text;
    ReadLinkTrailer(module.path, text);
    // Removed before the checks, because a failed ASSERT leaves the test at once and would leave
    // the file behind.
    fs::remove(notes);

    EXPECT_TRUE(text.empty());
    ASSERT_EQ(diagnostics->warnings.size(), 1u);
    EXPECT_EQ(diagnostics->warnings[0].category, kit::kLinksDiagnostics);
    EXPECT_EQ(diagnostics->warnings[0].message,
              "the link trailer is not read: " + notes.string() + ": no ELF or PE header");
}
