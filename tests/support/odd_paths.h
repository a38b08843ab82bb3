#pragma once
// Temporary folders for tests are named with blanks, accents and an emoji, as a user's folders
// often are: every file a test opens or saves through a tool lives under such a name.

namespace corvane::test {

inline constexpr const char* kOddFolderPrefix = "corvane test àè 😀-";

}  // namespace corvane::test

#if __has_include(<QDir>)
#include <QDir>
#include <QString>

namespace corvane::test {

// The template for a QTemporaryDir: QTemporaryDir dir{odd_temp_template()};
inline QString odd_temp_template() { return QDir::tempPath() + "/" + QString::fromUtf8(kOddFolderPrefix) + "XXXXXX"; }

}  // namespace corvane::test
#endif
