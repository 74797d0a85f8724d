/*
 * Looks up a module's strings by a linear scan and reads its binary blocks through Qt's resource
 * system.
 */
#include "platform/ResourceModule.h"

#include <QFile>
#include <QString>

const char* FindModuleString(const ResourceModule* module, UINT id) {
    if (module == nullptr || module->strings == nullptr)
        return nullptr;
    // The table need not be sorted; if an id occurs twice, the first entry wins.
    for (std::size_t i = 0; i < module->stringCount; ++i) {
        if (module->strings[i].id == id)
            return module->strings[i].text;
    }
    return nullptr;
}

bool LoadModuleRcData(const ResourceModule* module, UINT id, std::vector<BYTE>& bytes) {
    bytes.clear();
    if (module == nullptr || module->rcDataPrefix == nullptr)
        return false;
    // Prefix "purgix/rcdata" with id 7 opens ":/purgix/rcdata/7".
    QFile file(QStringLiteral(":/%1/%2").arg(QString::fromUtf8(module->rcDataPrefix)).arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    bytes.assign(data.begin(), data.end());
    return true;
}
