// The quick reader against the library's own parser: same values, same number kinds, and every
// text the library refuses goes back to it (so every refusal keeps its message).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/data/JsonFile.h"
#include "engine/data/JsonReader.h"

using namespace engine;

namespace {

// `==` calls 1 and 1.0 and 1u equal; the library's parser does not make them alike.
template <class Json>
::testing::AssertionResult sameKinds(const Json& a, const Json& b) {
    // type() tells signed, unsigned and floating numbers apart, so 1 against 1.0 fails here
    // although == would accept it.
    if (a.type() != b.type())
        return ::testing::AssertionFailure()
               << a.type_name() << " " << a.dump() << " vs " << b.type_name() << " " << b.dump();
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "array sizes differ";
        for (std::size_t i = 0; i < a.size(); ++i)
            if (auto r = sameKinds(a[i], b[i]); !r) return r << " at [" << i << "]";
    } else if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "object sizes differ";
        // Both objects are walked in step, so key order counts as well. That matters for
        // ordered_json, which keeps insertion order; plain json sorts its keys, so there the order
        // always matches.
        auto ia = a.begin();
        auto ib = b.begin();
        for (; ia != a.end(); ++ia, ++ib) {
            if (ia.key() != ib.key()) return ::testing::AssertionFailure() << ia.key() << " vs " << ib.key();
            // Each level adds its own place as the failure travels outwards, so the path reads
            // from the inside out: a mismatch in {"a":[1,2]} can end in "at [1] at .a".
            if (auto r = sameKinds(ia.value(), ib.value()); !r) return r << " at ." << ia.key();
        }
    } else if (a.is_number_float()) {
        const double x = a.template get<double>(), y = b.template get<double>();
        // Comparing the bytes tells -0.0 from 0.0, which == treats as equal, and shows a rounding
        // difference in the last bit.
        if (std::memcmp(&x, &y, sizeof x) != 0) return ::testing::AssertionFailure() << x << " vs " << y;
    } else if (a != b) {
        return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
    }
    return ::testing::AssertionSuccess();
}

// Adds a comparison of the written text to the walk through the values, so the two documents must
// also be saved alike.
template <class Json>
::testing::AssertionResult sameDocument(const Json& a, const Json& b) {
    if (auto r = sameKinds(a, b); !r) return r;
    if (a.dump() != b.dump())
        return ::testing::AssertionFailure() << "text " << a.dump() << " vs " << b.dump();
    return ::testing::AssertionSuccess();
}

