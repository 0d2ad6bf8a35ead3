#include "modal_responder.h"

#include "qt_modal_responder.h"

namespace korpel::classlib {

namespace {

ModalResponder* current = nullptr;

}  // namespace

std::unique_ptr<ProgressMonitor> ModalResponder::BeginProgress(const ProgressRequest&) { return nullptr; }

ModalResponder& CurrentModalResponder() {
    static QtModalResponder qt;
    return current ? *current : qt;
}

ModalResponder* SetModalResponder(ModalResponder* responder) {
    ModalResponder* previous = current;
    current = responder;
    return previous;
}

}  // namespace korpel::classlib
