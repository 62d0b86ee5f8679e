// Bad bytes in a content file are refused with the usual message; they never end the process.
#include <gtest/gtest.h>

#include <string>

#include "DataTestSupport.h"
#include "engine/core/World.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"

using namespace engine;

namespace {

// Text counts as valid when cleaning it changes nothing, because JsonFile::validUtf8 swaps each
// invalid sequence for U+FFFD and leaves the rest alone. Text that already holds a proper U+FFFD
// therefore passes too.
bool validUtf8(const std::string& s) { return JsonFile::validUtf8(s) == s; }

class JsonFileTest : public datatest::DataFixture {};

// The rows fail at different stages, and the field name shows which. 1e400 does not fit a double,
// so it is refused while the text is parsed and named by its full path, 'components[0].speed'.
// 1e300 does fit a double but not a float, so it is refused for the field itself and named just
// 'speed'. When the fault sits in a template or material, the scene's object and field come first
// and the inner file's own message follows.
TEST_F(JsonFileTest, BadDataInSceneTemplateAndMaterialIsRefusedNamingFileObjectAndField) {
    struct Case {
        const char* what;
        const char* file;  // written under content/
        const char* text;
        // Empty when `text` is itself the scene; otherwise `text` is a template or material and
        // this scene pulls it in.
        const char* scene;  // the scene loaded, which names `file`
        const char* error;  // the refusal starts with this
    } cases[] = {
        {"number beyond double range", "scenes/Probe.json",
         R"({"objects":[{"id":"a","position":[1e400,0,0]}]})", "",
         "scenes/Probe.json: object 'a', field 'position[0]': number overflow"},
        {"in a component field", "scenes/Probe.json",
         R"({"objects":[{"id":"a","components":[{"type":"LoadProbe","speed":-1e999}]}]})", "",
         "scenes/Probe.json: object 'a', field 'components[0].speed': number overflow"},
        {"in a template", "templates/Big.json", R"({"objects":[{"id":"root","scale":[1,1e400,1]}]})",
         R"({"objects":[{"id":"copy","template":"Big"}]})",
         "scenes/Probe.json: object 'copy', field 'template': templates/Big.json: object 'root', field "
         "'scale[1]'"},
        {"in a material", "materials/Big.json", R"({"color":[1,1,1,1e400]})",
         R"({"objects":[{"id":"m","components":[{"type":"LoadProbe","material":{"asset":"materials/Big"}}]}]})",
         "scenes/Probe.json: object 'm', field 'material': materials/Big.json: field 'color[3]': number "
         "overflow"},
        {"float field beyond float range", "scenes/Probe.json",
         R"({"objects":[{"id":"a","components":[{"type":"LoadProbe","speed":1e300}]}]})", "",
         "scenes/Probe.json: object 'a', field 'speed': number out of range"},
        {"int field given 1e20", "scenes/Probe.json",
         R"({"objects":[{"id":"a","components":[{"type":"LoadProbe","count":1e20}]}]})", "",
         "scenes/Probe.json: object 'a', field 'count': expected an integer from -2147483648 to 2147483647"},
        {"int field given 2^40", "scenes/Probe.json",
         R"({"objects":[{"id":"a","components":[{"type":"LoadProbe","count":1099511627776}]}]})", "",
         "scenes/Probe.json: object 'a', field 'count': expected an integer from"},
        {"int field given 2^64", "scenes/Probe.json",
         R"({"objects":[{"id":"a","components":[{"type":"LoadProbe","count":18446744073709551615}]}]})", "",
         "scenes/Probe.json: object 'a', field 'count': expected an integer from"},
        {"int in a layer list beyond int", "scenes/Probe.json",
         R"({"objects":[{"id":"a","components":[{"type":"LoadProbe","layers":[-3000000000]}]}]})", "",
         "scenes/Probe.json: object 'a', field 'layers': expected an integer from"},
        {"nesting beyond the bound", "scenes/Probe.json", nullptr, "",
         "scenes/Probe.json: nested deeper than 256 levels at line 1"},
        {"garbage after a NUL", "scenes/Probe.json", nullptr, "",
         "scenes/Probe.json: not valid JSON at line 1, column 15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null text marks the two rows whose text is built here: one is too long to write out,
        // and the other holds a NUL, at which a const char* would end.
        std::string text = c.text ? c.text : "";
        // The 300 brackets are balanced and every outer bracket is closed, so depth beyond 256 is
        // the only thing wrong with this text.
        if (std::string(c.what) == "nesting beyond the bound")
            text = R"({"objects":[{"id":"a","components":[{"type":"LoadProbe","label":)" +
                   std::string(300, '[') + std::string(300, ']') + "}]}]}";
        // The NUL is appended as a single char so that the string runs on past it. {"objects":[]}
        // is 14 characters long, which puts the NUL at column 15, the column the message must
        // name.
        if (std::string(c.what) == "garbage after a NUL")
            text = std::string(R"({"objects":[]})") + '\0' + "}}}";
        content_->write(c.file, text);
        LogCapture log;
        std::string error = loadText(*c.scene ? c.scene : text);
        // Only the start is compared, so a row may stop early, as "expected an integer from" does,
        // without repeating the limits.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
        // A refused load leaves no object behind, which also means the next row starts from an
        // empty world.
        EXPECT_EQ(World::current().objectCount(), 0u);
    }
}

// The byte ff occurs nowhere in UTF-8, c3 needs a continuation byte that 28 is not, and fe ff is a
// UTF-16 byte order mark. An error that quotes such input could carry the bad bytes along, so the
// message is checked as well as the refusal.
TEST_F(JsonFileTest, InvalidUtf8InAFileGivesAMessageThatIsValidUtf8) {
    for (const char* text :
         {"{\"objects\": [{\"id\": \"\xff\"}]}", "{\"objects\": [\xc3\x28]}", "\xfe\xff"}) {
        std::string error = loadText(text);
        EXPECT_NE(error, "");
        EXPECT_TRUE(validUtf8(error)) << error;
        EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
    }
}

TEST(JsonText, ReplacesEveryInvalidSequenceAndKeepsValidText) {
    struct Case {
        const char* in;
        // Expected text has one U+FFFD (ef bf bd) for each bad byte in these rows: two for the
        // overlong '/', three for the surrogate, two for the cut sequence. The literal with ff is
        // split before "b" because a hex escape would take the b as another digit.
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"gr\xc3\xbc\xc3\x9f", "gr\xc3\xbc\xc3\x9f"},
        {"\xf0\x9f\x8e\xb5 4-byte", "\xf0\x9f\x8e\xb5 4-byte"},
        {"a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b"},
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong '/'
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
        {"cut \xe2\x82", "cut \xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonFile::validUtf8(c.in), c.out) << c.in;
    // The library's own dump() throws on invalid UTF-8 by default; JsonFile::dump must write the
    // replacement character instead.
    nlohmann::json j = {{"msg", std::string("bad \xff byte")}};
    EXPECT_EQ(JsonFile::dump(j), "{\"msg\":\"bad \xef\xbf\xbd byte\"}");
}

TEST(JsonText, ParseNeverThrowsAndNamesTheLabel) {
    for (const char* text : {"[1e400]", "{\"a\": -1e309}", "{\"a\": \"\xff\"}", "[", "", "nul"}) {
        nlohmann::json j;
        std::string error;
        EXPECT_FALSE(JsonFile::parse(text, "x.json", j, error)) << text;
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the label.
        EXPECT_EQ(error.rfind("x.json: ", 0), 0u) << error;
        EXPECT_TRUE(validUtf8(error)) << error;
    }
    nlohmann::json j;
    std::string error;
    // Exactly 256 levels is still accepted; the bound refuses only what is deeper.
    EXPECT_TRUE(JsonFile::parse(std::string(256, '[') + std::string(256, ']'), "x", j, error)) << error;
}

TEST(JsonText, GuardTurnsALibraryExceptionIntoARefusal) {
    // Reading the string "text" as an int makes the library throw a type error. guard must return
    // false and put the label before the message, without the bracketed exception id that the
    // library writes in front.
    nlohmann::json j = {{"n", "text"}};
    std::string error;
    EXPECT_FALSE(JsonFile::guard("x.json", error, [&] { return j["n"].get<int>() == 1; }));
    EXPECT_EQ(error, "x.json: type must be number, but is string");
}

}  // namespace
