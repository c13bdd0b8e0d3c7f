/*
 * Tests a typed key-value store kept in an SQLite file, from single values up to killed processes
 * and damaged files. Most tests set values, flush or close, and then read through a second store
 * on the same path, because a store also answers from its own pending changes and would hide what
 * never reached the disk. Small tables of typed values drive one pair of helpers that picks the
 * setter or getter. Log lines are captured and counted, since the tests expect quiet normal use
 * and one line per problem. The shared store takes its path from Files, so that fixture puts both
 * shared objects back after each test.
 */
#include "engine/platform/KeyValueStore.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

using platform_test::fileContents;
using platform_test::folderEntries;
using platform_test::ScopedEnv;
using platform_test::TempFolder;
using platform_test::writeFile;
using ValueType = KeyValueStore::ValueType;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// One typed value, to drive the typed setters and getters from tables.
struct Value {
    // Says which one of the fields below counts; the others keep their initial values and are not
    // looked at.
    ValueType type = ValueType::Integer;
    int i = 0;
    bool b = false;
    float f = 0;
    double d = 0;
    std::string s;
    Bytes data;
};

// This and the five builders after it set the type and its matching field together, so a table
// entry cannot pair a type with the wrong field.
Value intValue(int v) {
    Value x;
    x.type = ValueType::Integer;
    x.i = v;
    return x;
}
Value boolValue(bool v) {
    Value x;
    x.type = ValueType::Bool;
    x.b = v;
    return x;
}
Value floatValue(float v) {
    Value x;
    x.type = ValueType::Float;
    x.f = v;
    return x;
}
Value doubleValue(double v) {
    Value x;
    x.type = ValueType::Double;
    x.d = v;
    return x;
}
Value stringValue(std::string v) {
    Value x;
    x.type = ValueType::String;
    x.s = std::move(v);
    return x;
}
Value dataValue(Bytes v) {
    Value x;
    x.type = ValueType::Data;
    x.data = std::move(v);
    return x;
}

// Picks the setter from the value's own type. A new ValueType needs a case here, in expectValue
// and in kDefaults.
void setValue(KeyValueStore& store, const std::string& key, const Value& v) {
    switch (v.type) {
        case ValueType::Integer:
            store.setIntegerForKey(key, v.i);
            break;
        case ValueType::Bool:
            store.setBoolForKey(key, v.b);
            break;
        case ValueType::Float:
            store.setFloatForKey(key, v.f);
            break;
        case ValueType::Double:
            store.setDoubleForKey(key, v.d);
            break;
        case ValueType::String:
            store.setStringForKey(key, v.s);
            break;
        case ValueType::Data:
            store.setDataForKey(key, v.data);
            break;
    }
}

// Defaults that no test case stores, so a fallback is always visible.
const Value kDefaults[] = {intValue(-99),       boolValue(true),          floatValue(-99.5f),
                           doubleValue(-99.25), stringValue("<default>"), dataValue({0xde, 0xad})};

const Value& defaultFor(ValueType type) {
    // Relies on the enumerators being numbered from 1 in the order of kDefaults: Integer, Bool,
    // Float, Double, String, Data. Reordering either one would pair a type with another type's
    // default.
    return kDefaults[static_cast<int>(type) - 1];
}

// Reads `key` as `type` (with that type's test default) and checks it against `expected`.
void expectValue(KeyValueStore& store, const std::string& key, ValueType type,
                 const Value& expected) {
    // Passed to the getter, so a missing or unconvertible value comes back as something the caller
    // can compare with.
    const Value& def = defaultFor(type);
    switch (type) {
        case ValueType::Integer:
            EXPECT_EQ(store.getIntegerForKey(key, def.i), expected.i);
            break;
        case ValueType::Bool:
            EXPECT_EQ(store.getBoolForKey(key, def.b), expected.b);
            break;
        case ValueType::Float: {
            float got = store.getFloatForKey(key, def.f);
            // NaN is not equal even to itself, so it needs a test of its own instead of EXPECT_EQ.
            if (std::isnan(expected.f))
                EXPECT_TRUE(std::isnan(got)) << got;
            else
                EXPECT_EQ(got, expected.f);  // exact: a float must come back bit for bit
            // -0.0 and 0.0 compare equal, so the check above would accept a lost sign; signbit
            // tells them apart.
            if (expected.f == 0) {
                EXPECT_EQ(std::signbit(got), std::signbit(expected.f));
            }
            break;
        }
        case ValueType::Double: {
            double got = store.getDoubleForKey(key, def.d);
            // The same special cases as for float: NaN by isnan, zeros by their sign.
            if (std::isnan(expected.d))
                EXPECT_TRUE(std::isnan(got)) << got;
            else
                EXPECT_EQ(got, expected.d);
            if (expected.d == 0) {
                EXPECT_EQ(std::signbit(got), std::signbit(expected.d));
            }
            break;
        }
        case ValueType::String:
            EXPECT_EQ(store.getStringForKey(key, def.s), expected.s);
            break;
        case ValueType::Data:
            EXPECT_EQ(store.getDataForKey(key, def.data), expected.data);
            break;
    }
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.ok());
        // Only names the file. It does not exist until a test opens a store on it or writes bytes
        // there.
        path_ = tmp_ / "store.sqlite";
    }
    TempFolder tmp_;
    std::string path_;
};

// --- typed round trips -------------------------------------------------------------------

struct RoundTripCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters and
    // digits.
    const char* name;
    Value value;
};

class KeyValueStoreRoundTrip : public KeyValueStoreTest,
                               public ::testing::WithParamInterface<RoundTripCase> {};