// What the library makes of `text`: true with `out`, or false.
template <class Json>
bool library(const std::string& text, Json& out) {
    // Syntax errors and numbers out of range, such as 1e400, are thrown as different types with
    // this common base. ordered_json throws the same types, so one handler serves both kinds of
    // document.
    try {
        out = Json::parse(text);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// The quick reader and JsonFile both agree with the library on `text`. Returns whether the
// quick reader took it.
template <class Json>
bool agrees(const std::string& text) {
    Json want, quick, viaFile;
    // The same text is read three ways, and the library's result is the standard for the other
    // two. The checks are made in here, so a caller may ignore the return value when it does not
    // care which reader did the work.
    const bool libraryTakes = library(text, want);
    const bool quickTakes = JsonReader::read(text, quick);
    std::string error;
    const bool fileTakes = JsonFile::parse(text, "x.json", viaFile, error);
    // Whatever the library refuses, both others must refuse. If the quick reader took it anyway,
    // the true returned here also fails a caller that expected false.
    if (!libraryTakes) {
        EXPECT_FALSE(quickTakes) << "the library refuses it";
        EXPECT_FALSE(fileTakes);
        return quickTakes;
    }
    // Text the quick reader takes must also be taken by JsonFile. The reverse is not required: the
    // quick reader may decline valid text and leave it to the library.
    if (quickTakes) {
        EXPECT_TRUE(sameDocument(quick, want));
        EXPECT_TRUE(fileTakes) << error;
    }
    // Nesting past the bound is refused before the library sees it.
    if (fileTakes) {
        EXPECT_TRUE(sameDocument(viaFile, want));
    }
    return quickTakes;
}

std::string readAll(const std::filesystem::path& p) {
    // Binary mode keeps line endings as they are on disk, so the readers see the file's exact
    // bytes.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(JsonReader, EveryContentFileReadsAsTheLibraryReadsIt) {
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(TONVIA_CONTENT_DIR)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        SCOPED_TRACE(e.path().string());
        const std::string text = readAll(e.path());
        nlohmann::json want, quick;
        // These are ASSERTs because the comparison needs both documents. They also demand that the
        // quick reader takes each content file itself instead of handing it back.
        ASSERT_TRUE(library(text, want));
        ASSERT_TRUE(JsonReader::read(text, quick));
        EXPECT_TRUE(sameDocument(quick, want));
        // The second pass uses ordered_json, where a difference in key order shows; the sorted
        // json above would hide it.
        nlohmann::ordered_json wantOrdered, quickOrdered;
        ASSERT_TRUE(library(text, wantOrdered));
        ASSERT_TRUE(JsonReader::read(text, quickOrdered));
        EXPECT_TRUE(sameDocument(quickOrdered, wantOrdered));
        ++files;
    }
    // Guards against passing with nothing compared, for example when the directory holds no .json
    // files.
    EXPECT_GT(files, 20);
}

TEST(JsonReader, EdgeCasesGiveTheLibrarysValueOrGoBackToIt) {
    struct Case {
        std::string text;
        // False does not mean invalid. The library reads 1e-400 as zero, yet the quick reader
        // hands it back, and 257 nested arrays are fine for the library but past JsonFile's bound.
        // The long numbers show that an exponent alone decides nothing: 400 zeros after the point
        // and then 1e400 is 10^-401 * 10^400 = 0.1, while 1 followed by 400 zeros and e-400 is 1.
        // At the integer edge, 18446744073709551615 (2^64 - 1) is the last unsigned value, and one
        // more becomes a double.
        bool quick;  // the quick reader takes it (else the library alone decides)
    } cases[] = {
        // Numbers: kinds and edges.
        {"0", true},
        {"-0", true},
        {"-0.0", true},
        {"1", true},
        {"1.0", true},
        {"-1", true},
        {"1e2", true},
        {"1E+2", true},
        {"1e-2", true},
        {"0.1", true},
        {"123456789012345678", true},
        {"9223372036854775807", true},
        {"9223372036854775808", true},
        {"-9223372036854775808", true},
        {"-9223372036854775809", true},
        {"18446744073709551615", true},
        {"18446744073709551616", true},
        {"99999999999999999999", true},
        {"-9999999999999999999", true},
        {"10000000000000000000", true},
        {"-18446744073709551616", true},
        {"123456789012345678901234567890", true},
        {"1.7976931348623157e308", true},
        {"2.2250738585072014e-308", true},
        {"0.30000000000000004", true},
        {"3.141592653589793238462643383279502884197169399375105820974944592307816406286", true},
        {"1e400", false},
        {"-1e400", false},
        {"1e-400", false},
        {"[0.0000001, 1e-7, 100e-9]", true},
        {"1e0000000000000000000001", true},
        {"[0e400, -0e-400, 0.000e99, -0.0e-99999999999]", true},
        {"0." + std::string(400, '0') + "1e400", true},
        {"0." + std::string(99990, '0') + "1e100000000", false},
        {"0." + std::string(99990, '0') + "1e99990", true},
        {"1" + std::string(400, '0') + "e-400", true},
        {"01", false},
        {"-", false},
        {"1.", false},
        {".5", false},
        {"+1", false},
        {"1e", false},
        {"1e+", false},
        {"0x10", false},
        {"-01", false},
        {"1.5e3.2", false},
        {"NaN", false},
        {"Infinity", false},
        // Strings.
        {R"("")", true},
        {R"("plain")", true},
        {R"("\"\\\/\b\f\n\r\t")", true},
        {R"("\u0041\u00e9\u20AC\uffff")", true},
        {R"("\u0000 inside")", true},
        {R"("\ud83c\udfb5")", true},
        {R"("\ud83c")", false},
        {R"("\ud83c\u0041")", false},
        {R"("\ud83cx")", false},
        {R"("\udfb5")", false},
        {R"("\u12")", false},
        {R"("\u12g4")", false},
        {R"("\x")", false},
        {R"("\)", false},
        {"\"gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x8e\xb5 \xf4\x8f\xbf\xbf\"", true},
        {"\"\xff\"", false},
        {"\"\xc0\xaf\"", false},
        {"\"\xc3\x28\"", false},
        {"\"\xe0\x80\xaf\"", false},
        {"\"\xed\xa0\x80\"", false},
        {"\"\xf4\x90\x80\x80\"", false},
        {"\"\xf5\x80\x80\x80\"", false},
        {"\"cut \xe2\x82\"", false},
        {"\"\x80\"", false},
        {"\"tab\there\"", false},
        {"\"new\nline\"", false},
        {"\"unterminated", false},
        // Structure.
        {"", false},
        {" \n\t\r ", false},
        {"[]", true},
        {"{}", true},
        {" [ 1 , 2 ] ", true},
        {"[1,]", false},
        {"[,1]", false},
        {"{\"a\":1,}", false},
        {"{\"a\" 1}", false},
        {"{a:1}", false},
        {"{\"a\":1 \"b\":2}", false},
        {"[1 2]", false},
        {"[1] x", false},
        {"[1] [2]", false},
        {"{} }", false},
        {"[", false},
        {"{\"a\":", false},
        {"true", true},
        {"false", true},
        {"null", true},
        {"tru", false},
        {"truex", false},
        {"nul", false},
        {"[true,false,null]", true},
        {"{\"b\":1,\"a\":2,\"c\":{\"z\":[],\"y\":{}}}", true},
        // A repeated key keeps the later value (and, ordered, the first place).
        {R"({"a":1,"b":2,"a":3})", true},
        {R"({"a":{"x":[1,2]},"a":"s"})", true},
        {R"({"b":[1],"a":0,"b":{"c":1}})", true},
        // Byte order mark, comments, NUL.
        {"\xef\xbb\xbf{\"a\":1}", true},
        {"\xef\xbb{\"a\":1}", false},
        {" \xef\xbb\xbf{}", false},
        {"// c\n{}", false},
        {"{} /* c */", false},
        {std::string("{}\0", 3), false},
        {std::string("[\"a\0b\"]", 7), false},
        // Nesting at and past the bound.
        {std::string(256, '[') + std::string(256, ']'), true},
        {std::string(257, '[') + std::string(257, ']'), false},
        {[] {
             // Builds {"k":{"k":...1...}} with 256 objects, to show that objects count towards the
             // nesting bound just as arrays do.
             std::string s;
             for (int i = 0; i < 256; ++i) s += "{\"k\":";
             s += "1";
             for (int i = 0; i < 256; ++i) s += "}";
             return s;
         }(),
         true},
        {std::string(100000, '['), false},
    };
    for (const auto& c : cases) {
        // Some rows are up to 100000 bytes long, so the trace shows only the first 80.
        SCOPED_TRACE(c.text.size() > 80 ? c.text.substr(0, 80) + "..." : c.text);
        // Both document types are run because they store keys differently, which matters most for
        // the rows with a repeated key.
        EXPECT_EQ(agrees<nlohmann::json>(c.text), c.quick);
        EXPECT_EQ(agrees<nlohmann::ordered_json>(c.text), c.quick);
    }
}

// Strings are scanned several bytes at a time: whatever ends a plain run is found at any offset.
TEST(JsonReader, StringsEndWhereverTheirSpecialByteFalls) {
    // The pieces mix escapes, a raw control byte, valid and broken UTF-8, and the plain bytes 7f
    // and space, which must not end a run. Some make the text invalid, so nothing is expected of
    // the return value; agrees() does the checking.
    for (const char* special :
         {"\\n", "\\u00e9", "\x01", "\xc3\xa9", "\xff", "\x7f", " ", "\x80", "\xe2\x82"}) {
        // Twenty offsets in a row put the piece at every position within a block of up to 16
        // bytes. The second string grows along with it, so its closing quote moves too.
        for (int at = 0; at < 20; ++at) {
            const std::string text =
                "[\"" + std::string(at, 'a') + special + "bcd\", \"" + std::string(at, 'z') + "\"]";
            SCOPED_TRACE(text);
            agrees<nlohmann::json>(text);
            // Dropping the final quote and bracket leaves the string open, so the end of the input
            // also falls at changing offsets.
            agrees<nlohmann::json>(text.substr(0, text.size() - 2));  // cut inside the last string
        }
    }
}

// Numbers of every shape, many near the edges of the exact cases: the same doubles as strtod.
TEST(JsonReader, RandomNumbersRoundAsTheLibraryRoundsThem) {
    // The fixed seed gives the same numbers on every run, so a failing batch can be repeated.
    std::mt19937_64 rng(15);
    for (int batch = 0; batch < 8; ++batch) {
        std::string text = "[";
        for (int i = 0; i < 2000; ++i) {
            std::string n = rng() % 4 == 0 ? "-" : "";
            // Up to 21 digits reaches past 2^64, which has 20, so some whole numbers no longer fit
            // an integer and must become doubles.
            const int intDigits = 1 + int(rng() % 21);
            // With more than one digit the first is 1 to 9, because JSON allows no leading zero; a
            // lone digit may be 0.
            for (int k = 0; k < intDigits; ++k)
                n += char('0' + (k == 0 && intDigits > 1 ? 1 + rng() % 9 : rng() % 10));
            if (rng() % 3 != 0) {
                n += '.';
                const int fracDigits = 1 + int(rng() % 20);
                for (int k = 0; k < fracDigits; ++k) n += char('0' + rng() % 10);
            }
            if (rng() % 3 == 0) {
                n += "eE"[rng() % 2];
                // The last batches go near the ends of the double range.
                const bool minus = rng() % 2;
                n += minus ? "-" : rng() % 2 ? "+" : "";
                // Early batches use exponents 0 to 29. The last two use 250 to 279 upwards, which
                // with at most 21 whole digits stays below 1e300 and cannot overflow, and 280 to
                // 329 downwards, which can fall below the smallest double.
                n += std::to_string(batch < 6 ? rng() % 30 : minus ? 280 + rng() % 50 : 250 + rng() % 30);
            }
            text += (i ? "," : "") + n;
        }
        text += "]";
        SCOPED_TRACE(batch);
        const bool quick = agrees<nlohmann::json>(text);
        // One number handed back hands back the whole array, so the quick reader is held to taking
        // only the batches away from the range's ends. The others still have to agree with the
        // library.
        if (batch < 6) {
            EXPECT_TRUE(quick);
        }
    }
}

// Bytes changed at random in a real level: whatever the library makes of each, so does JsonFile.
TEST(JsonReader, DamagedTextStillAgreesWithTheLibrary) {
    const std::string text =
        readAll(std::filesystem::path(TONVIA_CONTENT_DIR) / "scenes/test/TestScene.json");
    // A wrong path reads as empty text, and the modulo by t.size() below would then divide by
    // zero.
    ASSERT_FALSE(text.empty());
    // Mostly characters that carry meaning in JSON, plus bytes that break UTF-8, so that an edit
    // is likely to hit structure. The `sizeof pool - 1` below leaves out the terminating NUL.
    const char pool[] = "{}[]\",:.-+eE0123456789\\u tfn\x80\xc3\xff\xed";
    std::mt19937 rng(15);
    int quick = 0;
    for (int round = 0; round < 600; ++round) {
        std::string t = text;
        const int edits = 1 + int(rng() % 3);
        for (int k = 0; k < edits; ++k) t[rng() % t.size()] = pool[rng() % (sizeof pool - 1)];
        SCOPED_TRACE(round);
        quick += agrees<nlohmann::json>(t);
    }
    // Some edits land harmlessly, for instance inside a string, and the text stays readable. A
    // count of zero would mean that no damaged text had its values compared through the quick
    // reader.
    EXPECT_GT(quick, 0);
}

}  // namespace
