// Image previews of a 12-megapixel photograph (4000 by 3000, a JPEG of quality 85, generated
// once): fitted into a 300 by 300 preview from the file (target under 150 ms), the same file with
// an EXIF thumbnail of 160 by 120 in a 160 by 120 preview (under 20 ms), and shown again from
// the previews' cache (under 5 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "ImageKit.h"
#include "ImageLibrary.h"
#include "PixelImage.h"
#include "PreviewCache.h"
#include "PreviewWnd.h"
#include "QtBenchMain.h"

namespace {

std::string Encoded(int w, int h) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                0xFF000000u | static_cast<std::uint32_t>((x * 255 / w) << 16) |
                static_cast<std::uint32_t>((y * 255 / h) << 8) | static_cast<std::uint32_t>((x ^ y) & 0xFF);
    CPixelImage image;
    image.SetPixels32(w, h, pixels.data(), false);
    CImageSaveOptions options;
    options.quality = 85;
    std::string jpeg;
    image.Encode(kImageTypeJpeg, options, jpeg);
    return jpeg;
}

// The photograph, without and with a thumbnail, written once.
const std::string& PhotoPath(bool thumbnail) {
    static std::string paths[2];
    std::string& path = paths[thumbnail ? 1 : 0];
    if (path.empty()) {
        BindImageKit();
        static const std::string photo = Encoded(4000, 3000);
        path = "/tmp/quelt-imagebench-" + std::to_string(::getpid()) + (thumbnail ? "-exif" : "") + ".jpg";
        std::ofstream(path, std::ios::binary)
            << (thumbnail ? image_fixtures::WithExifThumbnail(photo, Encoded(160, 120)) : photo);
    }
    return path;
}

// A preview window of the size, in a top window of its own.
struct Preview {
    explicit Preview(int w, int h) {
        top.CreateEx(0, nullptr, "bench", WS_OVERLAPPED, CRect(0, 0, w + 20, h + 20), nullptr, 0);
        wnd.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, w, h), &top, 400);
    }
    ~Preview() {
        wnd.DestroyWindow();
        top.DestroyWindow();
    }
    CWnd top;
    CPreviewWnd wnd;
};

void Load(benchmark::State& state, bool thumbnail, int size, bool cached) {
    const CString path(PhotoPath(thumbnail).c_str());
    Preview preview(size, size * (thumbnail ? 120 : 300) / (thumbnail ? 160 : 300));
    CPreviewCache::Previews().Clear();
    preview.wnd.LoadImage(path);
    for (auto _ : state) {
        if (!cached) CPreviewCache::Previews().Clear();
        benchmark::DoNotOptimize(preview.wnd.LoadImage(path));
    }
    const CSize shown = preview.wnd.m_image.GetSize();
    state.counters["width"] = shown.cx;
    state.counters["height"] = shown.cy;
}

void BM_Photo300(benchmark::State& state) { Load(state, false, 300, false); }
void BM_ExifThumbnail160(benchmark::State& state) { Load(state, true, 160, false); }
void BM_Photo300Cached(benchmark::State& state) { Load(state, false, 300, true); }

BENCHMARK(BM_Photo300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExifThumbnail160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Photo300Cached)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = RunQtBenchmarks(argc, argv, false);
    for (const char* suffix : {"", "-exif"})
        std::remove(("/tmp/quelt-imagebench-" + std::to_string(::getpid()) + suffix + ".jpg").c_str());
    return result;
}
