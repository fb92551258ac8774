// Tiny picture files whose headers declare huge pictures (TestSupport::hostilePictures: PNG,
// JPEG, BMP and GIF of a few hundred bytes), each through the roads that judge a picture: the
// check every road makes first (the desktop's Open, an added picture, a project's item, the
// raster and the tracing), the whole Open road until it refuses, and the phone upload's judging
// at its own cap with the decoding that follows it. Beside them, the way these files were sized
// before: Qt's reader asked for the size, then decoding at the placed size as the upload did.
// Each row gives the time a file takes and the most memory allocated at once meanwhile
// (peak_MB, every allocation of the process counted, whoever makes it), and whether the road
// refused it.
// Run: QT_QPA_PLATFORM=offscreen ./bench/bench_pictures
#include "Common/picturelimits.h"
#include "Server/qwebservercontrol.h"
#include "UICompment/openroads.h"
#include "benchfolder.h"
#include "benchsupport.h"
#include "testsupport.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <malloc.h>

// Every allocation of the process goes through here: the bytes in use now and their peak.
extern "C" {
void *__libc_malloc(size_t size);
void __libc_free(void *p);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<long long> inUse{0}, peak{0};

void note(long long change)
{
    const long long now = inUse.fetch_add(change, std::memory_order_relaxed) + change;
    long long seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void *noted(void *p)
{
    if (p)
        note((long long)malloc_usable_size(p));
    return p;
}

} // namespace

extern "C" {
void *malloc(size_t size)
{
    return noted(__libc_malloc(size));
}
void free(void *p)
{
    if (p)
        note(-(long long)malloc_usable_size(p));
    __libc_free(p);
}
void *calloc(size_t count, size_t size)
{
    return noted(__libc_calloc(count, size));
}
void *realloc(void *p, size_t size)
{
    const long long before = p ? (long long)malloc_usable_size(p) : 0;
    void *moved = __libc_realloc(p, size);
    if (moved || size == 0)
        note(-before);
    return noted(moved);
}
void *memalign(size_t alignment, size_t size)
{
    return noted(__libc_memalign(alignment, size));
}
void *aligned_alloc(size_t alignment, size_t size)
{
    return noted(__libc_memalign(alignment, size));
}
int posix_memalign(void **out, size_t alignment, size_t size)
{
    *out = noted(__libc_memalign(alignment, size));
    return *out ? 0 : ENOMEM;
}
}

namespace {

// Runs one road on one file a round; peak_MB is the largest allocation above what was in use
// before, over all rounds.
void measure(benchmark::State &state, const TestSupport::HostilePicture &hostile,
             const std::function<bool(const QString &)> &road)
{
    BenchFolder folder;
    const QString path = folder.file("photo.jpg");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(hostile.bytes) != hostile.bytes.size()) {
        state.SkipWithError("the file cannot be written");
        return;
    }
    file.close();
    long long most = 0;
    bool refused = true;
    for (auto _ : state) {
        const long long base = inUse.load();
        peak.store(base);
        refused = road(path) && refused;
        most = std::max(most, peak.load() - base);
    }
    state.counters["peak_MB"] = double(most) / (1024 * 1024);
    state.counters["bytes"] = hostile.bytes.size();
    // 0: the road took the file and decoded it.
    state.counters["refused"] = refused ? 1 : 0;
}

bool check(const QString &path)
{
    return !PictureLimits::examine(path).taken();
}

bool open(const QString &path)
{
    OpenRoads::Opening opening = OpenRoads::prepare(path);
    const bool refused = !opening.ok();
    OpenRoads::discard(opening);
    return refused;
}

// The upload handler's judging at its cap; a picture taken would be decoded at its placed size.
bool upload(const QString &path)
{
    const PictureLimits::Examined examined = PictureLimits::examine(path, QWebServerControl::kMaxPixels);
    if (!examined.taken())
        return true;
    return PictureLimits::decode(path, QWebServerControl::placedSize(examined.shown), nullptr,
                                 QWebServerControl::kMaxPixels)
        .isNull();
}

// As the pictures were sized before: Qt's reader for the size, then the decoding at the placed
// size within the upload's cap, or (the desktop) at full size within the picture cap.
bool beforeUpload(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > QWebServerControl::kMaxPixels)
        return true;
    reader.setScaledSize(QWebServerControl::placedSize(size));
    return reader.read().isNull();
}

bool beforeOpen(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > PictureLimits::kMaxPixels)
        return true;
    return reader.read().isNull();
}

} // namespace

int main(int argc, char **argv)
{
    const struct {
        const char *name;
        bool (*road)(const QString &);
    } roads[] = {{"check", check},
                 {"open", open},
                 {"upload", upload},
                 {"before_upload", beforeUpload},
                 {"before_open", beforeOpen}};
    for (const auto &road : roads)
        for (const TestSupport::HostilePicture &hostile : TestSupport::hostilePictures())
            benchmark::RegisterBenchmark(
                qPrintable(QString("BM_%1/%2").arg(road.name, hostile.name).replace(' ', '_')),
                [hostile, road = road.road](benchmark::State &state) { measure(state, hostile, road); })
                ->Unit(benchmark::kMicrosecond);
    return BenchSupport::runWindowsQuietly(argc, argv);
}
