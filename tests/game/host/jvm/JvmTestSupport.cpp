/*
 * Runs one JVM inside the test process and wraps the JNI calls the tests need to drive its Java
 * classes. The first helper used starts the JVM through started(), which also installs the game's
 * host channel and registers the native methods; later calls reuse the same instance. The class
 * helpers each fetch the calling thread's JNIEnv, look the class up by path, do their work and
 * release the local reference. A missing class fails the running test and yields a fallback value
 * instead of a crash.
 */
#include "JvmTestSupport.h"

#include "engine/base/Log.h"
#include "game/host/HostChannel.h"
#include "game/host/jni/JniHostChannel.h"

#include <gtest/gtest.h>
#include <jvmti.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace host_test {
namespace {

// Owns the channel for the rest of the process, since HostChannel::install receives only a raw
// pointer to it. jvmti stays null when the JVM offers no such environment.
struct Jvm {
    JavaVM* vm = nullptr;
    jvmtiEnv* jvmti = nullptr;
    std::unique_ptr<JniHostChannel> channel;
};

// The steps after the static's construction hold no lock, so the first call must finish before
// another thread makes one.
Jvm& started() {
    static Jvm jvm;
    if (jvm.vm) return jvm;
    // An unset variable, or any value but "lacking", selects the full set of classes.
    const char* variant = std::getenv("SWEETFALL_TEST_HOST_VARIANT");
    const bool lacking = variant && std::strcmp(variant, "lacking") == 0;
    // Must stay alive until JNI_CreateJavaVM returns, as the options below point into its buffer.
    std::string classPath =
        std::string("-Djava.class.path=") +
        (lacking ? SWEETFALL_TEST_LACKING_HOST_CLASSES : SWEETFALL_TEST_HOST_CLASSES);
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        // Keep the heap small; the tests make few objects.
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-Xss1m"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    // An option the JVM does not know then makes creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* e = nullptr;
    // Creation also attaches the calling thread, which makes e usable straight away. On failure
    // nothing here could work, so the process stops.
    if (JNI_CreateJavaVM(&jvm.vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) {
        ADD_FAILURE() << "the JVM did not start";
        std::abort();
    }
    jvm.vm->GetEnv(reinterpret_cast<void**>(&jvm.jvmti), JVMTI_VERSION_1_2);
    if (jvm.jvmti) {
        jvmtiCapabilities caps{};
        // JVMTI allows FollowReferences only with this capability.
        caps.can_tag_objects = 1;
        jvm.jvmti->AddCapabilities(&caps);
    }
    jvm.channel = std::make_unique<JniHostChannel>(jvm.vm);
    HostChannel::install(jvm.channel.get());
    // The result is not checked: with the lacking classes it is false, and the JVM is still
    // wanted.
    registerHostNatives(e);
    return jvm;
}

// Returns a local reference that the caller must delete, or null after failing the test. The
// pending Java exception is cleared first because most JNI calls are not allowed while one is set.
jclass findClass(JNIEnv* e, const char* classPath) {
    jclass cls = e->FindClass(classPath);
    if (!cls) {
        e->ExceptionClear();
        ADD_FAILURE() << "no stand-in class " << classPath;
    }
    return cls;
}

// Counted on the JVM's own thread, handed over through the JVM, which the
// thread sanitizer cannot see: only atomic operations touch it.
std::atomic<long> jniLocals{0};

jint JNICALL countJniLocal(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo*, jlong, jlong,
                           jlong, jlong*, jlong*, jint, void*) {
    if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL) ++jniLocals;
    return 0;  // roots only: the objects they lead to do not matter here
}

}  // namespace

JNIEnv* env() {
    Jvm& jvm = started();
    void* e = nullptr;
    // A thread the JVM has not seen yet is attached here, and nothing in these helpers detaches
    // it.
    if (jvm.vm->GetEnv(&e, JNI_VERSION_1_8) != JNI_OK) jvm.vm->AttachCurrentThread(&e, nullptr);
    return static_cast<JNIEnv*>(e);
}

std::string drain(const char* classPath) {
    JNIEnv* e = env();
    jclass cls = findClass(e, classPath);
    if (!cls) return "<no class>";
    jmethodID id = e->GetStaticMethodID(cls, "drain", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(e->CallStaticObjectMethod(cls, id));
    std::string out;
    if (text) {
        // The characters belong to the JVM, so they are copied into out before the release.
        const char* chars = e->GetStringUTFChars(text, nullptr);
        out = chars;
        e->ReleaseStringUTFChars(text, chars);
        e->DeleteLocalRef(text);
    }
    e->DeleteLocalRef(cls);
    return out;
}

void setStaticBool(const char* classPath, const char* field, bool value) {
    JNIEnv* e = env();
    jclass cls = findClass(e, classPath);
    if (!cls) return;
    e->SetStaticBooleanField(cls, e->GetStaticFieldID(cls, field, "Z"),
                             value ? JNI_TRUE : JNI_FALSE);
    e->DeleteLocalRef(cls);
}

bool getStaticBool(const char* classPath, const char* field) {
    JNIEnv* e = env();
    jclass cls = findClass(e, classPath);
    if (!cls) return false;
    const bool value = e->GetStaticBooleanField(cls, e->GetStaticFieldID(cls, field, "Z"));
    e->DeleteLocalRef(cls);
    return value;
}

// Answers -1 when the class is missing, besides failing the test.
int getStaticInt(const char* classPath, const char* field) {
    JNIEnv* e = env();
    jclass cls = findClass(e, classPath);
    if (!cls) return -1;
    const int value = e->GetStaticIntField(cls, e->GetStaticFieldID(cls, field, "I"));
    e->DeleteLocalRef(cls);
    return value;
}

// The arguments go to the JVM unchecked, so their number and types must match the signature:
// "(III)V" needs exactly three ints.
void callStatic(const char* classPath, const char* method, const char* signature, ...) {
    JNIEnv* e = env();
    jclass cls = findClass(e, classPath);
    if (!cls) return;
    jmethodID id = e->GetStaticMethodID(cls, method, signature);
    ASSERT_NE(id, nullptr) << classPath << "." << method << signature;
    va_list args;
    va_start(args, signature);
    e->CallStaticVoidMethodV(cls, id, args);
    va_end(args);
    // The exception is cleared so that later JNI calls are valid, and ADD_FAILURE does not return,
    // so the class reference is still released.
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        e->ExceptionClear();
        ADD_FAILURE() << classPath << "." << method << " threw";
    }
    e->DeleteLocalRef(cls);
    // The stand-ins join the Java threads they start, but the thread
    // sanitizer cannot see a join made inside the JVM. Every native call of
    // those threads wrote through the log, under its lock: taking that lock
    // here orders their writes before what the test reads next.
    engine::Log::minLevel();
}

long jniLocalReferences() {
    Jvm& jvm = started();
    if (!jvm.jvmti) {
        ADD_FAILURE() << "no JVMTI environment";
        return -1;
    }
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = countJniLocal;
    // The counter is shared by all calls, so each one starts it again from zero.
    jniLocals.store(0);
    // With no starting object the walk begins at the heap roots, which include every thread's JNI
    // locals. It is finished when the call returns.
    jvm.jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, nullptr);
    return jniLocals.load();
}

}  // namespace host_test
