/*
 * Shows topics read straight out of the help file in a browser window. A request runs from
 * ShowHelpContext through OpenFile and ShowContext to ShowTopic, whose setSource makes the browser
 * call back into loadResource for the page and its pictures. The path and the one viewer live in
 * function-local statics, so SetHelpFilePath has to run before help is asked for.
 */
#include "common/help/ui/HelpViewer.h"

#include <QUrl>

#include "common/ui/WaitCursor.h"

namespace {

std::filesystem::path& HelpPath() {
    static std::filesystem::path path;
    return path;
}

std::unique_ptr<C_HelpViewer>& Viewer() {
    static std::unique_ptr<C_HelpViewer> viewer;
    return viewer;
}

}  // namespace

C_HelpViewer::C_HelpViewer(QWidget* parent) : QTextBrowser(parent) {
    setWindowTitle(QStringLiteral("Quorvista Help"));
    // QTextBrowser counts chm: links as external, so with external links on, a click would go to
    // the desktop instead of loadResource.
    setOpenLinks(true);
    setOpenExternalLinks(false);
    resize(560, 480);
}

bool C_HelpViewer::OpenFile(const std::filesystem::path& path) {
    return m_File.Open(path);
}

bool C_HelpViewer::ShowContext(unsigned contextId) {
    if (!m_File.IsOpen())
        return false;
    const auto topic = m_File.FindContext(contextId);
    return topic && ShowTopic(*topic);
}

bool C_HelpViewer::ShowTopic(const std::string& path) {
    // setSource reports no failure, so a trial read finds a missing topic first and leaves the
    // current page alone.
    if (!m_File.ReadObject(path))
        return false;
    QUrl url;
    url.setScheme(QStringLiteral("chm"));
    url.setPath(QString::fromStdString(path));
    setSource(url, QTextDocument::HtmlResource);
    return true;
}

QVariant C_HelpViewer::loadResource(int type, const QUrl& name) {
    // Links inside a topic are relative to it; setSource resolves them
    // against the topic's chm: URL, so only the path matters here.
    if (name.scheme() == QStringLiteral("chm") || name.isRelative()) {
        // path() drops the fragment: chm:/topics/1954.htm#a reads /topics/1954.htm.
        const auto data = m_File.ReadObject(name.path().toStdString());
        if (!data)
            return {};
        const QByteArray bytes(data->data(), qsizetype(data->size()));
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    return QTextBrowser::loadResource(type, name);
}

void SetHelpFilePath(const std::filesystem::path& path) {
    HelpPath() = path;
}

const std::filesystem::path& GetHelpFilePath() {
    return HelpPath();
}

bool ShowHelpContext(int contextId) {
    C_WaitCursor wait;
    auto& viewer = Viewer();
    if (!viewer)
        viewer = std::make_unique<C_HelpViewer>();
    // Reopened on every call: the path may have changed, and the file is small.
    if (!viewer->OpenFile(HelpPath()) || !viewer->ShowContext(unsigned(contextId)))
        return false;
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}

C_HelpViewer* GetHelpViewer() {
    return Viewer().get();
}

void CloseHelpViewer() {
    // A widget has to go before the QApplication does; left to the static, it would be destroyed
    // only after main returns.
    Viewer().reset();
}
