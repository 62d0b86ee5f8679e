/*
 * Resizes textures in place by nearest-pixel or bilinear sampling, cuts centred squares out of
 * them, and registers these operations for scripts. A resize copies the source pixels, splits the
 * new rows into slices, fills them on several threads and writes the result back once all have
 * finished. The slices need no lock among themselves, because they only read the shared source and
 * write separate rows. A process-wide mutex lets one resize run at a time.
 */
#include "korvex/TextureEditor.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/data/Texture2D.h"
#include "engine/log/Log.h"

namespace KorvexUtils::Texture2DUtils {

using engine::Color;
using engine::Texture2D;

// Zero or less means one slice per hardware thread; a positive value sets the limit instead, and 1
// keeps the work on the calling thread.
std::atomic<int> TextureEditor::maxSlices{0};

namespace {

// Everything one resize works on. Each call has its own, so concurrent resizes share nothing
// but the lock below.
struct Job {
    // Both pointers refer to locals of resize(), so the workers must be joined before it returns.
    const std::vector<Color>* source = nullptr;
    std::vector<Color>* destination = nullptr;
    int w = 0, h = 0, newWidth = 0;
    float ratioX = 0, ratioY = 0;
    bool bilinear = false;
};

// Resizes run one at a time: the texture is read, rebuilt and written as one step.
std::mutex& resizeLock() {
    // Built on first use, which C++ makes thread-safe, so it doesn't depend on static
    // initialisation order.
    static std::mutex m;
    return m;
}

// Fills rows start up to but not including end. Each new pixel copies one source pixel, its scaled
// position cut to a whole index: going from 3 columns to 6, the ratio 0.5 reads columns 0, 0, 1,
// 1, 2, 2.
void pointRows(const Job& j, int start, int end) {
    for (int y = start; y < end; ++y) {
        const int row = int(j.ratioY * float(y)) * j.w;
        const int out = y * j.newWidth;
        for (int x = 0; x < j.newWidth; ++x)
            (*j.destination)[std::size_t(out + x)] = (*j.source)[std::size_t(row + int(j.ratioX * float(x)))];
    }
}

// Blends four neighbouring source pixels: along x in the upper and lower rows, then between those
// two results along y. Rows run from start up to but not including end, as in pointRows.
void bilinearRows(const Job& j, int start, int end) {
    const std::vector<Color>& src = *j.source;
    for (int y = start; y < end; ++y) {
        const int yf = int(std::floor(float(y) * j.ratioY));
        // A one-pixel-high (or wide) source has no next row (column); it blends with itself.
        const int y1 = std::min(yf, j.h - 1) * j.w;
        const int y2 = std::min(yf + 1, j.h - 1) * j.w;
        const int out = y * j.newWidth;
        // The fraction left after flooring is the weight of the next row: a position of 2.625
        // takes 0.375 of row 2 and 0.625 of row 3.
        const float yl = float(y) * j.ratioY - float(yf);
        for (int x = 0; x < j.newWidth; ++x) {
            const int xf = int(std::floor(float(x) * j.ratioX));
            const float xl = float(x) * j.ratioX - float(xf);
            const int x1 = std::min(xf, j.w - 1), x2 = std::min(xf + 1, j.w - 1);
            Color top =
                TextureEditor::ColorLerpUnclamped(src[std::size_t(y1 + x1)], src[std::size_t(y1 + x2)], xl);
            Color bottom =
                TextureEditor::ColorLerpUnclamped(src[std::size_t(y2 + x1)], src[std::size_t(y2 + x2)], xl);
            (*j.destination)[std::size_t(out + x)] = TextureEditor::ColorLerpUnclamped(top, bottom, yl);
        }
    }
}

void rows(const Job& j, int start, int end) {
    if (j.bilinear)
        bilinearRows(j, start, end);
    else
        pointRows(j, start, end);
}

void resize(Texture2D& texture, int newWidth, int newHeight, bool bilinear) {
    const char* name = bilinear ? "Bilinear" : "Point";
    if (texture.empty()) {
        engine::Log::error(std::string("TextureEditor.") + name +
                           ": the texture is empty (size 0), nothing to resize");
        return;
    }
    if (newWidth <= 0 || newHeight <= 0) {
        engine::Log::error(std::string("TextureEditor.") + name + ": the new size " +
                           std::to_string(newWidth) + " x " + std::to_string(newHeight) +
                           " must be at least 1 x 1");
        return;
    }
    // Held until the texture is written back. The mutex is not recursive, so nothing called from
    // here on may start another resize.
    std::lock_guard<std::mutex> guard(resizeLock());
    // A copy of the pixels, so the workers read stable data that doesn't depend on the texture.
    const std::vector<Color> source = texture.getPixels();
    std::vector<Color> destination(std::size_t(newWidth) * std::size_t(newHeight));
    Job job;
    job.source = &source;
    job.destination = &destination;
    job.w = texture.width();
    job.h = texture.height();
    job.newWidth = newWidth;
    job.bilinear = bilinear;
    if (bilinear) {
        // Uses size - 1 so that the next column is still inside the source: from 4 columns to 8
        // the ratio is 0.375, and the last x, 7, reads 2.625, between columns 2 and 3.
        job.ratioX = float(job.w - 1) / float(newWidth);
        job.ratioY = float(job.h - 1) / float(newHeight);
    } else {
        job.ratioX = float(job.w) / float(newWidth);
        job.ratioY = float(job.h) / float(newHeight);
    }

    int cores = TextureEditor::maxSlices.load();
    // hardware_concurrency() may answer 0 when the count is unknown, hence the floor of 1.
    if (cores <= 0) cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // No more slices than rows, so perSlice is at least 1.
    const int slices = std::min(cores, newHeight);
    if (slices > 1) {
        const int perSlice = newHeight / slices;
        std::vector<std::thread> workers;
        // With the room reserved, emplace_back never has to reallocate while workers are already
        // running.
        workers.reserve(std::size_t(slices - 1));
        for (int i = 0; i < slices - 1; ++i) {
            const int start = i * perSlice, end = start + perSlice;
            try {
                workers.emplace_back(rows, std::cref(job), start, end);
            } catch (const std::system_error&) {
                // No thread to be had: this slice runs here instead.
                rows(job, start, end);
            }
        }
        // The calling thread takes the last slice and the rows left over by the division: 10 rows
        // in 4 slices give the workers 0-1, 2-3 and 4-5, and this call 6-9.
        rows(job, (slices - 1) * perSlice, newHeight);
        // Joining is the completion report: every slice has written its rows once these return.
        for (std::thread& t : workers) t.join();
    } else {
        rows(job, 0, newHeight);
    }
    // The new size goes in first, because the pixels that follow are laid out for it.
    texture.reinitialize(newWidth, newHeight);
    texture.setPixels(std::move(destination));
    texture.apply();
}

}  // namespace

// Returns a new texture and leaves the argument as it was; an empty input gives an empty result.
Texture2D TextureEditor::CropSqauredTexture(const Texture2D& texture) {
    const int w = texture.width(), h = texture.height();
    if (texture.empty()) {
        engine::Log::error(
            "TextureEditor.CropSqauredTexture: the texture is empty (size 0), nothing to crop");
        return {};
    }
    const int side = std::min(w, h);
    // Centres the square on the longer side. For 100 x 60, x0 is 50 - 30 = 20, so columns 20 to 79
    // are kept.
    const int x0 = h > w ? 0 : w / 2 - h / 2;
    const int y0 = h > w ? h / 2 - w / 2 : 0;
    Texture2D out(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) out.setPixel(x, y, texture.getPixel(x0 + x, y0 + y));
    out.apply();
    return out;
}

void TextureEditor::Point(Texture2D& texture, int newWidth, int newHeight) {
    resize(texture, newWidth, newHeight, false);
}

void TextureEditor::Bilinear(Texture2D& texture, int newWidth, int newHeight) {
    resize(texture, newWidth, newHeight, true);
}

// The value is not limited to 0..1, and beyond it the line simply continues: from 0.2 to 0.6 at
// 1.5 gives 0.8. Alpha is treated like the colour channels.
Color TextureEditor::ColorLerpUnclamped(Color c1, Color c2, float value) {
    return {c1.r + (c2.r - c1.r) * value, c1.g + (c2.g - c1.g) * value, c1.b + (c2.b - c1.b) * value,
            c1.a + (c2.a - c1.a) * value};
}

}  // namespace KorvexUtils::Texture2DUtils

// --- script access ---
#include "engine/core/StaticRegistry.h"

namespace KorvexUtils::Texture2DUtils {
namespace {
void registerStatics() {
    using R = engine::StaticRegistry;
    R::op(
        "TextureEditor.CropSqauredTexture",
        +[](Texture2D t) { return TextureEditor::CropSqauredTexture(t); });
    // In place in code; a script gets the resized texture back.
    R::op(
        "TextureEditor.Point", +[](Texture2D t, int w, int h) {
            // A refused size is only logged, so the script then gets its texture back at the old
            // size.
            TextureEditor::Point(t, w, h);
            return t;
        });
    R::op(
        "TextureEditor.Bilinear", +[](Texture2D t, int w, int h) {
            TextureEditor::Bilinear(t, w, h);
            return t;
        });
    R::op("TextureEditor.ColorLerpUnclamped", &TextureEditor::ColorLerpUnclamped);
}
}  // namespace
TONVIA_STATICS(TextureEditor, registerStatics);
}  // namespace KorvexUtils::Texture2DUtils
