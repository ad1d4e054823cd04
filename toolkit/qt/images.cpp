// Images by number and the box drawing on them (filled, or in mode 4 only the edge).
#include <algorithm>

#include "toolkit/qt/qt_toolkit.h"

namespace tintwell {
namespace {

// Larger images than this are refused rather than risked.
constexpr int kMaxImageExtent = 16384;

QImage* DrawingTarget() {
    ToolkitState& state = Toolkit();
    if (state.drawingImage < 0) return nullptr;
    auto it = state.images.find(state.drawingImage);
    return it == state.images.end() ? nullptr : &it->second;
}

void FillClipped(QImage& image, long long left, long long top, long long right, long long bottom,
                 QRgb colour) {
    // Inclusive bounds, cut to the image.
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    right = std::min(right, static_cast<long long>(image.width()) - 1);
    bottom = std::min(bottom, static_cast<long long>(image.height()) - 1);
    if (left > right || top > bottom) return;
    for (long long y = top; y <= bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        std::fill(line + left, line + right + 1, colour);
    }
}

}  // namespace

bool CreateImage(int number, int width, int height) {
    ToolkitState& state = Toolkit();
    if (width <= 0 || height <= 0 || width > kMaxImageExtent || height > kMaxImageExtent) {
        return false;
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return false;
    image.fill(QColor(0, 0, 0));
    if (state.drawingImage == number) state.drawingImage = -1;
    state.images[number] = std::move(image);
    return true;
}

bool BeginDrawing(int image) {
    ToolkitState& state = Toolkit();
    if (state.images.find(image) == state.images.end()) return false;
    state.drawingImage = image;
    state.drawingMode = 0;
    return true;
}

void DrawBox(int x, int y, int width, int height, std::uint32_t colour) {
    QImage* image = DrawingTarget();
    if (image == nullptr || width <= 0 || height <= 0) return;
    const QRgb rgb = ToQColor(colour).rgb();
    const long long left = x;
    const long long top = y;
    const long long right = left + width - 1;
    const long long bottom = top + height - 1;
    if (Toolkit().drawingMode != 4) {
        FillClipped(*image, left, top, right, bottom, rgb);
        return;
    }
    FillClipped(*image, left, top, right, top, rgb);
    FillClipped(*image, left, bottom, right, bottom, rgb);
    FillClipped(*image, left, top, left, bottom, rgb);
    FillClipped(*image, right, top, right, bottom, rgb);
}

void SetDrawingMode(int mode) {
    Toolkit().drawingMode = mode;
}

void EndDrawing() {
    ToolkitState& state = Toolkit();
    state.drawingImage = -1;
    state.drawingMode = 0;
}

std::uint32_t ImagePixel(int image, int x, int y) {
    auto& images = Toolkit().images;
    auto it = images.find(image);
    if (it == images.end() || !it->second.valid(x, y)) return 0;
    return FromQColor(QColor(it->second.pixel(x, y)));
}

std::uint32_t ImageLabelPixel(int number, int x, int y) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr || record->kind != ControlKind::ImageLabel ||
        !record->image.valid(x, y)) {
        return 0;
    }
    return FromQColor(QColor(record->image.pixel(x, y)));
}

void ReleaseImages() {
    ToolkitState& state = Toolkit();
    state.images.clear();
    state.drawingImage = -1;
    state.drawingMode = 0;
}

}  // namespace tintwell
