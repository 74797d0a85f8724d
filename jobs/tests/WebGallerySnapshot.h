/*
 * Flattens the settings into a folder, a list of texts and a list of numbers, so that two objects
 * compare with a single ==. A test changes an object with ChangeEveryField, writes it, reads it
 * into a fresh one and compares what Of returns for both; a field lost or swapped on the way then
 * shows. A field added to the settings has to be added to both functions, or the comparison passes
 * over it.
 */
#pragma once
// WebGallerySettings in one comparable value, and every field of it moved
// off its default: what the settings' tests and the gallery view's share.

#include <string>
#include <vector>

#include "jobs/WebGallerySettings.h"

namespace web_gallery_snapshot {

// Every field of the record as numbers and texts.
struct Snapshot {
    std::string folder;
    std::vector<std::string> texts;
    std::vector<long long> numbers;
    // Compares member by member; the lists must agree in length and order, which holds because Of
    // fills them in one fixed order.
    bool operator==(const Snapshot&) const = default;
};

inline Snapshot Of(const WebGallerySettings& s) {
    // The folder becomes a string up to its zero byte, so leftover bytes behind it in the array do
    // not count.
    Snapshot out{s.DestFolder, {}, {s.IndexText, s.ImageText}};
    for (const auto* h : {&s.IndexHead, &s.ImageHead}) {
        out.texts.insert(out.texts.end(), {h->Head1, h->Head2, h->Head3});
        out.numbers.insert(out.numbers.end(), {h->HeadCenter, h->HeadColor, h->HeadUseColor});
    }
    for (const auto* t : {&s.IndexHeaderTbl, &s.ImgHeaderTbl, &s.ImageTbl, &s.ThumbTbl})
        out.numbers.insert(out.numbers.end(), {t->Spacing, t->Padding, t->Border, t->BkColor, t->UseBkColor,
                                               t->NColumns, t->Width, t->UseWidth, t->WidthInPercent});
    for (const auto* i : {&s.ThumbImage, &s.Fullimage})
        out.numbers.insert(out.numbers.end(),
                           {i->ImgLgSize, i->ImgSmSize, i->ImgPctSize, i->ImgEnlarge, i->ImgButton,
                            i->ImgFName, i->ImgResize, i->ImgJpgQlty, i->ImgJpgProg});
    for (const auto* b : {&s.IndexBkgnd, &s.ImageBkgnd})
        out.numbers.insert(out.numbers.end(), {b->BkgBkColor, b->BkgHColor, b->BkgVHColor, b->BkgUseVColor,
                                               b->BkgUseHVColor, b->BkgImgOp, b->BkgImgSz, b->BkgImgBtn,
                                               b->BkgImgSmls, b->DoResize, b->BkgImgOpac, b->BkgImgQlty});
    return out;
}

// Every field of the job-file block off its default (the folder and the
// width triple, which the block does not hold, stay), each number its own.
inline void ChangeEveryField(WebGallerySettings& settings) {
    settings.IndexText = 0;
    settings.ImageText = 1;
    // Runs on through all parts: the heading colours get 3 and 4, the tables 5 to 20, the
    // backgrounds 23 to 28.
    int n = 3;
    for (auto* h : {&settings.IndexHead, &settings.ImageHead}) {
        h->Head1 = "Title " + std::to_string(n);
        h->Head2 = "By " + std::to_string(n);
        h->Head3 = "";
        h->HeadCenter = 0;
        h->HeadColor = static_cast<COLORREF>(n++);
        h->HeadUseColor = 0;
    }
    for (auto* t :
         {&settings.IndexHeaderTbl, &settings.ImgHeaderTbl, &settings.ImageTbl, &settings.ThumbTbl}) {
        // The largest number here is 19, for ThumbTbl's Border, so the limit of 50 applied on
        // reading changes none of them.
        t->Spacing = n++;
        t->Padding = n++;
        t->Border = n++;
        t->BkColor = static_cast<COLORREF>(n++);
        t->UseBkColor = 0;
    }
    // Only ThumbTbl has this field in the block; 30 is the highest value that loading lets
    // through.
    settings.ThumbTbl.NColumns = 30;
    for (auto* i : {&settings.ThumbImage, &settings.Fullimage}) {
        i->ImgLgSize = 7;
        i->ImgSmSize = 8;
        i->ImgPctSize = 400;
        i->ImgEnlarge = 5;
        i->ImgButton = 0;
        i->ImgFName = 0;
        i->ImgResize = 2;
        // Gives 41 and 42, the only values that tell the two images apart.
        i->ImgJpgQlty = 20 + n++;
        i->ImgJpgProg = 7;
    }
    for (auto* b : {&settings.IndexBkgnd, &settings.ImageBkgnd}) {
        b->BkgBkColor = static_cast<COLORREF>(n++);
        b->BkgHColor = static_cast<COLORREF>(n++);
        b->BkgVHColor = static_cast<COLORREF>(n++);
        b->BkgUseVColor = 0;
        b->BkgUseHVColor = 0;
        b->BkgImgOp = 0;
        b->BkgImgSz = 7;
        b->BkgImgBtn = 0;
        b->BkgImgSmls = 1;
        b->DoResize = 0;
        b->BkgImgOpac = 100;
        b->BkgImgQlty = 95;
    }
}

}  // namespace web_gallery_snapshot
