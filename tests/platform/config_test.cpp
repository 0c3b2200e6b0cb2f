/*
 * Tests for the settings file reader. config_lookup reads the file named kConfigFileName from the
 * working directory on its first call. It then answers a key's trimmed, lowercased value, matching
 * keys case-insensitively, or else returns the caller's default pointer itself. config_reset drops
 * what was loaded so the next lookup reads the file again. The fixture resets before and after
 * each test and runs it in a fresh temporary directory.
 */
#include "platform/config.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace zv {
namespace {

using test::ScopedCwd;
using test::TempDir;

class PlatformConfig : public ::testing::Test {
protected:
    // dir_ is declared before cwd_, so the directory exists before the change into it and is
    // removed only after cwd_ has restored the old one.
    PlatformConfig() : cwd_(dir_.path()) { config_reset(); }
    ~PlatformConfig() override { config_reset(); }

    void write_ini(const std::string& text) const { dir_.write(kConfigFileName, text); }

    TempDir dir_;
    ScopedCwd cwd_;
};

TEST_F(PlatformConfig, MissingFileGivesTheDefaultPointerItself) {
    const char* def = "origine";
    EXPECT_EQ(config_lookup("moteur", def), def);
    // Loaded once: a file appearing later is not read until a reset.
    write_ini("moteur=3d\n");
    EXPECT_EQ(config_lookup("moteur", def), def);
    config_reset();
    EXPECT_STREQ(config_lookup("moteur", def), "3d");
}

TEST_F(PlatformConfig, LinesAreTrimmedLowerCasedAndStrippedOfComments) {
    write_ini(
        "# renderer choice\r\n"
        "  MOTEUR   =\t3D   # use the GPU\r\n"
        "MANETTE_CLAVIER = 0\r\n"
        "no equals sign here\r\n"
        " = value without key\r\n"
        "#commented = yes\r\n"
        "Vide =\r\n"
        "key = A=B\r\n"
        "last=NoNewline");
    const char* def = "default";
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"moteur", "3d"},
        {"Moteur", "3d"},
        {"manette_clavier", "0"},
        {"vide", ""},
        {"key", "a=b"},
        {"last", "nonewline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The key looked up is matched without regard to case, so Moteur finds the entry written
        // as MOTEUR.
        EXPECT_STREQ(config_lookup(c.key, def), c.value);
    }
    // Comment lines, lines without '=', lines with an empty key and the empty key itself find
    // nothing, so each gives back the default.
    for (const char* absent : {"commented", "", "no equals sign here", "value without key"}) {
        SCOPED_TRACE(absent);
        EXPECT_EQ(config_lookup(absent, def), def);
    }
}

TEST_F(PlatformConfig, FirstKeyWinsAndOnly32EntriesAreKept) {
    std::string text = "dup = first\nDUP = second\n";
    for (int i = 2; i < 40; ++i) {
        text += "key" + std::to_string(i) + " = v" + std::to_string(i) + "\n";
    }
    write_ini(text);
    // The two dup lines and key2 to key31 make 32 lines. Only these are kept, and key32 and later
    // are dropped.
    EXPECT_STREQ(config_lookup("dup", nullptr), "first");
    EXPECT_STREQ(config_lookup("key31", nullptr), "v31");  // the 32nd entry
    EXPECT_EQ(config_lookup("key32", nullptr), nullptr);
    EXPECT_EQ(config_lookup("key39", nullptr), nullptr);
}

TEST_F(PlatformConfig, KeysAndValuesAreCutAt63Characters) {
    const std::string long_key(80, 'K');
    const std::string long_value(80, 'V');
    write_ini(long_key + "=" + long_value + "\n");
    const std::string cut_key(63, 'k');
    // An 80-character key is stored as 63 lowercase k, with a value of 63 lowercase v. The full
    // 80-character key does not match that stored key.
    EXPECT_EQ(std::string(config_lookup(cut_key.c_str(), "")), std::string(63, 'v'));
    EXPECT_STREQ(config_lookup(long_key.c_str(), "absent"), "absent");
}

TEST_F(PlatformConfig, FileNameIsMatchedWithoutRegardToCase) {
    // The file is written under an upper-case name yet still found.
    dir_.write("ZENTRAVO_RECOMP.INI", "moteur = 3d\n");
    EXPECT_STREQ(config_lookup("moteur", "origine"), "3d");
}

}  // namespace
}  // namespace zv
