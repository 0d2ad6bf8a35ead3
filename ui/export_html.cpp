#include "export_html.h"

#include <cstring>

#include "exceptions.h"
#include "line_text.h"
#include "web/html_listing.h"
#include "own_file_guard.h"
#include "program/replace_file.h"

namespace korpel::ui {

void ExportHtml(const korpel::program::ProgramImage& image, const korpel::listing::ListingOptions& options,
                const korpel::c64::CommentSource& comments, const std::string& path) {
    program::StringSink page;
    web::WriteHtmlListing(image, options, comments, page);
    if (RefusedAsOwnFile(image, path)) return;
    program::ReplacementFile file;
    if (const int error = file.Open(path)) throw classlib::EFCreateError(path, std::strerror(error));
    classlib::FinishReplacement(file, file.Write(page.text), path);
}

}  // namespace korpel::ui
