#include "platform/LocaleCompare.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <cstring>
#include <optional>

namespace {

// One collator per thread (a collator is not shared between threads), made
// again when the default locale changes.
QCollator& CollatorForDefaultLocale() {
    thread_local std::optional<QCollator> collator;
    thread_local QString localeName;
    const QLocale locale;
    if (!collator || locale.name() != localeName) {
        collator.emplace(locale);
        collator->setCaseSensitivity(Qt::CaseSensitive);
        localeName = locale.name();
    }
    return *collator;
}

}  // namespace

int CompareLocale(const char* a, const char* b) {
    const int order = CollatorForDefaultLocale().compare(QString::fromUtf8(a), QString::fromUtf8(b));
    if (order != 0)
        return order;
    return std::strcmp(a, b);
}
