// The string forms the source is written in, checked against the real
// assemblers: every printable character (but '"' and '\') in each dialect's
// string directive assembles to the byte the table reads back as that
// character, and the table reads no other byte as text. ACME's !pet letters
// from 'a' to 'z' and 'A' to 'Z' are spelt out besides, after its manual.

#include <gtest/gtest.h>

#include "assemblers.h"
#include "source/dialect.h"
#include "source/dialects.h"
#include "source/text_forms.h"

namespace korpel {
namespace {

std::string Printable() {
    std::string text;
    for (int c = 0x20; c < 0x7F; ++c)
        if (c != '"' && c != '\\') text += static_cast<char>(c);
    return text;
}

TEST(TextForms, EachStringDirectiveAssemblesAsItsTableReadsIt) {
    const std::string text = Printable();
    int checked = 0;
    for (const source::Dialect* dialect : source::Dialects()) {
        for (const source::TextForm* form : {&dialect->petscii, &dialect->screen}) {
            if (form->directive.empty()) continue;
            SCOPED_TRACE(std::string(dialect->name) + " " + std::string(form->directive));
            if (!test::AssemblerInstalled(dialect->assembler)) GTEST_SKIP() << dialect->name << " is not installed";
            std::string lines;
            if (!form->before.empty()) lines += std::string(form->before) + "\n";
            lines += std::string(form->directive) + " \"" + text + "\"\n";
            if (!form->after.empty()) lines += std::string(form->after) + "\n";
            const test::AssemblyResult result = test::AssembleAt1000(dialect->assembler, lines);
            ASSERT_TRUE(result.ok) << result.log;
            ASSERT_EQ(result.bytes.size(), text.size());
            const source::CharTable& table = form->table();
            for (std::size_t i = 0; i < text.size(); ++i)
                EXPECT_EQ(table[result.bytes[i]], text[i]) << "'" << text[i] << "' assembles to $" << std::hex
                                                           << int(result.bytes[i]);
            int entries = 0;
            for (const char c : table) entries += c != 0;
            EXPECT_EQ(entries, static_cast<int>(text.size())) << "bytes read as text that no string gives";
            ++checked;
        }
    }
    EXPECT_EQ(checked, 6);
}

// ACME's manual: !pet converts ASCII to PETSCII, swapping the cases, so
// "a" to "z" give $41-$5A and "A" to "Z" give $C1-$DA.
TEST(TextForms, AcmePetsciiLettersRunTheWholeAlphabet) {
    const source::CharTable& table = source::AcmePetsciiTable();
    const std::string lower = "abcdefghijklmnopqrstuvwxyz", upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::size_t i = 0; i < 26; ++i) {
        EXPECT_EQ(table[0x41 + i], lower[i]);
        EXPECT_EQ(table[0xC1 + i], upper[i]);
    }
    EXPECT_EQ(table[0x40], '@');
    EXPECT_EQ(table[0x5B], '[');
    EXPECT_EQ(table[0xDB], 0);
    EXPECT_EQ(table[0x61], 0) << "$61 is no character a !pet string gives";
}

}  // namespace
}  // namespace korpel
