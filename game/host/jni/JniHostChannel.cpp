/*
 * Carries host calls over JNI. Each call gets an environment for the current thread, resolves
 * class and method through find, calls, then clears any Java exception and frees its local
 * references. Classes and methods are looked up anew every time; nothing is cached.
 */
#include "game/host/jni/JniHostChannel.h"

#include "engine/base/Log.h"

namespace {

// Clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

// A thread the JVM does not know is attached as a daemon, so it does not hold up JVM shutdown. It
// stays attached, and later calls on it succeed at GetEnv.
JNIEnv* JniHostChannel::env() const {
    if (!vm_) return nullptr;
    void* env = nullptr;
    const jint got = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    if (got == JNI_EDETACHED && vm_->AttachCurrentThreadAsDaemon(&env, nullptr) == JNI_OK)
        return static_cast<JNIEnv*>(env);
    engine::Log::warning("host: no JNI environment on this thread; call skipped");
    return nullptr;
}

// On true the caller owns the local reference in cls and must delete it; on false it is already
// released. A failed lookup leaves a Java exception pending, which must be cleared before further
// JNI calls are made.
bool JniHostChannel::find(JNIEnv* env, const char* classPath, const char* method,
                          const char* signature, jclass& cls, jmethodID& id) const {
    if (!classPath || !method) return false;
    cls = env->FindClass(classPath);
    if (clearException(env) || !cls) {
        if (cls) env->DeleteLocalRef(cls);
        return false;
    }
    id = env->GetStaticMethodID(cls, method, signature);
    if (clearException(env) || !id) {
        env->DeleteLocalRef(cls);
        return false;
    }
    return true;
}

bool JniHostChannel::callStaticVoid(const char* classPath, const char* method,
                                    const char* signature, const std::vector<HostArg>& args) {
    JNIEnv* e = env();
    if (!e) return false;
    jclass cls = nullptr;
    jmethodID id = nullptr;
    if (!find(e, classPath, method, signature, cls, id)) return false;
    // One jvalue per argument, in signature order; the member filled in must match the type the
    // signature names at that position.
    std::vector<jvalue> values(args.size());
    std::vector<jobject> strings;
    bool ready = true;
    for (size_t i = 0; i < args.size(); ++i) {
        switch (args[i].kind) {
            case HostArg::Kind::String: {
                jstring s = e->NewStringUTF(args[i].text.c_str());
                if (clearException(e) || !s) {
                    ready = false;
                    // Leaves only the switch. The loop goes on, but ready now blocks the call, and
                    // the strings already made are still freed below.
                    break;
                }
                strings.push_back(s);
                values[i].l = s;
                break;
            }
            case HostArg::Kind::Int:
                values[i].i = args[i].number;
                break;
            case HostArg::Kind::Float:
                values[i].f = args[i].real;
                break;
        }
    }
    if (ready) {
        e->CallStaticVoidMethodA(cls, id, values.data());
        if (clearException(e))
            engine::Log::writef(engine::LogLevel::Warning, "host: %s.%s threw; ignored", classPath,
                                method);
    }
    // Local references are otherwise freed only when native code returns to Java, so on a
    // long-running native thread they would pile up.
    for (jobject s : strings) e->DeleteLocalRef(s);
    e->DeleteLocalRef(cls);
    // True means the call was made, even if the Java method threw; false after a successful lookup
    // means a string could not be created.
    return ready;
}

std::optional<bool> JniHostChannel::callStaticBool(const char* classPath, const char* method) {
    JNIEnv* e = env();
    if (!e) return std::nullopt;
    jclass cls = nullptr;
    jmethodID id = nullptr;
    if (!find(e, classPath, method, "()Z", cls, id)) return std::nullopt;
    const jboolean answer = e->CallStaticBooleanMethod(cls, id);
    // Checked before the answer is used, because the returned value means nothing after an
    // exception.
    const bool threw = clearException(e);
    e->DeleteLocalRef(cls);
    if (threw) {
        engine::Log::writef(engine::LogLevel::Warning, "host: %s.%s threw; taken as false",
                            classPath, method);
        // A method that threw was still found, so this gives false rather than the empty result.
        return false;
    }
    return answer == JNI_TRUE;
}
