/*
 * Checks that original_pdf_url builds file URLs. Backslashes become slashes. The drive colon,
 * spaces and ? & = % # are percent-encoded, and non-ASCII characters become their UTF-8 bytes. The
 * characters _ . - ~ are kept, a UNC path gives four slashes, and relative paths are resolved
 * against the current directory.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "smpc_reader/original_pdf_url.h"

using namespace corvane::smpc;

TEST(OriginalPdfUrl, PercentEncodesTheAbsolutePath) {
    struct Case {
        const char* path;
        const char* url;
    } cases[] = {
        {"C:\\RCP\\Fantasimab 100 mg.pdf", "file:///C%3A/RCP/Fantasimab%20100%20mg.pdf"},
        {"C:/Documenti/perché#1.pdf", "file:///C%3A/Documenti/perch%C3%A9%231.pdf"},
        {"/tmp/a_b.c-d~e.pdf", "file:///tmp/a_b.c-d~e.pdf"},
        {"/tmp/x?y&z=1%.pdf", "file:///tmp/x%3Fy%26z%3D1%25.pdf"},
        {"\\\\server\\share\\f.pdf", "file:////server/share/f.pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(original_pdf_url(QString::fromUtf8(c.path)), QString::fromUtf8(c.url)) << c.path;
}

TEST(OriginalPdfUrl, RelativePathsBecomeAbsolute) {
    QString url = original_pdf_url("rcp.pdf");
    EXPECT_EQ(url, file_url_for_absolute_path(QDir::current().absoluteFilePath("rcp.pdf")));
    EXPECT_TRUE(url.startsWith("file:///"));
    // Four slashes would mean the relative path was taken as a network share.
    EXPECT_FALSE(url.startsWith("file:////"));
}
