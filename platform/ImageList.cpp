// Image lists painted by code.
#include "platform/ImageList.h"

#include "base/Unique.h"

namespace gv {

namespace {
// Pictures are painted over this colour; ImageList_AddMasked makes every pixel of it transparent.
constexpr COLORREF kMask = RGB(255, 0, 255);
}

// A self-move would otherwise destroy the list it is about to keep. reset frees the current list
// before the other's is taken.
ImageList& ImageList::operator=(ImageList&& o) noexcept {
    if (this != &o) {
        reset();
        h_ = o.h_;
        size_ = o.size_;
        o.h_ = nullptr;
    }
    return *this;
}

void ImageList::reset() noexcept {
    if (h_) ImageList_Destroy(h_);
    h_ = nullptr;
}

ImageList ImageList::paint(int size, int count, const PicturePainter& painter) {
    ImageList list;
    list.size_ = size;
    list.h_ = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, count, 0);
    // A failed creation or a non-positive count returns a list holding only its size, with count()
    // of zero.
    if (!list.h_ || count <= 0) return list;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // All pictures go into one strip count*size wide. Example: size 16 and count 3 give a 48x16
    // bitmap, with picture 1 at x = 16.
    UniqueGdi strip(CreateCompatibleBitmap(screen, size * count, size));
    ReleaseDC(nullptr, screen);
    if (dc && strip) {
        HGDIOBJ old = SelectObject(dc, strip.get());
        RECT all{0, 0, size * count, size};
        UniqueGdi back(CreateSolidBrush(kMask));
        FillRect(dc, &all, static_cast<HBRUSH>(back.get()));
        for (int i = 0; i < count; ++i) {
            // Saving and restoring the DC keeps pens, brushes and fonts a painter selects from
            // reaching the next picture.
            const int saved = SaveDC(dc);
            painter(dc, i, i * size, 0, size);
            RestoreDC(dc, saved);
        }
        // The strip is taken out of the memory DC before it is added to the list.
        SelectObject(dc, old);
        ImageList_AddMasked(list.h_, static_cast<HBITMAP>(strip.get()), kMask);
    }
    if (dc) DeleteDC(dc);
    return list;
}

HICON ImageList::icon(int index) const {
    if (!h_ || index < 0 || index >= count()) return nullptr;
    // Each call makes a new icon, which the caller must destroy.
    return ImageList_GetIcon(h_, index, ILD_TRANSPARENT);
}

void ImageList::draw(HDC dc, int index, int x, int y) const {
    if (h_ && index >= 0 && index < count()) ImageList_Draw(h_, index, dc, x, y, ILD_TRANSPARENT);
}

}  // namespace gv
