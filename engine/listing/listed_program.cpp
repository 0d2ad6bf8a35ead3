#include "listing/listed_program.h"

namespace korpel::listing {

std::shared_ptr<const ListedProgram> MakeListedProgram(analysis::AnalysedProgram program,
                                                       std::span<const std::uint8_t> body) {
    auto listed = std::make_shared<ListedProgram>();
    listed->program = std::move(program);
    listed->references = analysis::CrossReferences(listed->program, body);
    listed->routines = analysis::FindRoutines(listed->program, body, listed->references);
    return listed;
}

}  // namespace korpel::listing