// Reads the value in three states: pending, flushed by the same store, and loaded by a new one. A
// fault in only one of these paths is thus told from the others by the failing line.
TEST_P(KeyValueStoreRoundTrip, ReadsBackBeforeAndAfterReopen) {
    const Value& v = GetParam().value;
    {
        // The inner scope destroys this store before the next one opens the file.
        KeyValueStore store;
        ASSERT_TRUE(store.open({path_}));
        setValue(store, "key", v);
        EXPECT_TRUE(store.hasKey("key"));
        expectValue(store, "key", v.type, v);  // visible at once, before any flush
        ASSERT_TRUE(store.flush());
        // Repeated because the flush may change where the store takes its answer from.
        expectValue(store, "key", v.type, v);
    }
    KeyValueStore store;
    ASSERT_TRUE(store.open({path_}));
    EXPECT_TRUE(store.hasKey("key"));
    expectValue(store, "key", v.type, v);
}

// Has NULs at the start and in the middle and bytes above 0x7f, so any handling as C text or ASCII
// would change it.
const Bytes kEightBytes = {0x00, 0x01, 0x7f, 0x80, 0xff, 0x00, 0x10, 0xfe};

// Values picked for how they tend to get lost: 0.1 has no exact binary form, so rounding through
// short text would show, and the denormal would vanish if flushed to zero. The string with NULs is
// built with length 4 because a plain literal would end after "a". The empty string and empty data
// must still count as present, as hasKey is checked for each.
INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, KeyValueStoreRoundTrip,
    ::testing::Values(
        RoundTripCase{"IntZero", intValue(0)}, RoundTripCase{"IntNegative", intValue(-7)},
        RoundTripCase{"IntMax", intValue(std::numeric_limits<int>::max())},
        RoundTripCase{"IntMin", intValue(std::numeric_limits<int>::min())},
        RoundTripCase{"BoolTrue", boolValue(true)}, RoundTripCase{"BoolFalse", boolValue(false)},
        RoundTripCase{"FloatTenth", floatValue(0.1f)},
        RoundTripCase{"FloatNegativeZero", floatValue(-0.0f)},
        RoundTripCase{"FloatLargest", floatValue(std::numeric_limits<float>::max())},
        RoundTripCase{"FloatDenormal", floatValue(std::numeric_limits<float>::denorm_min())},
        RoundTripCase{"FloatInfinity", floatValue(std::numeric_limits<float>::infinity())},
        RoundTripCase{"FloatNaN", floatValue(std::numeric_limits<float>::quiet_NaN())},
        RoundTripCase{"DoubleTenth", doubleValue(0.1)},
        RoundTripCase{"DoubleTiny", doubleValue(1e-300)},
        RoundTripCase{"DoubleLowest", doubleValue(std::numeric_limits<double>::lowest())},
        RoundTripCase{"DoubleMinusInfinity", doubleValue(-std::numeric_limits<double>::infinity())},
        RoundTripCase{"DoubleNaN", doubleValue(std::numeric_limits<double>::quiet_NaN())},
        RoundTripCase{"StringEmpty", stringValue("")},
        RoundTripCase{"StringPlain", stringValue("hello")},
        RoundTripCase{"StringUtf8", stringValue("h\xc3\xa9llo \xe2\x9c\x93")},
        RoundTripCase{"StringEmbeddedNul", stringValue(std::string("a\0b\0", 4))},
        RoundTripCase{"StringLooksLikeSql", stringValue("'); DROP TABLE kv; --")},
        RoundTripCase{"StringLong", stringValue(std::string(100000, 'z'))},
        RoundTripCase{"DataEightBytes", dataValue(kEightBytes)},
        RoundTripCase{"DataEmpty", dataValue({})},
        RoundTripCase{"DataLarge", dataValue(Bytes(70000, 0xab))}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

TEST_F(KeyValueStoreTest, KeysAreDataNotSql) {
    // Quotes, wildcards and a parameter marker would do harm if a key were pasted into a
    // statement. The last two share "nul" and differ only after the NUL, so cutting there would
    // make them one key. Both are 10 bytes long: 3 letters, the NUL and 6 more.
    const std::vector<std::string> keys = {"plain",
                                           "with space",
                                           "quote'",
                                           "double\"quote",
                                           "x'); DROP TABLE kv; --",
                                           "%_*?",
                                           "?1",
                                           "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
                                           std::string("nul\0inside", 10),
                                           std::string("nul\0other!", 10)};
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open({path_}));
        // Values start at 1, so none equals the default of 0 or the -1 used below, and two keys
        // falling together would show as a wrong number.
        for (size_t i = 0; i < keys.size(); ++i)
            store.setIntegerForKey(keys[i], static_cast<int>(i) + 1);
    }
    KeyValueStore store;
    ASSERT_TRUE(store.open({path_}));
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store.getIntegerForKey(keys[i], -1), static_cast<int>(i) + 1) << i;
    EXPECT_FALSE(store.hasKey("nul"));  // a key is never cut at an embedded NUL
    EXPECT_TRUE(store.checkIntegrity());
}

TEST_F(KeyValueStoreTest, MissingKeysGiveTheDefaultQuietly) {
    KeyValueStore store;
    ASSERT_TRUE(store.open({path_}));
    // Makes the store hold something, so the misses below are those of a single key and not of an
    // empty store.
    store.setIntegerForKey("other", 1);
    LogCapture cap;
    // Asks for the absent key once per type and expects that type's own default back.
    for (const Value& def : kDefaults) expectValue(store, "absent", def.type, def);
    EXPECT_FALSE(store.hasKey("absent"));
    // Without a default argument the getters fall back to zero or to an empty value.
    EXPECT_EQ(store.getIntegerForKey("absent"), 0);
    EXPECT_EQ(store.getStringForKey("absent"), "");
    EXPECT_TRUE(store.getDataForKey("absent").empty());
    EXPECT_TRUE(cap.lines().empty());
}

