#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace arv::test {

bool zbarAvailable();
// Bytes of the symbols zbarimg finds in the file (raw, binary), or nothing when it finds none.
std::optional<QByteArray> zbarDecodeFile(const QString& path);
// Same for an image, saved as PNG in a scratch folder first.
std::optional<QByteArray> zbarDecode(const QImage& image);

}  // namespace arv::test

// The decoder is a declared test tool: missing in CI is a failure, elsewhere a skip.
#define ARV_REQUIRE_ZBAR()                                          \
    do {                                                            \
        if (!arv::test::zbarAvailable()) {                          \
            if (qgetenv("CI") == "true")                            \
                QFAIL("zbarimg (zbar-tools) is not installed");     \
            QSKIP("zbarimg (zbar-tools) is not installed");         \
        }                                                           \
    } while (false)
