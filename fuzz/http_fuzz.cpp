// The HTTP request parser on arbitrary bytes, fed in pieces of varying size as a socket would
// deliver them: request line, headers, form and multipart bodies, uploaded files.
#include "Server/httpserver/httprequest.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the piece size.
    const qint64 piece = 1 + data[0] % 64;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const qint64 total = qint64(size) - 1;

    HttpRequest::Limits limits;
    limits.maxRequestSize = 16000;
    limits.maxMultiPartSize = 100000;
    qint64 offset = 0;
    int requests = 0;
    while (offset < total && requests < 8) {
        HttpRequest request(limits);
        while (offset < total && (request.getStatus() == HttpRequest::waitForRequest ||
                                  request.getStatus() == HttpRequest::waitForHeader ||
                                  request.getStatus() == HttpRequest::waitForBody)) {
            const qint64 n = qMin(piece, total - offset);
            const qint64 used = request.addData(bytes + offset, n);
            if (used < 0 || used > n)
                __builtin_trap();
            offset += used;
            if (used == 0 && request.getStatus() != HttpRequest::complete)
                __builtin_trap(); // a parser that takes nothing would spin the connection
        }
        if (request.getStatus() != HttpRequest::complete)
            break;
        ++requests;
        (void)request.getPath();
        (void)request.getHeaderMap();
        (void)request.getCookieMap();
        const auto parameters = request.getParameterMap();
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
            if (QTemporaryFile *file = request.getUploadedFile(it.key())) {
                if (file->pos() != 0)
                    __builtin_trap();
                (void)file->readAll();
            }
        }
    }
    return 0;
}