TEST_F(KeyValueStoreTest, DeleteRemovesTheValueDurably) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open({path_}));
        store.setStringForKey("gone", "x");
        store.setStringForKey("kept", "y");
        // Puts both rows on disk first, so the delete has to remove a stored row and not merely
        // cancel a pending set.
        ASSERT_TRUE(store.flush());
        store.deleteValueForKey("gone");
        // Deleting an unknown key is allowed and must not disturb the flush that follows.
        store.deleteValueForKey("never-there");
        EXPECT_FALSE(store.hasKey("gone"));
        EXPECT_EQ(store.getStringForKey("gone", "def"), "def");
        // Writes the deletion itself; the new store below would otherwise depend on the destructor
        // for it.
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore store;
    ASSERT_TRUE(store.open({path_}));
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_EQ(store.getStringForKey("kept"), "y");
}

// A key has one value whatever its type: the last set wins, and the old type leaves nothing behind
// to be read.
TEST_F(KeyValueStoreTest, OverwritingChangesTheType) {
    KeyValueStore store;
    ASSERT_TRUE(store.open({path_}));
    store.setStringForKey("k", "text");
    store.setIntegerForKey("k", 5);
    EXPECT_EQ(store.getIntegerForKey("k"), 5);
    store.setDataForKey("k", kEightBytes);
    EXPECT_EQ(store.getDataForKey("k"), kEightBytes);
}

TEST_F(KeyValueStoreTest, EmptyKeyIsRefusedWithALine) {
    KeyValueStore store;
    ASSERT_TRUE(store.open({path_}));
    LogCapture cap;
    // The set is dropped, so the read below gets its default of 7 and not 3. Each refused call
    // logs a line of its own.
    store.setIntegerForKey("", 3);
    EXPECT_EQ(cap.count("empty key"), 1u);
    EXPECT_EQ(store.getIntegerForKey("", 7), 7);
    EXPECT_EQ(cap.count("empty key"), 2u);
    EXPECT_EQ(cap.lines().size(), 2u);
}

// --- conversions between types -----------------------------------------------------------

struct ConversionCase {
    const char* name;
    // Written with the setter of its own type, then read with the getter of readAs.
    Value stored;
    ValueType readAs;
    std::optional<Value> expected;  // nullopt: the default, with one line naming the key
};

class KeyValueStoreConversion : public KeyValueStoreTest,
                                public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(KeyValueStoreConversion, ConvertsOrFallsBackWithOneLine) {
    const ConversionCase& c = GetParam();
    KeyValueStore store;
    ASSERT_TRUE(store.open({path_}));
    // The key carries the case's name, so the log check can tell that the line speaks of this very
    // key.
    const std::string key = std::string("conv-") + c.name;
    setValue(store, key, c.stored);
    LogCapture cap;
    // A case without an expected value must behave like a missing key and return the default for
    // the type asked for.
    expectValue(store, key, c.readAs, c.expected ? *c.expected : defaultFor(c.readAs));
    if (c.expected) {
        EXPECT_TRUE(cap.lines().empty());
    } else {
        EXPECT_EQ(cap.lines().size(), 1u);
        EXPECT_EQ(cap.count(key), 1u);
    }
    // Reading never rewrites what is stored.
    cap.clear();
    // Read back with its own type, to show that the conversion above did not replace the stored
    // value or its type.
    expectValue(store, key, c.stored.type, c.stored);
}

