#pragma once

// The seven shapes of a call into the host: each looks up the static method
// `method` of `classPath` with its fixed JNI signature and, when found, calls
// it. A missing class or method calls nothing; a query then answers false.
// Game thread only.

inline constexpr const char* kSigVoid = "()V";
inline constexpr const char* kSigBool = "()Z";
inline constexpr const char* kSigString = "(Ljava/lang/String;)V";
inline constexpr const char* kSigInt = "(I)V";
inline constexpr const char* kSigFloatInt = "(FI)V";
inline constexpr const char* kSigFloatFloat = "(FF)V";
inline constexpr const char* kSigIntInt = "(II)V";

void callStaticVoidMethod(const char* classPath, const char* method);
// True only when the method exists and answered true.
bool callStaticBoolMethodBoolean(const char* classPath, const char* method);
// A null `value` is passed as the empty string.
void callStaticVoidMethodWithString(const char* classPath, const char* method, const char* value);
void callStaticVoidMethodWithInt(const char* classPath, const char* method, int value);
void callStaticVoidMethodWithFloatInt(const char* classPath, const char* method, float f, int i);
void callStaticVoidMethodWithFloatFloat(const char* classPath, const char* method, float a,
                                        float b);
void callStaticVoidMethodWithIntAndInt(const char* classPath, const char* method, int a, int b);
