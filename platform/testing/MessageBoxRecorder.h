#pragma once
// Every message box shown while it lives, recorded and answered (IDOK unless
// told otherwise), so a test sees which boxes a road showed and in what order.

#include <vector>

#include "platform/ui/MessageBox.h"

class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            calls.push_back(call);
            return answer;
        });
    }
    ~MessageBoxRecorder() { SetMessageBoxResponder({}); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // The string ids of the boxes shown, in order (0 for a box given its text).
    std::vector<UINT> Ids() const {
        std::vector<UINT> ids;
        for (const MessageBoxCall& call : calls)
            ids.push_back(call.stringId);
        return ids;
    }

    std::vector<MessageBoxCall> calls;
    int answer = IDOK;
};