// Spelled out for float and double separately, so that no table entry depends on a conversion
// between the two.
const float kNaNf = std::numeric_limits<float>::quiet_NaN();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fractions are cut toward zero: -2.7 gives -2, not -3, and "4.9" gives 4. Text may have blanks
// around it and a plus sign, so " +42\n" is 42, but "12abc" is refused as a whole rather than read
// as 12. Values out of range are refused, not clamped: 1e300 fits neither int nor float, though
// infinity carries over from double to float. NaN survives only between the floating types, having
// no meaning as an int or a bool.
INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, KeyValueStoreConversion,
    ::testing::Values(
        ConversionCase{"IntAsBoolTrue", intValue(7), ValueType::Bool, boolValue(true)},
        ConversionCase{"IntAsBoolFalse", intValue(0), ValueType::Bool, boolValue(false)},
        ConversionCase{"IntAsFloat", intValue(7), ValueType::Float, floatValue(7)},
        ConversionCase{"IntAsDouble", intValue(-3), ValueType::Double, doubleValue(-3)},
        ConversionCase{"IntAsString", intValue(-42), ValueType::String, stringValue("-42")},
        ConversionCase{"IntAsData", intValue(7), ValueType::Data, std::nullopt},
        ConversionCase{"BoolAsInt", boolValue(true), ValueType::Integer, intValue(1)},
        ConversionCase{"BoolAsDouble", boolValue(true), ValueType::Double, doubleValue(1)},
        ConversionCase{"BoolAsString", boolValue(false), ValueType::String, stringValue("false")},
        ConversionCase{"FloatAsIntTruncates", floatValue(-2.7f), ValueType::Integer, intValue(-2)},
        ConversionCase{"FloatAsDouble", floatValue(2.5f), ValueType::Double, doubleValue(2.5)},
        ConversionCase{"FloatAsStringShortest", floatValue(0.1f), ValueType::String,
                       stringValue("0.1")},
        ConversionCase{"FloatAsBool", floatValue(0.5f), ValueType::Bool, boolValue(true)},
        ConversionCase{"DoubleAsFloat", doubleValue(3.75), ValueType::Float, floatValue(3.75f)},
        ConversionCase{"DoubleAsStringShortest", doubleValue(0.1), ValueType::String,
                       stringValue("0.1")},
        ConversionCase{"DoubleTooBigForInt", doubleValue(1e300), ValueType::Integer, std::nullopt},
        ConversionCase{"DoubleTooBigForFloat", doubleValue(1e300), ValueType::Float, std::nullopt},
        ConversionCase{"DoubleInfinityAsFloat", doubleValue(-HUGE_VAL), ValueType::Float,
                       floatValue(-HUGE_VALF)},
        ConversionCase{"NaNAsInt", doubleValue(kNaN), ValueType::Integer, std::nullopt},
        ConversionCase{"NaNAsBool", floatValue(kNaNf), ValueType::Bool, std::nullopt},
        ConversionCase{"NaNAsFloat", doubleValue(kNaN), ValueType::Float, floatValue(kNaNf)},
        ConversionCase{"StringAsInt", stringValue("42"), ValueType::Integer, intValue(42)},
        ConversionCase{"StringPaddedAsInt", stringValue(" +42\n"), ValueType::Integer,
                       intValue(42)},
        ConversionCase{"StringDecimalAsInt", stringValue("4.9"), ValueType::Integer, intValue(4)},
        ConversionCase{"StringWordAsInt", stringValue("abc"), ValueType::Integer, std::nullopt},
        ConversionCase{"StringTrailingJunkAsInt", stringValue("12abc"), ValueType::Integer,
                       std::nullopt},
        ConversionCase{"StringOutOfIntRange", stringValue("99999999999"), ValueType::Integer,
                       std::nullopt},
        ConversionCase{"StringEmptyAsInt", stringValue(""), ValueType::Integer, std::nullopt},
        ConversionCase{"StringTrueAsBool", stringValue("true"), ValueType::Bool, boolValue(true)},
        ConversionCase{"StringNoAsBool", stringValue("No"), ValueType::Bool, boolValue(false)},
        ConversionCase{"StringZeroAsBool", stringValue("0"), ValueType::Bool, boolValue(false)},
        ConversionCase{"StringMaybeAsBool", stringValue("maybe"), ValueType::Bool, std::nullopt},
        ConversionCase{"StringAsDouble", stringValue("2.5"), ValueType::Double, doubleValue(2.5)},
        ConversionCase{"StringExponentAsFloat", stringValue("1e3"), ValueType::Float,
                       floatValue(1000)},
        ConversionCase{"StringWordAsDouble", stringValue("x"), ValueType::Double, std::nullopt},
        ConversionCase{"StringAsData", stringValue("hi"), ValueType::Data, dataValue({'h', 'i'})},
        ConversionCase{"DataAsString", dataValue({'h', 'i'}), ValueType::String, stringValue("hi")},
        ConversionCase{"DataAsInt", dataValue(kEightBytes), ValueType::Integer, std::nullopt},
        ConversionCase{"DataAsBool", dataValue(kEightBytes), ValueType::Bool, std::nullopt},
        ConversionCase{"DataAsDouble", dataValue(kEightBytes), ValueType::Double, std::nullopt}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

// --- persistence and flushing ------------------------------------------------------------

TEST_F(KeyValueStoreTest, CloseFlushesAndReopenFindsEverything) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open({path_}));
        EXPECT_TRUE(store.isOpen());
        EXPECT_TRUE(store.isPersistent());
        EXPECT_EQ(store.path(), path_);
        store.setIntegerForKey("level", 12);
        store.setDataForKey("seed", kEightBytes);
        // No flush was called, so both values reach the file only if close writes them.
        store.close();
        EXPECT_FALSE(store.isOpen());
        // A closed store no longer reports the path it had.
        EXPECT_EQ(store.path(), "");
        // Reopening the same object, and the destructor, keep the same promise.
        ASSERT_TRUE(store.open({path_}));
        EXPECT_EQ(store.getIntegerForKey("level"), 12);
        // Left pending on purpose: the end of the scope must write it through the destructor.
        store.setBoolForKey("music", false);
    }
    KeyValueStore store;
    ASSERT_TRUE(store.open({path_}));
    EXPECT_EQ(store.getIntegerForKey("level"), 12);
    EXPECT_EQ(store.getDataForKey("seed"), kEightBytes);
    // The default is the opposite of the stored value, so a lost key cannot pass for false.
    EXPECT_EQ(store.getBoolForKey("music", true), false);
    EXPECT_TRUE(store.checkIntegrity());
}

// The browser copies the file to lasting storage after each commit: the listener must
// hear every flush that wrote something, and only those, with the values already on disk.
TEST_F(KeyValueStoreTest, FlushListenerHearsEachCommitOnly) {
    KeyValueStore store;
    ASSERT_TRUE(store.open({path_}));
    int heard = 0;
    // -1 is never stored, so it shows a listener that did not run or a reader that found nothing.
    int onDisk = -1;
    store.setFlushListener([&] {
        ++heard;
        // A second store sees only what is committed. Reading the new value here shows that the
        // listener runs after the commit, not before it.
        KeyValueStore reader;
        ASSERT_TRUE(reader.open({path_}));
        onDisk = reader.getIntegerForKey("level", -1);
    });
    // With nothing pending a flush still reports success, but there is no commit to announce.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(heard, 0) << "nothing was pending";
    store.setIntegerForKey("level", 3);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(onDisk, 3);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(heard, 1) << "a second flush had nothing to write";
    store.setIntegerForKey("level", 4);
    // The test ends on a flush, so the store has nothing left to commit, and no listener to call,
    // when the counters captured by reference go out of scope.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(onDisk, 4);
}

