#include "project/project_program.h"
#include "text/address_text.h"

#include <cstdio>
#include <filesystem>

namespace korpel::project {

namespace {

std::string Where(std::string_view fileName, int line) {
    std::string where(fileName);
    if (line > 0) {
        where += ':';
        where += std::to_string(line);
    }
    where += ": ";
    return where;
}

}  // namespace

bool ProgramChanged(const Project& project, int loadAddress, std::span<const std::uint8_t> body) {
    return !project.sha256.empty() && project.sha256 != ProgramSha256(loadAddress, body);
}

std::string ProgramPath(std::string_view projectPath, std::string_view program) {
    const std::filesystem::path name{std::string(program)};
    if (name.is_absolute()) return std::string(program);
    const std::filesystem::path folder = std::filesystem::path(std::string(projectPath)).parent_path();
    return folder.empty() ? std::string(program) : (folder / name).string();
}

std::vector<std::string> AlsoPaths(const Project& project, std::string_view projectPath) {
    std::vector<std::string> paths;
    for (const std::string& file : project.also) paths.push_back(ProgramPath(projectPath, file));
    return paths;
}

std::string ProgramNameFor(std::string_view projectPath, std::string_view programPath) {
    std::error_code error;
    const auto project = std::filesystem::absolute(std::string(projectPath), error).lexically_normal();
    const auto program = std::filesystem::absolute(std::string(programPath), error).lexically_normal();
    if (program.parent_path() == project.parent_path()) return program.filename().string();
    return program.string();
}

void PutProjectOptions(const Project& project, listing::ListingOptions& options) {
    options.Analyze = 1;
    options.Undocumented = project.undocumented ? 1 : 0;
    options.Machine = project.machine;
    options.Entries.clear();
    options.Marks.clear();
    options.Names.clear();
    options.Comments.clear();
    options.Notes.clear();
    options.Constants.clear();
    options.OperandForms.clear();
    for (const EntryPoint& e : project.Entries()) options.Entries.push_back(e.address);
    for (const MarkedRange& m : project.Marks()) options.Marks.push_back({m.kind, m.range});
    for (const MarkedRange& m : project.Splits()) options.Marks.push_back({m.kind, m.range, m.second});
    for (const MarkedRange& m : project.Runs()) options.Marks.push_back({m.kind, m.range, m.second});
    for (const AddressText& t : project.Names()) options.Names.push_back({t.address, t.text});
    for (const AddressText& t : project.Comments()) options.Comments.push_back({t.address, t.text});
    for (const AddressText& t : project.Notes()) options.Notes.push_back({t.address, t.text});
    for (const NamedConstant& c : project.Constants()) options.Constants.push_back({c.name, c.value, c.text});
    for (const AddressText& t : project.Operands()) options.OperandForms.push_back({t.address, t.text});
}

std::vector<std::string> RefusedFormWarnings(const Project& project, std::string_view fileName,
                                             const std::vector<analysis::RefusedForm>& refused) {
    std::vector<std::string> warnings;
    for (const analysis::RefusedForm& r : refused) {
        const AddressText* given = project.OperandAt(r.address);
        warnings.push_back(Where(fileName, given ? given->line : 0) + "the operand form \"" + r.form + "\" at " +
                           text::FormatAddress(r.address) + " is refused: " + r.reason);
    }
    return warnings;
}

bool ApplyProject(const Project& project, std::string_view fileName, int loadAddress, std::int64_t bodyLength,
                  bool changed, listing::ListingOptions& options, std::vector<std::string>& warnings, std::string& error,
                  Project* fitted) {
    const std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(loadAddress) + bodyLength, 0x10000);
    const std::string span = bodyLength == 0 ? "the body is empty"
                                             : "the body covers " + text::FormatAddress(static_cast<unsigned>(loadAddress)) + "-" +
                                                   text::FormatAddress(static_cast<unsigned>(end - 1));
    auto inside = [&](int address) { return address >= loadAddress && address < end; };
    // The project less what is dropped, copied only once something is.
    std::optional<Project> dropped;
    auto fitting = [&]() -> Project& {
        if (!dropped) dropped = project;
        return *dropped;
    };
    // Each statement outside the body: an error, or for a changed program a
    // warning, and the statement is dropped.
    auto outside = [&](int line, const std::string& what) {
        if (!changed) {
            error = Where(fileName, line) + what + " lies outside the program's body: " + span;
            return false;
        }
        warnings.push_back(Where(fileName, line) + what + " no longer lies in the program's body, and is dropped");
        return true;
    };
    for (const EntryPoint& e : project.Entries())
        if (!inside(e.address)) {
            if (!outside(e.line, "entry point " + text::FormatAddress(e.address))) return false;
            fitting().RemoveEntry(e.address);
        }
    for (const MarkedRange& m : project.Marks())
        if (!inside(m.range.first) || !inside(m.range.last)) {
            if (!outside(m.line, std::string(analysis::FactsOf(m.kind).keyword) + " range " + text::FormatAddress(m.range.first) + "-" +
                                     text::FormatAddress(m.range.last)))
                return false;
            fitting().SetMark(m.range, std::nullopt);
        }
    for (const MarkedRange& m : project.Splits()) {
        const text::AddressRange* out = !inside(m.range.first) || !inside(m.range.last)     ? &m.range
                                        : !inside(m.second.first) || !inside(m.second.last) ? &m.second
                                                                                            : nullptr;
        if (!out) continue;
        if (!outside(m.line, std::string(analysis::FactsOf(m.kind).keyword) + " range " + text::FormatAddress(out->first) + "-" +
                                 text::FormatAddress(out->last)))
            return false;
        fitting().SetMark(m.range, std::nullopt);
    }
    for (const MarkedRange& m : project.Runs())
        if (!inside(m.range.first) || !inside(m.range.last)) {
            if (!outside(m.line, "runs range " + text::FormatAddress(m.range.first) + "-" + text::FormatAddress(m.range.last)))
                return false;
            fitting().SetMark(m.range, std::nullopt);
        }
    for (const AddressText& t : project.Comments())
        if (!inside(t.address)) {
            if (!outside(t.line, "the comment at " + text::FormatAddress(t.address))) return false;
            fitting().SetComment(t.address, "");
        }
    for (const AddressText& t : project.Operands())
        if (!inside(t.address)) {
            if (!outside(t.line, "the operand form at " + text::FormatAddress(t.address))) return false;
            fitting().SetOperand(t.address, "");
        }
    bool notesOutside = false;
    for (const AddressText& t : project.Notes())
        if (!inside(t.address)) {
            if (!outside(t.line, "the note at " + text::FormatAddress(t.address))) return false;
            notesOutside = true;
        }
    if (notesOutside)
        for (const AddressText& t : project.Notes())
            if (!inside(t.address)) fitting().SetNotes(t.address, {});
    PutProjectOptions(dropped ? *dropped : project, options);
    if (fitted) *fitted = dropped ? std::move(*dropped) : project;
    return true;
}

}  // namespace korpel::project
