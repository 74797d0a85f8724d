#include "platform/Keys.h"

#include <mutex>

namespace async_keys {

struct SourceSlot {
    std::mutex mutex;
    AsyncKeySource source;
};

// Never destroyed: a key may be asked for from another static object's destructor at exit.
SourceSlot& TheSlot() {
    static SourceSlot* slot = new SourceSlot;
    return *slot;
}

}  // namespace async_keys

AsyncKeySource SetAsyncKeySource(AsyncKeySource source) {
    async_keys::SourceSlot& slot = async_keys::TheSlot();
    std::lock_guard lock(slot.mutex);
    std::swap(slot.source, source);
    return source;
}

SHORT GetAsyncKeyState(int vk) {
    AsyncKeySource source;
    {
        async_keys::SourceSlot& slot = async_keys::TheSlot();
        std::lock_guard lock(slot.mutex);
        source = slot.source;  // called outside the lock: a source may take its time
    }
    if (!source || !source(vk))
        return 0;
    return static_cast<SHORT>(0x8000);
}
