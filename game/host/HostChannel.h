#pragma once

#include <optional>
#include <string>
#include <vector>

// One argument of a host call, in the order of the method's signature.
struct HostArg {
    enum class Kind { String, Int, Float };
    Kind kind = Kind::Int;
    std::string text;
    int number = 0;
    float real = 0;

    static HostArg string(const char* s) { return {Kind::String, s ? s : "", 0, 0}; }
    static HostArg integer(int i) { return {Kind::Int, {}, i, 0}; }
    static HostArg floating(float f) { return {Kind::Float, {}, 0, f}; }
};

// The way to the host app's static methods: over JNI on the phone and in the
// JVM tests, a host of its own on the desktop, none at all headless. A call
// looks the method up by class path, name and JNI signature; when the class
// or that method is missing nothing is called. Used on the game thread only.
class HostChannel {
public:
    virtual ~HostChannel() = default;

    // A static void method; false when it was not found.
    virtual bool callStaticVoid(const char* classPath, const char* method, const char* signature,
                                const std::vector<HostArg>& args) = 0;
    // A static "()Z" method; empty when it was not found.
    virtual std::optional<bool> callStaticBool(const char* classPath, const char* method) = 0;

    // The channel in use (null: every lookup fails). The caller keeps
    // ownership and installs null before destroying it.
    static HostChannel* current();
    static void install(HostChannel* channel);
};
