// Opening a SID tune, one bank of a 1 MiB cartridge and a snapshot, against
// opening the program file each holds: the same bytes with a load address.
// And a 1 MiB cartridge's bank directory.
#include <benchmark/benchmark.h>

#include "c64/device_comments.h"
#include "format_files.h"
#include "formats/format_file.h"
#include "opening/open_name.h"
#include "listing/write_listing.h"
#include "program/program_image.h"

namespace {

using namespace korpel;

// The files, written once: random bytes as the code in each.
class Files {
public:
    Files() {
        const test::Bytes code = test::RandomBytes(0x4000, 7);
        test::Bytes prg = {0x00, 0x80};
        prg.insert(prg.end(), code.begin(), code.end());
        program16_ = dir_.Write("bank.prg", prg);
        test::SidFields sid;
        sid.load = sid.init = 0x8000;
        sid.play = 0x8003;
        tune_ = dir_.Write("tune.sid", test::SidTuneBytes(sid, code));
        std::vector<test::CrtChipFields> chips;
        for (unsigned bank = 0; bank < 64; ++bank) chips.push_back({bank, 0x8000, 0, test::RandomBytes(0x4000, bank)});
        test::CrtFields crt;
        crt.type = 32;
        crt.exrom = 1;
        crt.game = 0;
        // EasyFlash keeps ROMH at $A000 in its files; 64 banks of 16 KiB
        // as one chip each make the same 1 MiB.
        cartridge_ = dir_.Write("big.crt", test::CrtBytes(crt, chips));
        // Bank 37 holds RandomBytes(0x4000, 37): its program file to compare.
        test::Bytes bank37 = {0x00, 0x80};
        const test::Bytes b = test::RandomBytes(0x4000, 37);
        bank37.insert(bank37.end(), b.begin(), b.end());
        bank37_ = dir_.Write("bank37.prg", bank37);
        const test::Bytes ram = test::RandomBytes(0x10000, 3);
        snapshot_ = dir_.Write("state.vsf", test::VsfBytes({}, ram));
        test::Bytes prg64 = {0x00, 0x00};
        prg64.insert(prg64.end(), ram.begin(), ram.end());
        program64_ = dir_.Write("ram.prg", prg64);
    }
    test::TempDir dir_;
    std::string program16_, tune_, cartridge_, bank37_, snapshot_, program64_;
};

const Files& TheFiles() {
    static const Files files;
    return files;
}

// Opens `name` as the window and korpel-list do; with `list`, writes its
// plain listing as well.
void Open(benchmark::State& state, const std::string& name, bool list) {
    for (auto _ : state) {
        program::ProgramImage image;
        program::Notice failure;
        if (!opening::OpenNamedFile(image, name, failure, {})) {
            state.SkipWithError(failure.detail.c_str());
            return;
        }
        if (list) {
            program::StringSink sink;
            listing::WriteListing(image, {}, c64::CommentSource(c64::LookupDeviceComment), sink);
            benchmark::DoNotOptimize(sink.text.data());
        }
        benchmark::DoNotOptimize(image.Body->data());
    }
}

void BM_Open16KProgram(benchmark::State& state) { Open(state, TheFiles().program16_, false); }
void BM_Open16KTune(benchmark::State& state) { Open(state, TheFiles().tune_, false); }
void BM_Open64KProgram(benchmark::State& state) { Open(state, TheFiles().program64_, false); }
void BM_OpenSnapshot(benchmark::State& state) { Open(state, TheFiles().snapshot_, false); }
void BM_Open16KBankProgram(benchmark::State& state) { Open(state, TheFiles().bank37_, false); }
void BM_OpenBankOf1MCartridge(benchmark::State& state) { Open(state, TheFiles().cartridge_ + ":37", false); }
void BM_List16KBankProgram(benchmark::State& state) { Open(state, TheFiles().bank37_, true); }
void BM_ListBankOf1MCartridge(benchmark::State& state) { Open(state, TheFiles().cartridge_ + ":37", true); }
BENCHMARK(BM_Open16KProgram)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Open16KTune)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Open64KProgram)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSnapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Open16KBankProgram)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenBankOf1MCartridge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_List16KBankProgram)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListBankOf1MCartridge)->Unit(benchmark::kMicrosecond);

// korpel-list --dir on the 1 MiB cartridge: read, walk the 64 packets, the lines.
void BM_DirectoryOf1MCartridge(benchmark::State& state) {
    for (auto _ : state) {
        program::Notice failure;
        std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(TheFiles().cartridge_, failure);
        if (!opened) {
            state.SkipWithError(failure.detail.c_str());
            return;
        }
        benchmark::DoNotOptimize(formats::FormatDirectoryLines(*opened).data());
    }
}
BENCHMARK(BM_DirectoryOf1MCartridge)->Unit(benchmark::kMicrosecond);

// The window after its bank dialog: the cartridge was read for the
// directory; the bank chosen is cut from it and listed.
void BM_ListBankOfOpened1MCartridge(benchmark::State& state) {
    program::Notice failure;
    std::optional<formats::OpenedFormat> opened = formats::OpenFormatFile(TheFiles().cartridge_, failure);
    if (!opened) {
        state.SkipWithError(failure.detail.c_str());
        return;
    }
    for (auto _ : state) {
        program::ProgramImage image;
        formats::LoadFormatProgram(image, *opened, 37, failure);
        program::StringSink sink;
        listing::WriteListing(image, {}, c64::CommentSource(c64::LookupDeviceComment), sink);
        benchmark::DoNotOptimize(sink.text.data());
    }
}
BENCHMARK(BM_ListBankOfOpened1MCartridge)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
