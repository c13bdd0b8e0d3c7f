/*
 * Wraps the installed HostChannel in one function per argument shape. The void shapes pack their
 * values into HostArgs and go through callVoid; the bool query asks the channel directly. With no
 * channel installed, commands do nothing and the query answers false.
 */
#include "game/host/HostCalls.h"

#include "game/host/HostChannel.h"

namespace {

// Signature and args must agree in count, order and type, since nothing here compares them:
// "(FI)V" goes with a floating, then an integer. The channel's found-or-not result is dropped.
void callVoid(const char* classPath, const char* method, const char* signature,
              std::vector<HostArg> args) {
    if (HostChannel* channel = HostChannel::current())
        channel->callStaticVoid(classPath, method, signature, args);
}

}  // namespace

void callStaticVoidMethod(const char* classPath, const char* method) {
    callVoid(classPath, method, kSigVoid, {});
}

// An empty answer (not found) and a real false both come back as false, so callers can't tell them
// apart.
bool callStaticBoolMethodBoolean(const char* classPath, const char* method) {
    HostChannel* channel = HostChannel::current();
    if (!channel) return false;
    return channel->callStaticBool(classPath, method).value_or(false);
}

void callStaticVoidMethodWithString(const char* classPath, const char* method, const char* value) {
    callVoid(classPath, method, kSigString, {HostArg::string(value)});
}

void callStaticVoidMethodWithInt(const char* classPath, const char* method, int value) {
    callVoid(classPath, method, kSigInt, {HostArg::integer(value)});
}

void callStaticVoidMethodWithFloatInt(const char* classPath, const char* method, float f, int i) {
    callVoid(classPath, method, kSigFloatInt, {HostArg::floating(f), HostArg::integer(i)});
}

void callStaticVoidMethodWithFloatFloat(const char* classPath, const char* method, float a,
                                        float b) {
    callVoid(classPath, method, kSigFloatFloat, {HostArg::floating(a), HostArg::floating(b)});
}

void callStaticVoidMethodWithIntAndInt(const char* classPath, const char* method, int a, int b) {
    callVoid(classPath, method, kSigIntInt, {HostArg::integer(a), HostArg::integer(b)});
}
