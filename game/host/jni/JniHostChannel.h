#pragma once

#include "game/host/HostChannel.h"

#include <jni.h>

// The host channel over JNI: static methods of the host's Java classes,
// looked up by class path, name and signature on each call, as the host may
// lack any of them. Local references made for a call (the class, the
// strings) are deleted after it; an exception a host method throws is
// cleared and logged, so the next call finds a clean JNI state.
class JniHostChannel : public HostChannel {
public:
    explicit JniHostChannel(JavaVM* vm) : vm_(vm) {}

    bool callStaticVoid(const char* classPath, const char* method, const char* signature,
                        const std::vector<HostArg>& args) override;
    std::optional<bool> callStaticBool(const char* classPath, const char* method) override;

    JavaVM* vm() const { return vm_; }

private:
    // The JNIEnv of this thread, which is attached when it was not.
    JNIEnv* env() const;
    // The class and static method, or false (with no exception left pending
    // and no reference left behind) when either is missing.
    bool find(JNIEnv* env, const char* classPath, const char* method, const char* signature,
              jclass& cls, jmethodID& id) const;

    JavaVM* vm_;
};

// Registers the four native entry points on the host classes of the build
// (HostClasses.h): for a JVM started by the game itself, whose classes
// cannot find the game's exported symbols. False when a class is missing.
bool registerHostNatives(JNIEnv* env);