TEST_F(KeyValueStoreTest, OtherReadersSeeOnlyFlushedValues) {
    KeyValueStore writer;
    ASSERT_TRUE(writer.open({path_}));
    writer.setIntegerForKey("score", 1);
    ASSERT_TRUE(writer.flush());
    writer.setIntegerForKey("score", 2);
    // The writer sees its own pending 2 while the file still holds 1.
    EXPECT_EQ(writer.getIntegerForKey("score"), 2);

    KeyValueStore reader;
    ASSERT_TRUE(reader.open({path_}));
    EXPECT_EQ(reader.getIntegerForKey("score"), 1);
    ASSERT_TRUE(writer.flush());
    // The same reader, not reopened, must pick up the new commit; a value remembered from its
    // first read would still be 1.
    EXPECT_EQ(reader.getIntegerForKey("score"), 2);
    EXPECT_TRUE(writer.flush());  // nothing pending: still fine
}

// Runs `body` in a child process that dies by SIGKILL when the body returns, so nothing is
// closed or flushed on the way out (the body must not destroy its store either).
void inKilledChild(const std::function<void()>& body) {
    // The child starts with a copy of the parent's memory, so the body can use path_ and the other
    // captures, but nothing it changes in memory comes back. Only files carry its results.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Has the kernel kill the child if the parent dies first, so an aborted test run leaves no
        // stray process.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        body();
        // SIGKILL cannot be caught, so no destructor, exit handler or buffered write gets a chance
        // to run.
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Also catches a body that gave up early: _exit(2) ends the child without a signal, and the
    // raw status printed on Linux is then 512, the code shifted left by 8.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
}

TEST_F(KeyValueStoreTest, CrashKeepsFlushedValuesAndDropsUnflushedOnes) {
    inKilledChild([&] {
        // Never destroyed: the destructor would flush.
        KeyValueStore& store = *new KeyValueStore;
        // gtest checks in the child would not reach the parent's results, so each failing step
        // leaves with its own exit code.
        if (!store.open({path_})) _exit(2);
        store.setIntegerForKey("flushed", 1);
        store.setStringForKey("name", "first");
        if (!store.flush()) _exit(3);
        // From here on nothing is flushed: an overwrite, a new key and a deletion, the three kinds
        // of change that the kill must undo.
        store.setIntegerForKey("flushed", 2);
        store.setIntegerForKey("unflushed", 3);
        store.deleteValueForKey("name");
    });
    // Opening after the kill must find exactly the state of the one flush: the old number, no new
    // key, and the deleted name still there.
    KeyValueStore store;
    ASSERT_TRUE(store.open({path_}));
    EXPECT_TRUE(store.checkIntegrity());
    EXPECT_EQ(store.getIntegerForKey("flushed"), 1);
    EXPECT_FALSE(store.hasKey("unflushed"));
    EXPECT_EQ(store.getStringForKey("name"), "first");
}

// The writer of the kill test: each iteration sets a consistent group of keys, flushes,
// then reports the flushed counter to the parent.
[[noreturn]] void runWriter(const std::string& path, int reportFd) {
    // This store is never closed, as the loop ends only by the kill or by _exit, which runs no
    // destructors.
    KeyValueStore store;
    if (!store.open({path})) _exit(2);
    // Goes on from the stored value, so the counter keeps rising from round to round on the same
    // file.
    int counter = store.getIntegerForKey("counter", 0);
    for (;;) {
        ++counter;
        store.setIntegerForKey("counter", counter);
        store.setDoubleForKey("half", counter * 0.5);
        store.setStringForKey("name", "n" + std::to_string(counter));
        Bytes blob(8);
        // Stores the counter with its lowest byte first: 258 gives 2, 1 and six zeros. It is
        // widened to 64 bits because shifting a 32-bit int by 32 or more is undefined.
        for (int i = 0; i < 8; ++i) blob[i] = static_cast<uint8_t>(uint64_t(counter) >> (8 * i));
        store.setDataForKey("blob", blob);
        store.setBoolForKey("even", counter % 2 == 0);
        // Filler grows the file past a few pages so checkpoints happen during the run.
        store.setStringForKey("filler-" + std::to_string(counter % 64), std::string(300, 'f'));
        // The flush must come before the report. The parent takes each reported number as a
        // promise that it is on disk.
        if (!store.flush()) _exit(3);
        int64_t report = counter;
        // Writes this small to a pipe are not split, so the kill cannot leave half a report
        // behind.
        if (write(reportFd, &report, sizeof report) != sizeof report) _exit(4);
    }
}

// Reads 8-byte reports until the deadline (or EOF); returns how many arrived.
int readReports(int fd, std::chrono::steady_clock::time_point deadline, int64_t& last,
                bool stopAtFirst) {
    // Counts the reports that arrived, while last keeps the newest one; if none arrive, last keeps
    // the caller's value.
    int count = 0;
    // Holds bytes not yet made into a report. If 20 bytes have come in, two reports are taken out
    // and 4 bytes wait for the next read.
    std::string pending;
    for (;;) {
        // Worked out afresh on each pass, so many short waits cannot add up to more than the
        // deadline allows.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        // A timeout and an interrupted poll both go back to the top, where the clock decides
        // whether to stop.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;  // EOF: the writer is gone
        pending.append(buffer, static_cast<size_t>(n));
        while (pending.size() >= sizeof(int64_t)) {
            // Copied rather than cast, since a string's buffer is not an int64_t and need not be
            // aligned like one.
            std::memcpy(&last, pending.data(), sizeof last);
            pending.erase(0, sizeof last);
            ++count;
        }
        if (stopAtFirst && count > 0) break;
    }
    return count;
}

