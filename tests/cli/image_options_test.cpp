// Every option of korpel-list on a file from an image gives exactly what it
// gives on the program file itself, apart from the name in the header.
#include <gtest/gtest.h>

#include <filesystem>

#include "disk_images.h"
#include "source/dialects.h"
#include "korpel_list_run.h"
#include "round_trip.h"

namespace korpel {
namespace {

using namespace test;

// `text` with every "disk.d64:HELLO" named as the program file is.
std::string AsProgramFile(std::string text) {
    const std::string label = "disk.d64:HELLO", name = "hello.prg";
    for (std::size_t at = 0; (at = text.find(label, at)) != std::string::npos; at += name.size())
        text.replace(at, label.size(), name);
    return text;
}

class ImageOptions : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(ExamplePath("hello-irq.prg"), dir.File("hello.prg"));
        const ToolRun made = MakeImage(dir.File("disk.d64"),
                                       {{ExamplePath("border-flash.prg"), "border flash", {}},
                                        {dir.File("hello.prg"), "hello", {}}},
                                       dir);
        ASSERT_EQ(made.status, 0) << made.output;
    }
    TempDir dir;
};

TEST_F(ImageOptions, EachOptionGivesWhatItGivesOnTheProgramFile) {
    // hello.prg: a BASIC line at $0801, code from $080D, an IRQ handler at
    // $0828, text from $082E to the end at $083A.
    const struct {
        std::vector<std::string> options;
        std::string written;  // a file the options write, compared too
    } cases[] = {
        {{}, ""},
        {{"--no-addresses"}, ""},
        {{"--no-raw-bytes", "--no-comments"}, ""},
        {{"--analyze"}, ""},
        {{"--analyze", "--entry", "0828"}, ""},
        {{"--analyze", "--code", "$0828-$082D", "--data", "0x082E-083A"}, ""},
        {{"--cpu", "6510"}, ""},
        {{"--analyze", "--cpu=6510", "--no-addresses"}, ""},
        {{"--analyze", "--labels", "out.lbl"}, "out.lbl"},
        {{"-o", "out.lst", "--no-raw-bytes"}, "out.lst"},
        {{"--syntax", "acme"}, ""},
        {{"--syntax", "ca65", "--entry", "$0828", "--no-comments"}, ""},
        {{"--syntax", "64tass", "-o", "out.asm"}, "out.asm"},
        {{"--analyze", "--entry", "C000"}, ""},              // outside the body: a usage error
        {{"--analyze", "--data", "0801-0900"}, ""},          // runs past the body's end
        {{"--analyze", "--labels", "no/such/dir/x"}, ""},    // cannot be written
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& option : c.options) shown += option + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> loose = c.options, fromImage = c.options;
        loose.push_back("hello.prg");
        fromImage.insert(fromImage.end(), {"--file", "hello", "disk.d64"});

        const Outcome expected = KorpelList(loose, dir.Path());
        const std::string expectedFile = c.written.empty() ? "" : ReadAll(dir.File(c.written));
        if (!c.written.empty()) std::filesystem::remove(dir.File(c.written));
        const Outcome run = KorpelList(fromImage, dir.Path());
        EXPECT_EQ(run.status, expected.status) << run.err;
        EXPECT_EQ(AsProgramFile(run.out), expected.out);
        EXPECT_EQ(AsProgramFile(run.err), expected.err);
        if (!c.written.empty()) {
            EXPECT_FALSE(expectedFile.empty());
            EXPECT_EQ(AsProgramFile(ReadAll(dir.File(c.written))), expectedFile);
        }
        EXPECT_FALSE(expected.status == 0 && expected.out.empty() && c.written.empty()) << "printed nothing";
    }
}

class ImageSource : public ImageOptions, public ::testing::WithParamInterface<const source::Dialect*> {};

TEST_P(ImageSource, SourceFromAnImageAssemblesToTheFilesBytes) {
    const source::Dialect* dialect = GetParam();
    if (!HaveAssembler(*dialect)) GTEST_SKIP() << dialect->name << " is not installed; scripts/install-deps.sh installs it";
    const std::string file = ReadAll(dir.File("hello.prg"));
    {
        const Outcome run = KorpelList({"--syntax", std::string(dialect->id), "--file", "hello", "disk.d64"}, dir.Path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("disk.d64:HELLO"), std::string::npos) << "the source names where it came from";
        const Assembly assembly = AssembleSource(run.out, dir, "back", *dialect);
        EXPECT_TRUE(assembly.ran) << assembly.log;
        EXPECT_EQ(assembly.file, Bytes(file.begin(), file.end())) << assembly.log << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, ImageSource, ::testing::ValuesIn(source::Dialects().begin(), source::Dialects().end()),
                         [](const auto& info) { return std::string(info.param->id); });

TEST_F(ImageOptions, NoOutputTakesTheImagesPlace) {
    const std::string image = ReadAll(dir.File("disk.d64"));
    std::filesystem::create_symlink("disk.d64", dir.File("link.d64"));
    const struct {
        std::vector<std::string> args;
        std::string appendStdout, err;  // standard output appended to that file, as the shell's >>
    } cases[] = {
        {{"-o", "disk.d64", "disk.d64"}, "", "korpel-list: disk.d64: the output file is the image\n"},
        {{"-o", "link.d64", "--file", "hello", "disk.d64"}, "", "korpel-list: link.d64: the output file is the image\n"},
        {{"--syntax", "acme", "-o", "./disk.d64", "disk.d64"}, "", "korpel-list: ./disk.d64: the output file is the image\n"},
        {{"--analyze", "--labels", "disk.d64", "disk.d64"}, "", "korpel-list: disk.d64: the label file is the image\n"},
        {{"disk.d64"}, "disk.d64", "korpel-list: standard output is the image\n"},
        {{"--dir", "-o", "link.d64", "disk.d64"}, "", "korpel-list: link.d64: the output file is the image\n"},
        {{"--dir", "disk.d64"}, "link.d64", "korpel-list: standard output is the image\n"},
    };
    for (const auto& c : cases) {
        const std::string stdoutPath = dir.File(c.appendStdout);
        const Outcome run =
            KorpelList(c.args, dir.Path(),
                       c.appendStdout.empty() ? Streams{} : Streams{.stdoutPath = stdoutPath.c_str(), .appendStdout = true});
        EXPECT_EQ(run.status, 1) << c.args[0];
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(ReadAll(dir.File("disk.d64")), image) << c.args[0];
    }
}

}  // namespace
}  // namespace korpel
