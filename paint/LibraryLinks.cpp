/*
 * Keeps one host pointer and one name prompt for the whole program, each replaced by its setter
 * and read on request.
 */
#include "paint/LibraryLinks.h"

#include <utility>

namespace {
C_ImageLibraryHost* g_host = nullptr;

// Being built on first call, the prompt can be installed even during static initialisation.
LibraryNamePrompt& Prompt() {
    static LibraryNamePrompt prompt;
    return prompt;
}
}  // namespace

C_ImageLibraryHost* GetImageLibraryHost() {
    return g_host;
}

void SetImageLibraryHost(C_ImageLibraryHost* host) {
    g_host = host;
}

void SetLibraryNamePrompt(LibraryNamePrompt prompt) {
    Prompt() = std::move(prompt);
}

bool PromptLibraryName(UINT messageId, UINT titleId, std::string& name, int maxLength) {
    // Without a way to ask, nobody can confirm a name.
    return Prompt() ? Prompt()(messageId, titleId, name, maxLength) : false;
}
