#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysed_program.h"

namespace korpel::source {

// A stretch of the body written as one item: the analysis's item, or bytes
// no item gives whole (a gap, or an item cut where the addresses wrap).
struct Piece {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    const analysis::Item* item = nullptr;
};

// What every writer of an analysed program is told, in body order: the
// analysed listing, each dialect's source. A writer lays the lines out and
// writes each operand's value; the walk decides what comes where.
class ItemEmitter {
public:
    virtual ~ItemEmitter() = default;
    // A block the program copies elsewhere starts with the next piece.
    virtual void StartMoved(const analysis::MovedBlock& block) = 0;
    // It ends before the piece at `offset` (the body's length at its end).
    virtual void EndMoved(std::int64_t offset) = 0;
    // Outside a moved block the addresses start again at $0000 here.
    virtual void Wrap() {}
    // A line of the user's notes above the next piece.
    virtual void Note(const std::string& text) = 0;
    // The next piece is the first row of a sprite or a character: the words
    // above it (analysis::GraphicHeading).
    virtual void Heading(const Piece& piece) = 0;
    // The program's label `index` stands at the next piece.
    virtual void Label(std::size_t index) = 0;
    virtual void Write(const Piece& piece) = 0;
    // Asked after each piece: true ends the walk.
    virtual bool Stopped() const { return false; }
};

// The items in body order with gaps filled and overlaps dropped, each cut
// where the addresses wrap past $FFFF (an item split so goes as bytes): what
// an assembler can place.
std::vector<Piece> PiecesCutAtWraps(const analysis::AnalysedProgram& program);
// Whether those pieces are the items themselves, one each (the items cover
// the body end to end and no address wraps inside it): then the items can
// be walked as they are, with no list of pieces made.
bool ItemsArePieces(const analysis::AnalysedProgram& program);

// Tells `emitter` about every piece of `pieces` (in body order) and what
// stands before it: the end and start of moved blocks, a wrap, the notes,
// a graphic's heading, the labels; then, where it stands open, the end of
// the last moved block. A template over the emitter's own (final) class, so
// that the calls per item cost no more than the writer's own loop would.
template <typename Emitter>
void WalkPieces(const analysis::AnalysedProgram& program, const std::vector<Piece>& pieces, Emitter& emitter);
// The same with the analysis's items as the pieces, one each.
template <typename Emitter>
void WalkItems(const analysis::AnalysedProgram& program, Emitter& emitter);

namespace detail {

// The walk over `count` pieces, the piece `n` being `pieceAt(n)`.
template <typename Emitter, typename PieceAt>
void Walk(const analysis::AnalysedProgram& program, std::size_t count, PieceAt pieceAt, Emitter& emitter) {
    const auto& moved = program.moved;
    std::size_t nextMoved = 0, nextNote = 0, nextLabel = 0;
    bool inMoved = false;
    for (std::size_t n = 0; n < count; ++n) {
        const Piece piece = pieceAt(n);
        if (inMoved && piece.offset >= moved[nextMoved].offset + moved[nextMoved].length) {
            emitter.EndMoved(piece.offset);
            inMoved = false;
            ++nextMoved;
        }
        if (!inMoved && nextMoved < moved.size() && piece.offset == moved[nextMoved].offset) {
            emitter.StartMoved(moved[nextMoved]);
            inMoved = true;
        }
        if (piece.offset > 0 && !inMoved && program.AddressAt(piece.offset) == 0) emitter.Wrap();
        for (; nextNote < program.notes.size() && program.notes[nextNote].offset <= piece.offset; ++nextNote)
            if (program.notes[nextNote].offset == piece.offset) emitter.Note(program.notes[nextNote].text);
        const analysis::Item* item = piece.item;
        if (item && item->kind == analysis::ItemKind::Graphics && item->shapeIndex >= 0) emitter.Heading(piece);
        for (; nextLabel < program.labels.size() && program.labels[nextLabel].offset <= piece.offset; ++nextLabel)
            if (program.labels[nextLabel].offset == piece.offset) emitter.Label(nextLabel);
        emitter.Write(piece);
        if (emitter.Stopped()) return;
    }
    if (inMoved) emitter.EndMoved(program.bodyLength);
}

}  // namespace detail

template <typename Emitter>
void WalkPieces(const analysis::AnalysedProgram& program, const std::vector<Piece>& pieces, Emitter& emitter) {
    detail::Walk(program, pieces.size(), [&](std::size_t n) { return pieces[n]; }, emitter);
}

template <typename Emitter>
void WalkItems(const analysis::AnalysedProgram& program, Emitter& emitter) {
    const std::vector<analysis::Item>& items = program.items;
    detail::Walk(program, items.size(), [&](std::size_t n) { return Piece{items[n].offset, items[n].length, &items[n]}; },
                 emitter);
}

}  // namespace korpel::source
