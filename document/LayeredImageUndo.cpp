// The layered image as the owner of its undo manager: each record kind has
// one handler that makes the reverse record and applies a record; the typed
// undo records register theirs. A kind without a handler cannot be undone.

#include <array>

#include "document/LayeredImage.h"

namespace {

std::array<UndoKindHandler, kUndoKinds>& Handlers() {
    static std::array<UndoKindHandler, kUndoKinds> handlers{};
    return handlers;
}

const UndoKindHandler* HandlerFor(int kind) {
    if (kind < 0 || kind >= kUndoKinds)
        return nullptr;
    const UndoKindHandler& handler = Handlers()[static_cast<std::size_t>(kind)];
    return handler.makeReverse && handler.apply ? &handler : nullptr;
}

}  // namespace

void RegisterUndoKind(int kind, const UndoKindHandler& handler) {
    if (kind >= 0 && kind < kUndoKinds)
        Handlers()[static_cast<std::size_t>(kind)] = handler;
}

C_UndoSnapshot* C_LayeredImage::MakeReverseUndoRecord(C_UndoSnapshot& record) {
    const UndoKindHandler* handler = HandlerFor(record.m_kind);
    return handler ? handler->makeReverse(*this, record) : nullptr;
}

BOOL C_LayeredImage::ApplyUndoRecord(C_UndoSnapshot& record) {
    const UndoKindHandler* handler = HandlerFor(record.m_kind);
    return handler ? handler->apply(*this, record) : FALSE;
}

void C_LayeredImage::AfterUndoRedo() {
    InvalidateAll();
    NotifyViews(1, kHintAfterUndo, nullptr);
}
