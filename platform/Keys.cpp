#include "platform/Keys.h"

#include <mutex>

namespace keys {

struct SourceSlot {
    std::mutex mutex;
    AsyncKeySource source;
};

SourceSlot& TheSlot() {
    static SourceSlot slot;
    return slot;
}

}  // namespace keys

AsyncKeySource SetAsyncKeySource(AsyncKeySource source) {
    keys::SourceSlot& slot = keys::TheSlot();
    std::lock_guard lock(slot.mutex);
    std::swap(slot.source, source);
    return source;
}

SHORT GetAsyncKeyState(int vk) {
    AsyncKeySource source;
    {
        keys::SourceSlot& slot = keys::TheSlot();
        std::lock_guard lock(slot.mutex);
        source = slot.source;  // called outside the lock: a source may take its time
    }
    if (!source || !source(vk))
        return 0;
    return static_cast<SHORT>(0x8000);
}