TEST_F(KeyValueStoreTest, KilledWriterNeverLosesAFlushedValue) {
    // A fresh seed each run varies the moment of the kill; the trace prints it with any failure.
    // The exact timing still depends on the machine.
    unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int64_t reported = 0;

    // All rounds use the same file, so each writer after the first opens a store whose last user
    // was killed.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child keeps only the writing end. runWriter does not return, so the child never
            // falls through into the parent's checks.
            close(fds[0]);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            runWriter(path_, fds[1]);
        }
        // The parent has to give up its copy of the writing end, or reading would never reach EOF
        // after the child dies.
        close(fds[1]);

        // Wait until the writer is surely running, then kill it at a random moment.
        using Clock = std::chrono::steady_clock;
        // Starts at the old number, so a round without any report fails the check that last has
        // grown.
        int64_t last = reported;
        // The long limit only covers a slow start, as the call returns with the first report.
        int first = readReports(fds[0], Clock::now() + std::chrono::seconds(20), last, true);
        // The remainder is 0 to 299, so the kill comes 20 to 319 ms after the first report.
        auto killAt = Clock::now() + std::chrono::milliseconds(random() % 300 + 20);
        readReports(fds[0], killAt, last, false);
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Takes in the reports still waiting in the pipe when the writer died. Without them,
        // reported would be too low and the upper bound on the counter below could fail for no
        // reason. EOF normally ends this long before the 5 seconds.
        readReports(fds[0], Clock::now() + std::chrono::seconds(5), last, false);
        close(fds[0]);
        // Checked only after the child has been reaped and the pipe closed, because a failed
        // ASSERT returns at once and would skip that cleanup.
        ASSERT_GT(first, 0) << "the writer never flushed";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped on its own, status " << status;
        EXPECT_GT(last, reported);
        reported = last;

        KeyValueStore store;
        ASSERT_TRUE(store.open({path_}));
        EXPECT_TRUE(store.checkIntegrity());
        int counter = store.getIntegerForKey("counter", -1);
        // The kill may land after a commit and before its report, never before a reported one.
        EXPECT_GE(counter, reported);
        // The writer commits one step per report, so it can be ahead by one at most: killed
        // between flush and write after reporting 41, it leaves 42 in the file.
        EXPECT_LE(counter, reported + 1);
        // One flush is one transaction: the whole group belongs to the same iteration.
        EXPECT_EQ(store.getDoubleForKey("half", -1), counter * 0.5);
        EXPECT_EQ(store.getStringForKey("name"), "n" + std::to_string(counter));
        Bytes blob = store.getDataForKey("blob");
        // Fatal, so the loop below never indexes past a short or missing blob.
        ASSERT_EQ(blob.size(), 8u);
        int64_t fromBlob = 0;
        // Puts the bytes together again in the order runWriter split them, lowest first.
        for (int i = 0; i < 8; ++i) fromBlob |= int64_t(blob[i]) << (8 * i);
        EXPECT_EQ(fromBlob, counter);
        // The default is the wrong answer for this counter, so a missing key fails instead of
        // passing by luck.
        EXPECT_EQ(store.getBoolForKey("even", counter % 2 != 0), counter % 2 == 0);
        // A commit that was never reported still counts: the next writer starts from it, so its
        // reports must go beyond it.
        reported = std::max<int64_t>(reported, counter);
        store.close();
    }
}

// --- damaged and unusable files ----------------------------------------------------------

