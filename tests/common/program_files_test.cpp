/*
 * Checks find_program_file against an installation layout in a temporary folder. A relative name
 * is looked up first beside the executable's folder, then under share/corvane. Missing names and
 * folders give an empty path, and so does an empty executable folder. program_version and
 * executable_dir are checked only for their shape.
 */
#include "common/program_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// An installation's layout in a temporary folder: bin/ for the executable, share/corvane/ beside it.
class ProgramFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A random suffix keeps concurrent runs from sharing a folder; TearDown removes the whole
        // tree.
        root = fs::temp_directory_path() / ("corvane-program-files-" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "bin");
        fs::create_directories(root / "share" / "corvane" / "examples");
    }
    void TearDown() override { fs::remove_all(root); }
    void touch(const fs::path& p) { std::ofstream(p) << "x"; }
    fs::path root;
};

TEST_F(ProgramFiles, BesideTheExecutableThenTheSharedFolder) {
    touch(root / "share" / "corvane" / "filldown_uno.py");
    touch(root / "share" / "corvane" / "examples" / "universal_example.xlsx");
    // manuale.pdf exists in both places, so this case shows that the folder beside the executable
    // wins.
    touch(root / "bin" / "manuale.pdf");
    touch(root / "share" / "corvane" / "manuale.pdf");
    struct Case { const char* name; fs::path found; };
    const Case cases[] = {
        {"filldown_uno.py", root / "share" / "corvane" / "filldown_uno.py"},
        {"examples/universal_example.xlsx", root / "share" / "corvane" / "examples" / "universal_example.xlsx"},
        {"manuale.pdf", root / "bin" / "manuale.pdf"},  // a build folder keeps its files beside the program
        {"assente.pdf", fs::path()},
        {"examples", fs::path()},  // a folder is not a file
    };
    for (const Case& c : cases) EXPECT_EQ(find_program_file(c.name, root / "bin"), c.found) << c.name;
    EXPECT_EQ(find_program_file("filldown_uno.py", fs::path()), fs::path());
}

TEST(ProgramVersion, IsTheBuildsVersion) {
    const std::string v = program_version();
    EXPECT_FALSE(v.empty());
    // The version string may hold only digits and dots.
    EXPECT_EQ(v.find_first_not_of("0123456789."), std::string::npos) << v;
    EXPECT_FALSE(executable_dir().empty());
}

}  // namespace
}  // namespace corvane
