// Images by number and the box drawing on them (filled, or in mode 4 only the edge).
#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/text/pixel_boxes.h"

namespace tintwell {
namespace {

// Larger images than this are refused rather than risked.
constexpr int kMaxImageExtent = 16384;

// The image is looked up by its number at each call instead of being kept as a pointer, so a
// target that is gone gives null and DrawBox does nothing.
QImage* DrawingTarget() {
    ToolkitState& state = Toolkit();
    if (state.drawingImage < 0) return nullptr;
    auto it = state.images.find(state.drawingImage);
    return it == state.images.end() ? nullptr : &it->second;
}

}  // namespace

bool CreateImage(int number, int width, int height) {
    ToolkitState& state = Toolkit();
    if (width <= 0 || height <= 0 || width > kMaxImageExtent || height > kMaxImageExtent) {
        return false;
    }
    // Four bytes a pixel in this format are what lets DrawBox write the rows as 32-bit values.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return false;
    image.fill(QColor(0, 0, 0));
    // Replacing the image being drawn on ends the drawing; boxes are ignored until BeginDrawing
    // names a target again.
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

// bits() first separates the image from copies that share its pixels, so those keep what they
// showed. The row step is counted in pixels, not bytes: a width of 100 gives 400 bytes and a step
// of 100.
void DrawBox(int x, int y, int width, int height, std::uint32_t colour) {
    QImage* image = DrawingTarget();
    if (image == nullptr) return;
    // RGB32 rows are whole pixels apart.
    const PixelRows rows{reinterpret_cast<std::uint32_t*>(image->bits()),
                         static_cast<std::size_t>(image->bytesPerLine()) / sizeof(std::uint32_t),
                         image->width(), image->height()};
    DrawPixelBox(rows, x, y, width, height, ToQColor(colour).rgb(), Toolkit().drawingMode == 4);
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

// The number is a control's, not an image's: the pixel comes from the picture the label itself
// holds.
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