std::string pseudoRandomBytes(size_t size) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (auto& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// A real store of ~45 KB whose third page is then overwritten, or which is cut short.
std::string damagedStore(const std::string& scratchPath, bool truncate) {
    {
        // The scope closes the store before its bytes are read, so the pending values are flushed
        // into the file that fileContents then copies.
        KeyValueStore store;
        store.open({scratchPath});
        for (int i = 0; i < 500; ++i)
            store.setStringForKey("key" + std::to_string(1000 + i), std::string(50, 'v'));
    }
    std::string bytes = fileContents(scratchPath).value_or("");
    // A file under four pages of 4096 bytes would be too small to damage as planned. It is
    // returned intact, and the caller then fails for lack of a log line.
    if (bytes.size() < 4 * 4096) return bytes;
    // Half of the file keeps the header and the first pages but loses pages that the rest refers
    // to.
    if (truncate) return bytes.substr(0, bytes.size() / 2);
    // The third page starts at byte 8192. The loop changes the 300 bytes from 8208 to 8507,
    // leaving the page's first 16 bytes and the file's size as they were.
    for (size_t i = 2 * 4096 + 16; i < 2 * 4096 + 316; ++i) bytes[i] = '\xa5';
    return bytes;
}

std::string foreignDatabase(const std::string& scratchPath) {
    sqlite3* db = nullptr;
    sqlite3_open(scratchPath.c_str(), &db);
    // A sound SQLite file with a table named kv but other columns: nothing is corrupt, yet the
    // store cannot use it, so a check of the pages alone would let it through.
    sqlite3_exec(db, "CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    return fileContents(scratchPath).value_or("");
}

// A real store in which one key's bytes were changed in place, so that the
// table's rows are no longer in key order: every page reads, but a lookup
// may miss a key that is there, and a set may then land beside it unseen.
std::string keysOutOfOrder(const std::string& scratchPath) {
    {
        // Writes key1000 to key1019 and closes the file, so that they are stored in key order
        // before one is changed.
        KeyValueStore store;
        store.open({scratchPath});
        for (int i = 0; i < 20; ++i) store.setIntegerForKey("key" + std::to_string(1000 + i), i);
    }
    std::string bytes = fileContents(scratchPath).value_or("");
    const size_t at = bytes.find("key1000");
    // key1000 becomes zey1000, which should now sort after key1019 but still lies in the place of
    // the first key. Keeping the length leaves every offset in the page valid.
    if (at != std::string::npos) bytes[at] = 'z';
    return bytes;
}

struct DamageCase {
    const char* name;
    // A plain function pointer, so a table lambda cannot capture anything. It may build a store at
    // scratchPath and returns the bytes to plant, not a path.
    std::string (*make)(const std::string& scratchPath);
};

class KeyValueStoreDamaged : public KeyValueStoreTest,
                             public ::testing::WithParamInterface<DamageCase> {};

TEST_P(KeyValueStoreDamaged, IsMovedAsideWithOneLineAndAFreshStoreStarts) {
    const std::string original = GetParam().make(tmp_ / "scratch.sqlite");
    // An empty result would mean that the damaged file could not be built, and the test would then
    // say nothing about damage.
    ASSERT_FALSE(original.empty());
    std::error_code ec;
    // Clears away the helper's file before the store is opened; the error code overload keeps a
    // failed removal from throwing.
    fs::remove(tmp_ / "scratch.sqlite", ec);
    writeFile(path_, original);

    LogCapture cap;
    KeyValueStore store;
    // Success, unlike the fallback to memory: once the bad file is out of the way, the new store
    // is on disk at the same path.
    EXPECT_TRUE(store.open({path_}));
    EXPECT_TRUE(store.isPersistent());
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.count(path_), 1u);

    std::vector<std::string> aside;
    // Anything with this prefix counts, so a second moved file, or a side file moved along with
    // it, would also break the count of one.
    for (const auto& name : folderEntries(tmp_.path()))
        if (name.rfind("store.sqlite.corrupt-", 0) == 0) aside.push_back(name);
    ASSERT_EQ(aside.size(), 1u);
    // Compared without printing: a failure would dump kilobytes of binary.
    std::optional<std::string> kept = fileContents(tmp_ / aside[0]);
    // The old file must be kept byte for byte, so that it can still be examined or rescued by
    // hand.
    EXPECT_TRUE(kept == original) << "moved file has " << (kept ? kept->size() : 0)
                                  << " bytes, the original " << original.size();
    EXPECT_EQ(cap.count(aside[0]), 1u);  // the line says where the old file went

    // Several of the damaged files did hold key1000. The fresh store starts empty and takes
    // nothing over from them.
    EXPECT_FALSE(store.hasKey("key1000"));
    store.setDataForKey("seed", kEightBytes);
    store.close();
    // Shows that the replacement is itself a sound file: it opens again, keeps its value and adds
    // no second log line.
    ASSERT_TRUE(store.open({path_}));
    EXPECT_EQ(store.getDataForKey("seed"), kEightBytes);
    EXPECT_TRUE(store.checkIntegrity());
    EXPECT_EQ(cap.lines().size(), 1u);
}

// The cases go from files that are no database at all, through real stores with broken pages or a
// missing half, to files whose pages all read but whose table or key order is wrong. The later
// ones need more than a look at the file header to be noticed.
INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, KeyValueStoreDamaged,
    ::testing::Values(
        DamageCase{"Text",
                   [](const std::string&) {
                       std::string text;
                       for (int i = 0; i < 200; ++i) text += "this is not a database\n";
                       return text;
                   }},
        DamageCase{"RandomBytes", [](const std::string&) { return pseudoRandomBytes(8192); }},
        DamageCase{"FewBytes", [](const std::string&) { return std::string("garbage!!"); }},
        DamageCase{"OverwrittenPage",
                   [](const std::string& scratch) { return damagedStore(scratch, false); }},
        DamageCase{"Truncated",
                   [](const std::string& scratch) { return damagedStore(scratch, true); }},
        DamageCase{"ForeignDatabase", foreignDatabase},
        DamageCase{"KeysOutOfOrder", keysOutOfOrder}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(KeyValueStoreTest, DamagedFileTakesItsWriteAheadLogAlong) {
    writeFile(path_, pseudoRandomBytes(4096));
    // SQLite looks for its write-ahead log at the database's path plus "-wal". Left in place, this
    // file would sit beside the fresh store as if it were its own.
    writeFile(path_ + "-wal", "stale log of the damaged file");
    KeyValueStore store;
    ASSERT_TRUE(store.open({path_}));
    std::string aside;
    // The moved log shares the prefix, so names containing "-wal" are passed over to find the
    // database itself.
    for (const auto& name : folderEntries(tmp_.path()))
        if (name.rfind("store.sqlite.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos)
            aside = name;
    ASSERT_FALSE(aside.empty());
    // The log keeps the database's new name plus "-wal", so the two still belong together after
    // the move.
    EXPECT_EQ(fileContents(tmp_ / (aside + "-wal")),
              std::optional<std::string>("stale log of the damaged file"));
    // The new store must work and reopen without being affected by the old log.
    store.setIntegerForKey("fresh", 1);
    store.close();
    ASSERT_TRUE(store.open({path_}));
    EXPECT_EQ(store.getIntegerForKey("fresh"), 1);
}

struct UnusableCase {
    const char* name;
    bool needsPermissions;                          // meaningless for root, who may write anywhere
    std::string (*prepare)(const TempFolder& tmp);  // returns the store path
};

class KeyValueStoreUnusable : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(KeyValueStoreUnusable, FallsBackToMemoryWithOneLineAndTouchesNothing) {
    const UnusableCase& c = GetParam();
    if (c.needsPermissions && geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
    TempFolder tmp;
    ASSERT_TRUE(tmp.ok());
    // Runs before the log capture and the snapshots, so what it creates or logs is not blamed on
    // the store under test.
    std::string path = c.prepare(tmp);
    // This and the list of entries are the state to compare with at the end: a failed open must
    // not change the path, add side files or move anything aside.
    std::optional<std::string> before = fileContents(path);
    std::vector<std::string> entriesBefore = folderEntries(tmp.path());

    LogCapture cap;
    KeyValueStore store;
    // False means that nothing will be kept, not that the store is unusable: it is open all the
    // same and works in memory.
    EXPECT_FALSE(store.open({path}));
    EXPECT_TRUE(store.isOpen());
    EXPECT_FALSE(store.isPersistent());
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.count(path), 1u);

    // The session still works from memory.
    EXPECT_EQ(store.getIntegerForKey("level", 4), 4);
    store.setIntegerForKey("level", 9);
    store.setDataForKey("seed", kEightBytes);
    // Succeeds although no file is behind it, so callers need no special case for a store in
    // memory.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.getIntegerForKey("level", 4), 9);
    EXPECT_EQ(store.getDataForKey("seed"), kEightBytes);
    EXPECT_TRUE(store.checkIntegrity());
    store.close();
    // Still the one line from open; later sets, flushes and the close do not repeat the complaint.
    EXPECT_EQ(cap.lines().size(), 1u);

    EXPECT_EQ(fileContents(path), before);
    EXPECT_EQ(folderEntries(tmp.path()), entriesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, KeyValueStoreUnusable,
    ::testing::Values(UnusableCase{"ParentIsAFile", false,
                                   [](const TempFolder& tmp) {
                                       // A regular file stands where the store's folder would have
                                       // to be, so the folder can be neither created nor entered.
                                       writeFile(tmp / "file", "x");
                                       return tmp / "file/store.sqlite";
                                   }},
                      UnusableCase{"PathIsAFolder", false,
                                   [](const TempFolder& tmp) {
                                       fs::create_directories(tmp / "store.sqlite");
                                       return tmp / "store.sqlite";
                                   }},
                      UnusableCase{"FolderNotWritable", true,
                                   [](const TempFolder& tmp) {
                                       fs::create_directories(tmp / "locked");
                                       // 0555 lets the folder be listed and entered but allows no
                                       // new file in it.
                                       chmod((tmp / "locked").c_str(), 0555);
                                       return tmp / "locked/store.sqlite";
                                   }},
                      UnusableCase{"FileReadOnly", true,
                                   [](const TempFolder& tmp) {
                                       {
                                           // Builds a real store first, and the scope closes it
                                           // before the mode changes. The file is therefore sound,
                                           // and only the missing write permission makes it
                                           // unusable.
                                           KeyValueStore store;
                                           store.open({tmp / "store.sqlite"});
                                           store.setIntegerForKey("level", 2);
                                       }
                                       chmod((tmp / "store.sqlite").c_str(), 0444);
                                       return tmp / "store.sqlite";
                                   }}),
    [](const ::testing::TestParamInfo<UnusableCase>& info) { return info.param.name; });

// --- the default path and the shared store -----------------------------------------------

class KeyValueStoreShared : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.ok()); }
    void TearDown() override {
        // The store goes first: its close flushes pending values to the path it opened, while the
        // temp folder still exists. Both objects outlive the test, so a store left open would hand
        // this test's file to the next one.
        KeyValueStore::shared().close();
        Files::shared().reset();
    }
    TempFolder tmp_;
};

TEST_F(KeyValueStoreShared, OpensLazilyInTheDataFolder) {
    // Has to come before the first use of the store, because the path is chosen when the store
    // opens.
    Files::shared().setWritableFolder(tmp_ / "data");
    KeyValueStore& store = KeyValueStore::shared();
    EXPECT_EQ(&store, &KeyValueStore::shared());
    // There is no call to open: the first set on the shared store opens it at the default path.
    store.setIntegerForKey("stars", 3);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.path(), tmp_ / "data/store.sqlite");
    store.close();
    EXPECT_TRUE(fs::exists(tmp_ / "data/store.sqlite"));
    // Closed, it opens again on the next use and finds what the close flushed.
    EXPECT_EQ(store.getIntegerForKey("stars"), 3);
    EXPECT_TRUE(store.isOpen());
}

TEST_F(KeyValueStoreShared, DefaultPathFollowsXdgDataHome) {
    // Works only while Files has no override, which would beat the variable; the reset in TearDown
    // sees to that for the tests of this fixture.
    ScopedEnv xdg("XDG_DATA_HOME", tmp_ / "xdg");
    KeyValueStore store;
    // Without a path the store asks for the writable folder and puts store.sqlite in it.
    ASSERT_TRUE(store.open());
    EXPECT_EQ(store.path(), tmp_ / "xdg/sweetfall/store.sqlite");
    store.close();
    EXPECT_TRUE(fs::exists(tmp_ / "xdg/sweetfall/store.sqlite"));
}

TEST(KeyValueStoreClosed, OwnInstanceStaysClosedAndDropsSetsWithALine) {
    KeyValueStore store;
    LogCapture cap;
    EXPECT_FALSE(store.isOpen());
    // Only the shared store opens itself on use. Any other instance drops the value and names the
    // key in the log, so the read below gets its default.
    store.setIntegerForKey("level", 3);
    EXPECT_EQ(cap.count("level"), 1u);
    EXPECT_EQ(store.getIntegerForKey("level", 8), 8);
    EXPECT_FALSE(store.hasKey("level"));
    // Succeeds because the dropped set left nothing pending, while the integrity check below fails
    // for want of a database to look at.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.checkIntegrity());
    EXPECT_FALSE(store.isOpen());
}

}  // namespace
}  // namespace engine
