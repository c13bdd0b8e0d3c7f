#pragma once

// The JVM of the host bridge tests: started once per process over the
// stand-in host classes (the "lacking" ones when SWEETFALL_TEST_HOST_VARIANT
// is "lacking"), with the bridge's JNI channel installed and the native entry
// points registered; and small JNI helpers the tests drive the stand-ins with.

#include <jni.h>

#include <string>

namespace host_test {

// This thread's JNIEnv of the test JVM (started on first use).
JNIEnv* env();
// The stand-in's calls since the last drain, one a line ("" for none).
std::string drain(const char* classPath);
void setStaticBool(const char* classPath, const char* field, bool value);
bool getStaticBool(const char* classPath, const char* field);
int getStaticInt(const char* classPath, const char* field);
// Calls a static void method of the stand-ins; a Java exception fails the
// test. Threads the method started and joined count as joined afterwards.
void callStatic(const char* classPath, const char* method, const char* signature, ...);
// How many JNI local references are held in the JVM (every thread), by JVMTI.
long jniLocalReferences();

}  // namespace host_test
