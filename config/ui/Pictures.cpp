// Simple vector drawings for the pictures; the artwork is ours and deliberately plain.
#include "config/ui/Pictures.h"

#include <algorithm>
#include <cmath>

#include "base/Unique.h"

namespace gv {

namespace {

// Drawing in a 18 x 18 design grid scaled to the target square.
class Pen18 {
public:
    // s_ is pixels per design unit: size 36 gives 2.0, size 18 gives 1.0, size 16 gives about
    // 0.889.
    Pen18(HDC dc, int x, int y, int size) : dc_(dc), x_(x), y_(y), s_(size / 18.0) {}
    // Maps a design coordinate into the target square and rounds to the nearest pixel: x 100, size
    // 36, v 4.5 gives 100 + 9 = 109.
    int X(double v) const { return x_ + static_cast<int>(std::lround(v * s_)); }
    int Y(double v) const { return y_ + static_cast<int>(std::lround(v * s_)); }
    void rect(double l, double t, double r, double b, COLORREF fill, COLORREF line = RGB(60, 60, 60)) {
        // Rectangle fills with the brush and outlines with the pen that use has just selected.
        use(fill, line);
        Rectangle(dc_, X(l), Y(t), X(r), Y(b));
    }
    void ellipse(double l, double t, double r, double b, COLORREF fill, COLORREF line = RGB(20, 60, 140)) {
        use(fill, line);
        Ellipse(dc_, X(l), Y(t), X(r), Y(b));
    }
    // pts holds n points as x, y pairs in design units.
    void poly(const double* pts, int n, COLORREF fill, COLORREF line) {
        POINT p[16];
        for (int i = 0; i < n && i < 16; ++i) p[i] = POINT{X(pts[2 * i]), Y(pts[2 * i + 1])};
        use(fill, line);
        Polygon(dc_, p, n);
    }
    void line(double x1, double y1, double x2, double y2, COLORREF color, int width = 1) {
        // The width scales with the square but never drops below one pixel: width 1 at size 9
        // gives 0.5, cut to 0, raised to 1. The earlier object is selected back before the pen
        // leaves scope.
        UniqueGdi pen(CreatePen(PS_SOLID, std::max(1, static_cast<int>(width * s_)), color));
        HGDIOBJ old = SelectObject(dc_, pen.get());
        MoveToEx(dc_, X(x1), Y(y1), nullptr);
        LineTo(dc_, X(x2), Y(y2));
        SelectObject(dc_, old);
    }
    void text(const wchar_t* t, double l, double top, double r, double b, COLORREF color, bool bold = true) {
        // A negative height asks for a character height in pixels equal to the box height: top 3,
        // bottom 15 at scale 2 gives -24.
        UniqueGdi font(CreateFontW(-static_cast<int>((b - top) * s_), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, L"Arial"));
        HGDIOBJ old = SelectObject(dc_, font.get());
        SetBkMode(dc_, TRANSPARENT);
        SetTextColor(dc_, color);
        RECT rc{X(l), Y(top), X(r), Y(b)};
        // Centred on one line in the box; DT_NOCLIP lets the glyph run past it. The transparent
        // mode set above keeps the shape behind the glyph visible.
        DrawTextW(dc_, t, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        SelectObject(dc_, old);
    }
    // A blue disc of radius r, light lines across it through the centre, then a half-width ellipse
    // with a light outline drawn over them.
    void globe(double cx, double cy, double r) {
        ellipse(cx - r, cy - r, cx + r, cy + r, RGB(70, 140, 230));
        line(cx - r, cy, cx + r, cy, RGB(200, 230, 255));
        line(cx, cy - r, cx, cy + r, RGB(200, 230, 255));
        ellipse(cx - r / 2, cy - r, cx + r / 2, cy + r, RGB(70, 140, 230), RGB(200, 230, 255));
    }
    // A white window with a 3-unit blue strip along its top edge.
    void browser(double l, double t, double r, double b) {
        rect(l, t, r, b, RGB(255, 255, 255));
        rect(l, t, r, t + 3, RGB(40, 90, 190));
    }
    void star(double cx, double cy, double r, COLORREF fill) {
        double pts[20];
        for (int i = 0; i < 10; ++i) {
            // Ten vertices 36 degrees apart, starting at -90 degrees, which points up because
            // device y grows downward; odd vertices sit at 0.45 r. i 0 gives (cx, cy - r).
            const double a = -3.14159265 / 2 + i * 3.14159265 / 5;
            const double rr = (i % 2) ? r * 0.45 : r;
            pts[2 * i] = cx + rr * std::cos(a);
            pts[2 * i + 1] = cy + rr * std::sin(a);
        }
        poly(pts, 10, fill, RGB(150, 110, 0));
    }
    void page(double l, double t, double r, double b) { rect(l, t, r, b, RGB(255, 255, 255)); }
    void greenArrow(double l, double t, double r, double b) {
        // A right-pointing arrow: a 3-unit shaft from l to the middle, then a head from the middle
        // to the tip at r. For 4, 1, 14, 9: my 5, mx 9, shaft y 3.5 to 6.5, tip at (14, 5).
        const double my = (t + b) / 2, mx = (l + r) / 2;
        const double pts[] = {l, my - 1.5, mx, my - 1.5, mx, t, r, my, mx, b, mx, my + 1.5, l, my + 1.5};
        poly(pts, 7, RGB(40, 170, 60), RGB(20, 100, 30));
    }

private:
    void use(COLORREF fill, COLORREF line) {
        // Every shape gets a fresh brush and pen; the members keep the last pair, and reset
        // releases the pair before it.
        brush_.reset(CreateSolidBrush(fill));
        pen_.reset(CreatePen(PS_SOLID, 1, line));
        SelectObject(dc_, brush_.get());
        SelectObject(dc_, pen_.get());
    }
    HDC dc_;
    int x_, y_;
    double s_;
    UniqueGdi brush_, pen_;
};

}  // namespace

// Index is the tree picture number listed in Pictures.h; any other index draws nothing. Design
// coordinates cover the square of side size at x, y.
void PaintTreePicture(HDC dc, int index, int x, int y, int size) {
    Pen18 p(dc, x, y, size);
    switch (index) {
    case 0: p.browser(1, 2, 17, 16); break;
    case 1: p.rect(1, 1, 17, 17, RGB(230, 200, 140), RGB(120, 80, 20)); p.globe(9, 9, 5.5); break;
    case 2: p.star(9, 9.5, 8, RGB(255, 210, 0)); break;
    // The second window is drawn last and overlaps the first.
    case 3: p.browser(1, 1, 12, 11); p.browser(6, 6, 17, 17); break;
    case 4: p.page(3, 1, 15, 17); p.text(L"!", 3, 3, 15, 15, RGB(220, 0, 0)); break;
    case 5:
        p.ellipse(6, 1, 12, 7, RGB(250, 210, 170), RGB(120, 80, 40));
        p.ellipse(3, 8, 15, 20, RGB(60, 110, 200), RGB(30, 60, 120));
        break;
    case 6:
        p.rect(2, 2, 13, 17, RGB(255, 250, 200));
        p.line(4, 6, 11, 6, RGB(120, 120, 120));
        p.line(4, 9, 11, 9, RGB(120, 120, 120));
        // The pencil is a 2-unit line drawn last, across the pad.
        p.line(9, 15, 17, 3, RGB(200, 120, 0), 2);
        break;
    case 7: {
        const double f[] = {1, 4, 7, 4, 8, 6, 17, 6, 17, 16, 1, 16};
        p.poly(f, 6, RGB(250, 210, 90), RGB(160, 120, 20));
        p.globe(12, 12, 4);
        break;
    }
    case 8: p.text(L"e", 0, 0, 18, 18, RGB(30, 100, 220)); break;
    case 9: p.globe(8, 8, 6.5); p.line(10, 16, 17, 9, RGB(90, 90, 90), 2); break;
    case 10: p.globe(8, 9, 6.5); p.star(13.5, 4.5, 4, RGB(255, 210, 0)); break;
    case 11: p.rect(1, 2, 17, 16, RGB(255, 255, 255)); p.rect(1, 2, 17, 7, RGB(200, 200, 200)); break;
    case 12:
        p.globe(9, 9, 5);
        // The orbit is drawn between the two globes, so the smaller globe covers its middle.
        p.ellipse(0.5, 6, 17.5, 12, RGB(255, 0, 255), RGB(200, 60, 60));
        p.globe(9, 9, 4);
        break;
    case 13: p.page(2, 1, 16, 17); p.globe(9, 10, 5); break;
    case 14: p.rect(1, 5, 17, 17, RGB(200, 150, 90), RGB(110, 70, 30)); p.greenArrow(4, 1, 14, 9); break;
    case 15: p.rect(1, 1, 17, 13, RGB(60, 60, 70)); p.rect(3, 3, 15, 11, RGB(120, 200, 255)); p.rect(6, 14, 12, 17, RGB(150, 150, 150)); break;
    case 16: p.globe(9, 9, 8); break;
    case 17: {
        const double v[] = {1, 9, 4, 6, 7, 10, 14, 2, 17, 5, 7, 16};
        p.poly(v, 6, RGB(40, 170, 60), RGB(20, 100, 30));
        break;
    }
    case 18: p.globe(8, 8, 7); p.greenArrow(9, 9, 17, 17); break;
    case 19:
        p.line(3, 3, 15, 15, RGB(210, 0, 0), 3);
        p.line(15, 3, 3, 15, RGB(210, 0, 0), 3);
        break;
    case 20: p.page(1, 1, 13, 17); p.globe(12, 11, 5.5); break;
    case 21: p.rect(1, 6, 17, 16, RGB(210, 30, 30), RGB(120, 0, 0)); p.rect(6, 3, 12, 6, RGB(210, 30, 30), RGB(120, 0, 0)); break;
    case 22:
        p.ellipse(1, 1, 15, 15, RGB(255, 255, 255), RGB(60, 60, 60));
        p.line(8, 8, 8, 3, RGB(0, 0, 0));
        p.line(8, 8, 12, 8, RGB(0, 0, 0));
        p.greenArrow(10, 11, 17, 17);
        break;
    case 23:
        p.page(1, 1, 13, 17);
        p.ellipse(8, 6, 15, 13, RGB(200, 230, 255), RGB(60, 60, 60));
        p.line(14, 12, 17, 16, RGB(60, 60, 60), 2);
        break;
    default: break;
    }
}

// Indexes are the actions' sparse picture numbers; any number without a case leaves the square
// blank.
void PaintCommandPicture(HDC dc, int index, int x, int y, int size) {
    Pen18 p(dc, x, y, size);
    switch (index) {
    case 1: p.rect(2, 9, 16, 17, RGB(230, 230, 230)); p.greenArrow(4, 1, 14, 10); break;  // import
    case 4: p.text(L"e", 0, 0, 18, 18, RGB(30, 100, 220)); break;                          // browser
    // The import box with the arrow moved right, ending at the grid's right edge.
    case 6: p.rect(2, 9, 16, 17, RGB(230, 230, 230)); p.greenArrow(8, 1, 18, 10); break;  // export
    case 7:                                                                                // key
        p.ellipse(1, 5, 8, 12, RGB(240, 200, 60), RGB(140, 100, 0));
        p.line(7, 8.5, 17, 8.5, RGB(140, 100, 0), 2);
        p.line(14, 8.5, 14, 12, RGB(140, 100, 0), 2);
        break;
    case 8:  // save
        p.rect(1, 1, 17, 17, RGB(50, 80, 170), RGB(20, 40, 100));
        p.rect(4, 1, 14, 7, RGB(255, 255, 255));
        p.rect(4, 10, 14, 17, RGB(200, 200, 200));
        break;
    // Four red lines at y 4, 7, 10 and 13.
    case 11: p.page(3, 1, 15, 17); for (int i = 0; i < 4; ++i) p.line(5, 4 + 3 * i, 13, 4 + 3 * i, RGB(200, 0, 0)); break;
    case 12:  // settings
        p.ellipse(2, 2, 16, 16, RGB(160, 160, 170), RGB(70, 70, 80));
        p.ellipse(6, 6, 12, 12, RGB(255, 255, 255), RGB(70, 70, 80));
        break;
    case 13: p.globe(9, 9, 7.5); break;  // Internet Options
    case 20: {  // home page
        // Seven points: the roof apex at (9, 1), the eaves at y 8, the walls down to y 17.
        const double h[] = {9, 1, 17, 8, 15, 8, 15, 17, 3, 17, 3, 8, 1, 8};
        p.poly(h, 7, RGB(250, 240, 220), RGB(120, 60, 20));
        p.rect(7, 11, 11, 17, RGB(160, 90, 40));
        break;
    }
    case 21:  // mail
        p.rect(1, 4, 17, 14, RGB(255, 255, 230));
        p.line(1, 4, 9, 10, RGB(90, 90, 90));
        p.line(17, 4, 9, 10, RGB(90, 90, 90));
        break;
    case 22: p.ellipse(1, 1, 17, 17, RGB(40, 110, 220), RGB(20, 60, 140)); p.text(L"?", 1, 2, 17, 16, RGB(255, 255, 255)); break;
    default: break;
    }
}

}  // namespace gv
