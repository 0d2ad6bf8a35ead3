#include "analysis/cross_references.h"

#include <algorithm>

#include "analysis/labeller.h"
#include "cpu/opcode_info.h"
#include "text/hex_text.h"

namespace korpel::analysis {

namespace {

constexpr int kAddresses = 0x10000;
constexpr std::size_t kShownPlaces = 4;

bool ByPlace(const CrossReference& a, const CrossReference& b) {
    return a.from != b.from ? a.from < b.from : a.fromOffset < b.fromOffset;
}

}  // namespace

int NamedAddress(const AnalysedProgram& program, const Item& item) {
    if (item.form < 0 || static_cast<std::size_t>(item.form) >= program.forms.size()) return -1;
    const OperandFormOf& form = program.forms[static_cast<std::size_t>(item.form)];
    if (form.kind != FormKind::Name) return -1;
    if (form.name.kind == Reference::Kind::Label && form.name.index < program.labels.size())
        return program.labels[form.name.index].address;
    if (form.name.kind == Reference::Kind::Symbol && form.name.index < program.symbols.size())
        return program.symbols[form.name.index].address;
    return -1;  // a constant is a number, not a place
}

CrossReferences::CrossReferences(const AnalysedProgram& program, std::span<const std::uint8_t> body) {
    std::vector<CrossReference> found;
    found.reserve(program.items.size() / 2 + program.tableSlots.size());
    auto add = [&](std::int64_t offset, int to, ReferenceHow how, std::uint8_t opcode) {
        if (to < 0 || to >= kAddresses) return;
        found.push_back({offset, static_cast<std::uint16_t>(program.AddressAt(offset)), static_cast<std::uint16_t>(to),
                         how, opcode});
    };
    // The table slots the items do not show as words or split bytes
    // (a slot inside a BASIC line or a mark of the user's) count all the same.
    auto slot = program.tableSlots.begin();
    const auto slotsEnd = program.tableSlots.end();
    for (const Item& item : program.items) {
        for (; slot != slotsEnd && slot->offset < item.offset; ++slot) add(slot->offset, slot->address, ReferenceHow::TableSlot, 0);
        const bool shown = item.kind == ItemKind::Word || (item.kind == ItemKind::Data && item.pointer >= 0);
        if (shown && slot != slotsEnd && slot->offset == item.offset) ++slot;
        switch (item.kind) {
            case ItemKind::Instruction: {
                const std::uint8_t opcode = body[static_cast<std::size_t>(item.offset)];
                add(item.offset, item.target, ReferenceHow::Operand, opcode);
                if (item.pointer >= 0) add(item.offset, item.pointer, ReferenceHow::ByteOf, opcode);
                const int named = NamedAddress(program, item);
                if (named >= 0 && named != item.target && named != item.pointer)
                    add(item.offset, named, ReferenceHow::Named, opcode);
                break;
            }
            case ItemKind::Word:
                if (item.length == 2)
                    add(item.offset, item.pointer >= 0 ? item.pointer : item.target, ReferenceHow::TableSlot, 0);
                break;
            case ItemKind::Data:
                if (item.pointer >= 0) add(item.offset, item.pointer, ReferenceHow::TableSlot, 0);
                break;
            default: break;
        }
    }
    for (; slot != slotsEnd; ++slot) add(slot->offset, slot->address, ReferenceHow::TableSlot, 0);

    // A counting sort by the address referred to keeps each address's
    // references in the order they were found, the body's.
    start_.assign(kAddresses + 1, 0);
    for (const CrossReference& r : found) ++start_[r.to + 1u];
    for (int a = 0; a < kAddresses; ++a) start_[a + 1u] += start_[static_cast<std::size_t>(a)];
    references_.resize(found.size());
    std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
    for (const CrossReference& r : found) references_[next[r.to]++] = r;
}

std::span<const CrossReference> CrossReferences::To(int address) const {
    if (start_.empty() || address < 0 || address >= kAddresses) return {};
    const auto a = static_cast<std::size_t>(address);
    return std::span<const CrossReference>(references_).subspan(start_[a], start_[a + 1] - start_[a]);
}

std::vector<CrossReference> CrossReferences::ToRange(int first, int last) const {
    std::vector<CrossReference> out;
    ToRange(first, last, out);
    return out;
}

void CrossReferences::ToRange(int first, int last, std::vector<CrossReference>& out) const {
    first = std::max(first, 0);
    last = std::min(last, kAddresses - 1);
    out.clear();
    if (start_.empty() || first > last) return;
    const auto begin = references_.begin() + start_[static_cast<std::size_t>(first)];
    const auto end = references_.begin() + start_[static_cast<std::size_t>(last) + 1];
    out.assign(begin, end);
    if (!std::is_sorted(out.begin(), out.end(), ByPlace)) std::stable_sort(out.begin(), out.end(), ByPlace);
    // One place counts once, though it names two of the bytes ("STA
    // count+1" written by the name of count).
    out.erase(std::unique(out.begin(), out.end(),
                          [](const CrossReference& a, const CrossReference& b) { return a.fromOffset == b.fromOffset; }),
              out.end());
}

std::vector<CrossReference> CrossReferences::ToLabel(const AnalysedProgram& program, std::size_t index) const {
    std::vector<CrossReference> out;
    ToLabel(program, index, out);
    return out;
}

void CrossReferences::ToLabel(const AnalysedProgram& program, std::size_t index, std::vector<CrossReference>& out) const {
    out.clear();
    if (index >= program.labels.size()) return;
    const Label& label = program.labels[index];
    const Item* item = ItemCovering(program.items, label.offset);
    if (item && item->offset == label.offset)
        ToLabel(label, *item, out);
    else
        ToRange(label.address, label.address, out);
}

void CrossReferences::ToLabel(const Label& label, const Item& item, std::vector<CrossReference>& out) const {
    ToRange(label.address, static_cast<int>(std::min<std::int64_t>(label.address + item.length - 1, kAddresses - 1)), out);
}

int CrossReferences::CallsTo(int address) const {
    int calls = 0;
    for (const CrossReference& r : To(address))
        if (r.how == ReferenceHow::Operand && cpu::DecodeOpcode(r.opcode, true).flow == cpu::Flow::Call) ++calls;
    return calls;
}

namespace {

void PutReferenceText(std::string& out, const CrossReference& reference, bool undocumented) {
    if (reference.how == ReferenceHow::TableSlot) {
        out += "table";
    } else {
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(reference.opcode, undocumented);
        out += info.IsInstruction() ? info.mnemonic : "???";
    }
    char digits[6] = {' ', '$'};
    text::PutHex4(digits + 2, reference.from);
    out.append(digits, sizeof digits);
}

}  // namespace

std::string ReferenceText(const CrossReference& reference, bool undocumented) {
    std::string text;
    PutReferenceText(text, reference, undocumented);
    return text;
}

void PutReferencesComment(std::string& out, std::span<const CrossReference> references, bool undocumented) {
    if (references.empty()) return;
    out += "from ";
    const std::size_t shown = std::min(references.size(), kShownPlaces);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) out += ", ";
        PutReferenceText(out, references[i], undocumented);
    }
    if (references.size() > shown) {
        out += ", +";
        out += std::to_string(references.size() - shown);
        out += " more";
    }
}

std::string ReferencesComment(std::span<const CrossReference> references, bool undocumented) {
    std::string text;
    PutReferencesComment(text, references, undocumented);
    return text;
}

}  // namespace korpel::analysis
