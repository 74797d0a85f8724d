#pragma once
// The web gallery's pages as text: the common head, the index page with its
// thumbnail table and the image pages with Previous / Index / Next. Every
// write goes through the page's CStdioFile (text mode: each line feed reaches
// the disk as CR LF); a failed write is thrown as CFileException for the
// caller to answer. The names of the gallery's files (<name>: the row's output
// path without folder and extension) are shown HTML-escaped and linked
// percent-encoded; headings and included page texts are written as they
// stand, since they may carry HTML of their own. Pure functions of their
// arguments; any thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CStdioFile;
struct WebBackgroundSettings;
struct WebGallerySettings;
struct WebHeadingSettings;
struct WebTableSettings;

// Copies a page text file into the page ("<P>", its lines, "<P>"); the job
// list's IncludeTextFile, which logs a file that cannot be opened.
using IncludePageText = std::function<void(CStdioFile& page, const std::string& path)>;

// A relative link path as a page writes it: a blank as "%20"; bytes beyond
// ASCII (the UTF-8 of a file name), controls and the characters that would
// end the attribute or change what the link names (" % # ? & < > \ : and the
// like) as "%XX". Letters, digits, "/" and - _ . ~ ! $ ' ( ) * + , ; = @ are
// copied.
void EncodeSpaces(std::string& out, std::string_view text);
// The same with blanks copied as they are (an image page's own background).
void EncodeLinkKeepingBlanks(std::string& out, std::string_view text);
// Text shown in a page: & < > " as entities, characters beyond ASCII as
// decimal numeric references (the pages declare iso-8859-1), controls too;
// a byte that is not part of valid UTF-8 as "&#65533;".
void EscapeHtml(std::string& out, std::string_view text);

// The head every page starts with: title, colours, the background attribute
// (the link written as given; empty for none) and the heading table.
void WritePageHead(CStdioFile& page, const WebHeadingSettings& head, const WebBackgroundSettings& background,
                   const WebTableSettings& table, const std::string& backgroundLink);

// The index page: every name in order, NColumns thumbnails a row, each
// followed by a caption row when the thumbnails have file name captions.
// indexTextPath is included first when the settings ask for it.
void WriteIndexPage(CStdioFile& page, const WebGallerySettings& settings,
                    const std::vector<std::string>& names, const std::string& indexTextPath,
                    const IncludePageText& include);

// The page of names[index]: Previous (not on the first), Index, Next (not on
// the last), the page texts that ImageText names (1 the shared file, 2 the
// row's own, 3 both in that order) and the picture.
void WriteImagePage(CStdioFile& page, const WebGallerySettings& settings,
                    const std::vector<std::string>& names, size_t index, const std::string& sharedTextPath,
                    const std::string& ownTextPath, const IncludePageText& include);
