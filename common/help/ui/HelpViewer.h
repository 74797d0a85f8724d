#pragma once
// The help window: a QTextBrowser that shows the topics of the compiled help
// file, following links and loading pictures from inside the file.
// ShowHelpContext is the one way the program asks for help (a dialog's Help
// button and F1 pass the dialog's id). User-interface thread only.

#include <QTextBrowser>

#include <filesystem>
#include <memory>

#include "common/help/HelpFile.h"

class C_HelpViewer : public QTextBrowser {
public:
    explicit C_HelpViewer(QWidget* parent = nullptr);

    // Opens the help file; false when it is missing or unreadable.
    bool OpenFile(const std::filesystem::path& path);
    // Shows the topic of a context id; false (nothing changes) when the file
    // has no topic for it.
    bool ShowContext(unsigned contextId);
    // Shows a topic by its path inside the file ("/topics/1954.htm").
    bool ShowTopic(const std::string& path);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    C_HelpFile m_File;
};

// Where ShowHelpContext finds the help file: the application sets the path it
// checked at start-up ("Quorvist.chm" beside the executable).
void SetHelpFilePath(const std::filesystem::path& path);
const std::filesystem::path& GetHelpFilePath();

// Under a wait cursor, opens the help window (one for the program, made on
// first use) at the topic of the context id and raises it. False when the
// help file or the topic cannot be found.
bool ShowHelpContext(int contextId);
// The help window, or null before the first ShowHelpContext.
C_HelpViewer* GetHelpViewer();
// Closes and frees the help window (at exit).
void CloseHelpViewer();
