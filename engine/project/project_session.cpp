#include "project/project_session.h"

#include <cstring>

#include "program/own_file.h"
#include "program/program_image.h"
#include "program/write_whole_file.h"
#include "project/project_program.h"
#include "text/address_text.h"

namespace korpel::project {

namespace {

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const std::vector<std::uint8_t>& BodyOf(const program::ProgramImage& image) {
    static const std::vector<std::uint8_t> kNoBody;
    return image.Body ? *image.Body : kNoBody;
}

}  // namespace

std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

void ProjectSession::Opened(const std::string& programPath, const program::ProgramImage& image, const Project* opened,
                            const std::string& projectPath) {
    if (opened) {
        // What no longer fits the program is gone from the project.
        savedText_ = WriteProject(*opened);
        std::vector<std::string> ignored;
        std::string error;
        listing::ListingOptions unused;
        project_ = *opened;
        ApplyProject(*opened, "", image.LoadAddress, image.BodyLength(), true, unused, ignored, error, &project_);
        projectPath_ = projectPath;
        if (!project_.sha256.empty()) project_.sha256 = program::ProgramSha256(image.LoadAddress, BodyOf(image));
        undo_.clear();
        redo_.clear();
    } else if (programPath != programPath_) {
        project_ = Project{};
        project_.program = BaseName(programPath);
        project_.sha256 = program::ProgramSha256(image.LoadAddress, BodyOf(image));
        projectPath_.clear();
        savedText_ = WriteProject(project_);
        undo_.clear();
        redo_.clear();
    }
    programPath_ = programPath;
}

Edit ProjectSession::Change(const std::function<void(Project&)>& change) {
    const Project before = project_;
    change(project_);
    if (WriteProject(project_) == WriteProject(before)) return Edit::Unchanged;
    undo_.push_back(before);
    redo_.clear();
    return Edit::Changed;
}

bool ProjectSession::Undo() {
    if (undo_.empty()) return false;
    StepTo(undo_, redo_);
    return true;
}

bool ProjectSession::Redo() {
    if (redo_.empty()) return false;
    StepTo(redo_, undo_);
    return true;
}

void ProjectSession::StepTo(std::vector<Project>& from, std::vector<Project>& to) {
    Project next = std::move(from.back());
    from.pop_back();
    next.breakpoints = project_.breakpoints;
    next.watches = project_.watches;
    to.push_back(std::move(project_));
    project_ = std::move(next);
}

void ProjectSession::SetDebugStops(std::vector<std::uint16_t> breakpoints, std::vector<text::AddressRange> watches) {
    project_.breakpoints = std::move(breakpoints);
    project_.watches = std::move(watches);
    SortDebugStops(project_);
}

Edit ProjectSession::Rename(std::uint16_t address, const std::string& given, std::string& fault) {
    const std::string name = OneLine(given);
    if (!name.empty()) {
        fault = CheckName(name);
        if (const auto other = project_.AddressOfName(name); fault.empty() && other && *other != address)
            fault = "the name \"" + name + "\" is given to " + text::FormatAddress(*other) + " already";
        if (fault.empty() && project_.ConstantNamed(name)) fault = "the name \"" + name + "\" is a constant's already";
        if (!fault.empty()) return Edit::Refused;
    }
    return Change([&](Project& p) { p.SetName(address, name); });
}

Edit ProjectSession::Comment(std::uint16_t address, const std::string& given, std::string& fault) {
    const std::string text = OneLine(given);
    if (text.size() > kLongestText) {
        fault = "a comment holds at most " + std::to_string(kLongestText) + " characters";
        return Edit::Refused;
    }
    return Change([&](Project& p) { p.SetComment(address, text); });
}

Edit ProjectSession::Note(std::uint16_t address, const std::string& text, std::string& fault) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = OneLine(text.substr(at, end - at));
        if (line.size() > kLongestText) {
            fault = "a line of a note holds at most " + std::to_string(kLongestText) + " characters";
            return Edit::Refused;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        at = end + 1;
    }
    return Change([&](Project& p) { p.SetNotes(address, lines); });
}

Edit ProjectSession::Mark(text::AddressRange range, std::optional<analysis::MarkKind> kind) {
    // Those take a second range or an address: MarkSplit, RunsAt.
    if (kind && (analysis::FactsOf(*kind).meaning == analysis::MarkMeaning::Split ||
                 analysis::FactsOf(*kind).meaning == analysis::MarkMeaning::Moved))
        return Edit::Refused;
    return Change([&](Project& p) {
        p.SetMark(range, kind);
        if (kind) return;
        std::vector<std::uint16_t> entries;
        for (const EntryPoint& e : p.Entries())
            if (e.address >= range.first && e.address <= range.last) entries.push_back(e.address);
        for (std::uint16_t e : entries) p.RemoveEntry(e);
    });
}

Edit ProjectSession::AddEntry(std::uint16_t address) {
    return Change([&](Project& p) { p.AddEntry(address); });
}

Edit ProjectSession::MarkSplit(const MarkedRange& split) {
    if (!analysis::CheckSplit(split.range, split.second).empty()) return Edit::Refused;
    return Change([&](Project& p) { p.SetSplit(split); });
}

Edit ProjectSession::RunsAt(text::AddressRange range, std::optional<std::uint16_t> run) {
    if (!run) return Change([&](Project& p) { p.RemoveRuns(range); });
    const int last = *run + (range.last - range.first);
    if (last > 0xFFFF) return Edit::Refused;
    return Change([&](Project& p) {
        p.SetRuns({range, analysis::MarkKind::Runs, 0, {*run, static_cast<std::uint16_t>(last)}});
    });
}

KeptOptions KeptOptionsOf(const listing::ListingOptions& options) {
    return {options.Undocumented != 0, options.Machine};
}

bool ProjectSession::Modified(const KeptOptions& kept) const {
    // A saved project also keeps the CPU and the machine; an unsaved one only
    // what the edits did.
    const bool keptChanged =
        !projectPath_.empty() && (project_.undocumented != kept.undocumented || project_.machine != kept.machine);
    return keptChanged || WriteProject(project_) != savedText_;
}

bool ProjectSession::Save(const std::string& path, const program::ProgramImage& image, const KeptOptions& kept,
                          std::string& error) {
    // The program file is never written, whatever the project is called.
    if (std::string fault = program::OwnFileFault(image, path); !fault.empty()) {
        error = std::move(fault);
        return false;
    }
    Project saved = project_;
    saved.program = ProgramNameFor(path, programPath_);
    saved.also.clear();
    for (const std::string& file : AlsoPaths(project_, projectPath_)) saved.also.push_back(ProgramNameFor(path, file));
    saved.undocumented = kept.undocumented;
    saved.machine = kept.machine;
    if (image.Body) saved.sha256 = program::ProgramSha256(image.LoadAddress, *image.Body);
    const std::string text = WriteProject(saved);
    if (const int failed = program::WriteWholeFile(path, text)) {
        error = path + ": " + std::strerror(failed) + "; the file on the disk is as it was";
        return false;
    }
    project_ = std::move(saved);
    projectPath_ = path;
    savedText_ = text;
    return true;
}

}  // namespace korpel::project
