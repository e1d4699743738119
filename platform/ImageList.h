// Image lists drawn by code: a painter draws picture n into a square of the given size, so the
// program needs no bitmap files and every size is sharp.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <functional>

#include "base/Unique.h"

namespace gv {

struct IconTraits {
    using Handle = HICON;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle h) noexcept { DestroyIcon(h); }
};
using UniqueIcon = Unique<IconTraits>;

// Draws picture `index` into the square (x, y, size, size) of `dc`.
using PicturePainter = std::function<void(HDC dc, int index, int x, int y, int size)>;

// Owns an HIMAGELIST (32-bit colour with mask).
class ImageList {
public:
    ImageList() = default;
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;
    ImageList(ImageList&& o) noexcept : h_(o.h_), size_(o.size_) { o.h_ = nullptr; }
    ImageList& operator=(ImageList&& o) noexcept;
    ~ImageList() { reset(); }

    // Builds `count` pictures of `size` pixels with `painter`; the magenta background is the mask.
    static ImageList paint(int size, int count, const PicturePainter& painter);

    HIMAGELIST get() const noexcept { return h_; }
    int size() const noexcept { return size_; }
    int count() const noexcept { return h_ ? ImageList_GetImageCount(h_) : 0; }
    // A new icon of picture `index`; the caller owns it (DestroyIcon). nullptr when out of range.
    HICON icon(int index) const;
    void draw(HDC dc, int index, int x, int y) const;
    void reset() noexcept;

private:
    HIMAGELIST h_ = nullptr;
    int size_ = 0;
};

}  // namespace gv
