#pragma once
// The web gallery's page text files, edited by the user and included in the
// pages ("index.txt", "image.txt" in the gallery folder, and a picture's own
// text file beside it), and the gallery's index page shown by the desktop.
// User-interface thread; not used while a job runs.

#include <string>

constexpr const char* kIndexTextFile = "index.txt";
constexpr const char* kImageTextFile = "image.txt";
constexpr const char* kGalleryIndexFile = "index.htm";

// A new page text file: the comment header naming its own path and the
// commentary lines. 42100; 42107 when it cannot be created, 42104 when
// writing fails.
int WritePageTextFile(const std::string& path);

// The file of that name in the folder, made when missing (a failure shows
// its code's text in a warning and opens nothing), opened with the desktop's
// program for its kind.
void OpenPageTextFile(const std::string& name, const std::string& folder);
void OpenIndexPageText(const std::string& folder);   // "index.txt"
void OpenImagePagesText(const std::string& folder);  // "image.txt"
// The picture's own text file (its path with the extension ".txt").
void OpenImageTextFile(const std::string& picturePath);
// "index.htm" of the folder, opened with the desktop's program.
void OpenGalleryIndex(const std::string& folder);
